/*
 * Calls the module's exported OmbrettePumpMessages once, or nothing if that symbol isn't found.
 */
#include "e2e/NativeMessages.h"

#include "host/Host.h"

#include <cstdint>

void pumpHostMainThread(aaxhost::Host& host)
{
    using Pump = std::int32_t (*)();
    if (auto pump = host.bundle().symbol<Pump>("OmbrettePumpMessages"))
        pump();
}
