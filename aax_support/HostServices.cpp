/*
 * Keeps the module's single host-services wrapper and formats trace messages for it. Nothing here
 * locks the pointer, so setting it must not overlap with tracing.
 */
#include "aax_support/HostServices.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace acf
{

AAX_VHostServices* hostServices = nullptr;

void setHostServices(IACFUnknown* hostUnknown)
{
    if (hostUnknown != nullptr)
    {
        if (hostServices == nullptr)
        {
            // The global is assigned only after construction succeeds, so a throw leaves it null.
            hostServices = std::make_unique<AAX_VHostServices>(hostUnknown).release();
        }
        return;
    }
    // Adopted so that the plain pointer is deleted exactly once.
    std::unique_ptr<AAX_VHostServices> previous(hostServices);
    // Nulled before previous deletes the wrapper at the end of the scope.
    hostServices = nullptr;
}

AAX_Result traceToHost(int32_t priority, const char* format, ...)
{
    if (hostServices == nullptr)
    {
        return AAX_SUCCESS;
    }
    char message[512];
    message[0] = '\0';
    if (format != nullptr)
    {
        va_list arguments;
        va_start(arguments, format);
        // A negative result means the formatting failed, and an empty message is sent. A
        // 600-character text is no failure: its first 511 characters and the terminator remain.
        if (std::vsnprintf(message, sizeof message, format, arguments) < 0)
        {
            message[0] = '\0';
        }
        va_end(arguments);
    }
    message[sizeof message - 1] = '\0';
    return hostServices->Trace(priority, message);
}

} // namespace acf
