// Every call into the core goes through here. A core is C++ code and may throw out of any call; an
// exception that left it would cross the plug-in's boundary into the host, or end the host with
// terminate on the way through a destructor. So each call catches whatever the core throws and
// gives the answer a missing core gives: 0, 0.0, nothing done. Catching costs nothing on a call that
// does not throw (unwinding is table-driven). What is caught is what this plug-in's own runtime can
// see: a core built with another compiler throws through another runtime (an MSVC core's exception
// is a Windows structured exception, which no C++ handler of a MinGW build catches).
#pragma once

#include <utility>

namespace corehost
{

// Always inline: the wrapper adds no code on a call that does not throw, and an out-of-line copy
// would add a call to every hand-over and block.
template <typename Result, typename Call>
[[gnu::always_inline]] inline Result callCore(Result failed, Call&& call) noexcept
{
    try
    {
        return std::forward<Call>(call)();
    }
    catch (...)
    {
        return failed;
    }
}

template <typename Call> [[gnu::always_inline]] inline void callCore(Call&& call) noexcept
{
    try
    {
        std::forward<Call>(call)();
    }
    catch (...)
    {
    }
}

} // namespace corehost
