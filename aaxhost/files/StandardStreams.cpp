/*
 * Throws before either input is opened when both paths are "-", naming the two options; one "-"
 * beside a file passes.
 */
#include "aaxhost/files/StandardStreams.h"

#include "aaxhost/base/ToolError.h"

namespace aaxtool
{

void requireOneStandardInput(const std::string& first, const std::string& firstOption,
                             const std::string& second, const std::string& secondOption)
{
    if (isStandardStream(first) && isStandardStream(second))
        throw UsageError(firstOption + " and " + secondOption +
                         " both read standard input (-), which can be read once: give one of them a file");
}

} // namespace aaxtool
