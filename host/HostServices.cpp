/*
 * Answers the plug-in's service calls by copying what it says into a shared log. HostServices
 * turns the C strings it receives into owned strings and passes them to HostServicesLog, which
 * keeps traces and assertion reports in two lists under one mutex. Readers get copies of the
 * lists, so they may look at them while other threads still add records.
 */
#include "HostServices.h"

#include "HostResults.h"
#include "HostText.h"

namespace aaxhost
{

void HostServicesLog::trace(int32_t priority, std::string message)
{
    std::lock_guard<std::mutex> guard(lock);
    traceRecords.push_back({priority, std::move(message)});
}

void HostServicesLog::assertFailure(std::string file, int32_t line, std::string note)
{
    std::lock_guard<std::mutex> guard(lock);
    assertRecords.push_back({std::move(file), line, std::move(note)});
}

std::vector<TraceRecord> HostServicesLog::traces() const
{
    std::lock_guard<std::mutex> guard(lock);
    return traceRecords;
}

std::vector<AssertRecord> HostServicesLog::asserts() const
{
    std::lock_guard<std::mutex> guard(lock);
    return assertRecords;
}

HostServices::HostServices(std::shared_ptr<HostServicesLog> log_) : log(std::move(log_)) {}

acfRESULT HostServices::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    if (iid == IID_IACFUnknown || iid == IID_IAAXHostServices)
        return answer(interfaceOut);
    return refuse(interfaceOut);
}

acfRESULT HostServices::HandleAssertFailure(const char* file, int32_t line, const char* note) const
{
    log->assertFailure(safeText(file), line, safeText(note));
    return ACF_OK;
}

acfRESULT HostServices::Trace(int32_t priority, const char* message) const
{
    // Null is refused here and leaves no record, whereas HandleAssertFailure records a null text
    // as an empty one.
    if (message == nullptr)
        return kResultInvalidArgument;
    log->trace(priority, message);
    return ACF_OK;
}

} // namespace aaxhost
