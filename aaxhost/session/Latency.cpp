/*
 * Reads the latency from the instance's controller, starting from 0 so that a missing controller
 * gives 0, and puts it into JSON reports.
 */
#include "aaxhost/session/Latency.h"

namespace aaxtool
{

int reportedLatency(aaxhost::Instance& instance)
{
    int32_t samples = 0;
    if (instance.controller() != nullptr)
        instance.controller()->GetSignalLatency(&samples);
    return samples;
}

nlohmann::json withLatency(nlohmann::json report, aaxhost::Instance& instance)
{
    report["latency"] = reportedLatency(instance);
    return report;
}

} // namespace aaxtool
