// The support library's text: any bytes with their count, always readable as a C string.
#pragma once

#include "aax_support/AAX_IString.h"

#include <string>

class AAX_CString : public AAX_IString
{
public:
    static constexpr uint32_t kMaxLength = 0xFFFFFFFEu;

    AAX_CString() = default;
    // A null pointer gives the empty string; otherwise the bytes before the first NUL.
    AAX_CString(const char* iString);
    // Every byte, NULs included.
    explicit AAX_CString(const std::string& iBytes);
    // Copies keep every byte; assignment through AAX_IString reads the other as a C string.
    AAX_CString(const AAX_CString& iOther);
    AAX_CString& operator=(const AAX_CString& iOther);
    ~AAX_CString() override = default;

    uint32_t Length() const override;
    uint32_t MaxLength() const override;
    const char* Get() const override;
    void Set(const char* iString) override;
    AAX_CString& operator=(const char* iString) override;
    AAX_CString& operator=(const AAX_IString& iOther) override;

    // Sets oString to at most iLength bytes from iPos on; a position past the end gives the
    // empty string.
    void SubString(uint32_t iPos, uint32_t iLength, AAX_IString* oString) const;
    // Equal byte for byte up to the first NUL of each.
    bool operator==(const AAX_CString& iOther) const;
    bool operator!=(const AAX_CString& iOther) const { return !(*this == iOther); }
    void Append(const AAX_CString& iOther);

    const std::string& StdString() const { return mString; }

private:
    std::string mString;
};
