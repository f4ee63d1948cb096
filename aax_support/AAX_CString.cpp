/*
 * Wraps a std::string behind the AAX_IString interface. Text arriving as a C string ends at its
 * first NUL, while copies between AAX_CString objects, Append and the std::string constructor
 * carry all bytes.
 */
#include "aax_support/AAX_CString.h"

#include <cstring>

namespace
{

// The bytes before the first NUL; a null pointer reads as the empty text.
std::string bytesBeforeNul(const char* s)
{
    return s != nullptr ? std::string(s) : std::string();
}

} // namespace

AAX_CString::AAX_CString(const char* iString) : mString(bytesBeforeNul(iString)) {}

AAX_CString::AAX_CString(const std::string& iBytes) : mString(iBytes) {}

AAX_CString::AAX_CString(const AAX_CString& iOther) : AAX_IString(), mString(iOther.mString) {}

AAX_CString& AAX_CString::operator=(const AAX_CString& iOther)
{
    mString = iOther.mString;
    return *this;
}

uint32_t AAX_CString::Length() const
{
    return static_cast<uint32_t>(mString.size());
}

uint32_t AAX_CString::MaxLength() const
{
    return kMaxLength;
}

const char* AAX_CString::Get() const
{
    // The pointer belongs to this string and is good only until the string is next changed or
    // destroyed.
    return mString.c_str();
}

void AAX_CString::Set(const char* iString)
{
    // The new text is built before the old is released, so iString may point into this string.
    mString = bytesBeforeNul(iString);
}

AAX_CString& AAX_CString::operator=(const char* iString)
{
    Set(iString);
    return *this;
}

AAX_CString& AAX_CString::operator=(const AAX_IString& iOther)
{
    // A copy first: iOther may be this string.
    std::string copy = bytesBeforeNul(iOther.Get());
    mString.swap(copy);
    return *this;
}

void AAX_CString::SubString(uint32_t iPos, uint32_t iLength, AAX_IString* oString) const
{
    if (oString == nullptr)
    {
        return;
    }
    std::string part;
    // substr throws for a start beyond the end, so that case gives empty text. A length that is
    // too large is cut: position 2, length 10 of "abcdef" gives "cdef".
    if (iPos <= mString.size())
    {
        part = mString.substr(iPos, iLength);
    }
    if (auto* target = dynamic_cast<AAX_CString*>(oString))
    {
        target->mString.swap(part);
    }
    else
    {
        // Other implementations take only C strings.
        oString->Set(part.c_str());
    }
}

bool AAX_CString::operator==(const AAX_CString& iOther) const
{
    // Compares up to the first NUL, so strings that differ only after it are equal even if their
    // lengths differ.
    return std::strcmp(Get(), iOther.Get()) == 0;
}

void AAX_CString::Append(const AAX_CString& iOther)
{
    mString.append(iOther.mString);
}
