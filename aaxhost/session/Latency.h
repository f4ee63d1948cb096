// The latency the plug-in reports to the host: the samples by which its output lags its input. The
// plug-in reports it through the controller's SetSignalLatency when it prepares its processor.
#pragma once

#include "host/Instance.h"

#include <nlohmann/json.hpp>

namespace aaxtool
{

// The last latency the instance reported; 0 when it reported none or has no controller.
int reportedLatency(aaxhost::Instance& instance);

// A JSON report with the instance's latency added as "latency".
nlohmann::json withLatency(nlohmann::json report, aaxhost::Instance& instance);

} // namespace aaxtool
