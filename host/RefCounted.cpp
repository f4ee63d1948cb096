/*
 * Keeps one process-wide atomic tally that host objects raise when constructed and lower when
 * destroyed.
 */
#include "RefCounted.h"

namespace aaxhost
{

namespace
{
std::atomic<int32_t> liveObjects{0};
} // namespace

int32_t liveHostObjects()
{
    return liveObjects.load();
}

void detail::countHostObject(int32_t delta)
{
    liveObjects.fetch_add(delta);
}

} // namespace aaxhost
