// The latency the plug-in reports to the host: the samples by which its output lags its input. The
// plug-in reports it through the controller's SetSignalLatency when it prepares its processor.
#pragma once

#include "host/Instance.h"

namespace aaxtool
{

// The last latency the instance reported; 0 when it reported none or has no controller.
int reportedLatency(aaxhost::Instance& instance);

} // namespace aaxtool
