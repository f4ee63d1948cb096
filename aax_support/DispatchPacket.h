// One render-context field's packet: its payload, generated from a parameter value, and whether
// it still has to be posted.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

class DispatchPacket
{
public:
    static constexpr uint32_t kCapacity = 8;

    explicit DispatchPacket(int32_t fieldIndex) : mFieldIndex(fieldIndex) {}

    int32_t FieldIndex() const { return mFieldIndex; }
    bool IsDirty() const { return mDirty; }
    void SetDirty(bool dirty) { mDirty = dirty; }
    const void* Payload() const { return mPayload; }
    uint32_t PayloadSize() const { return mPayloadSize; }

    // The value's bytes in the machine's order become the payload.
    template <typename T> void SetPayload(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= kCapacity, "payload too large");
        std::memcpy(mPayload, &value, sizeof(T));
        mPayloadSize = static_cast<uint32_t>(sizeof(T));
    }

private:
    int32_t mFieldIndex;
    bool mDirty = true;
    uint32_t mPayloadSize = 0;
    unsigned char mPayload[kCapacity] = {};
};
