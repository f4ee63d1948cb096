/*
 * Builds the opening keys of a JSON report, with the version from OMBRETTE_VERSION.
 */
#include "aaxhost/base/JsonReport.h"

namespace aaxtool
{

const char* toolVersion()
{
    return OMBRETTE_VERSION;
}

nlohmann::json jsonReport(const std::string& command)
{
    return {{"tool", "aaxhost"}, {"toolVersion", toolVersion()}, {"command", command}};
}

} // namespace aaxtool
