/*
 * Turns a plug-in's result code into a Status, 0 meaning success.
 */
#include "Status.h"

#include "HostText.h"

namespace aaxhost
{

Status Status::fromResult(const std::string& what, int32_t result)
{
    if (result == 0)
        return ok();
    return failure(what + " returned " + resultText(result), result);
}

} // namespace aaxhost
