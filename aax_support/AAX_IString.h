// Text interface whose layout is shared with the host: the host hands us objects implementing it.
#pragma once

#include <cstdint>

class AAX_IString
{
public:
    virtual ~AAX_IString() = default;
    virtual uint32_t Length() const = 0;
    virtual uint32_t MaxLength() const = 0;
    // Always NUL-terminated.
    virtual const char* Get() const = 0;
    virtual void Set(const char* iString) = 0;
    virtual AAX_IString& operator=(const char* iString) = 0;
    virtual AAX_IString& operator=(const AAX_IString& iOther) = 0;

protected:
    AAX_IString() = default;
    AAX_IString(const AAX_IString&) = default;
};
