// A text the host hands the effect to fill (names, IDs, value texts).
#pragma once

#include "aax_support/AAX_IString.h"

#include <string>

namespace aaxhost
{

// Keeps the text in a std::string that the effect writes through Set or either assignment
// operator. Both operators go through Set, so null becomes the empty text on each path.
class HostString final : public AAX_IString
{
public:
    HostString() = default;
    explicit HostString(std::string initial) : text(std::move(initial)) {}

    uint32_t Length() const override { return static_cast<uint32_t>(text.size()); }
    uint32_t MaxLength() const override { return 0xFFFFFFFEu; }
    // Points into the string's own storage, so the pointer must not be used after the next Set.
    const char* Get() const override { return text.c_str(); }
    void Set(const char* value) override { text = value != nullptr ? value : ""; }
    AAX_IString& operator=(const char* value) override
    {
        Set(value);
        return *this;
    }
    AAX_IString& operator=(const AAX_IString& other) override
    {
        Set(other.Get());
        return *this;
    }

    const std::string& str() const { return text; }

    std::string text;
};

} // namespace aaxhost
