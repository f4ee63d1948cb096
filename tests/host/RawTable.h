// Calls an interface's operation by its slot number: the table pointer is read from the
// interface pointer and entry `slot` is called with the interface pointer as its first argument,
// as a caller built against the binary interface alone does. References travel as pointers.
#pragma once

#include <cstddef>

template <typename Result, typename... Args>
Result callSlot(const void* object, std::size_t slot, Args... args)
{
    using Function = Result (*)(const void*, Args...);
    void* const* table = *static_cast<void* const* const*>(object);
    return reinterpret_cast<Function>(table[slot])(object, args...);
}
