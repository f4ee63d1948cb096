// The host's services object: the plug-in's trace messages and assertion reports, kept in a log
// that outlives the object so that tests and tools read it after the plug-in let go.
#pragma once

#include "RefCounted.h"
#include "aax_support/acf/AAX_IACFHostServices.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace aaxhost
{

struct TraceRecord
{
    int32_t priority = 0;
    std::string message;
};

struct AssertRecord
{
    std::string file;
    int32_t line = 0;
    std::string note;
};

class HostServicesLog
{
public:
    void trace(int32_t priority, std::string message);
    void assertFailure(std::string file, int32_t line, std::string note);
    std::vector<TraceRecord> traces() const;
    std::vector<AssertRecord> asserts() const;

private:
    mutable std::mutex lock;
    std::vector<TraceRecord> traceRecords;
    std::vector<AssertRecord> assertRecords;
};

class HostServices final : public RefCounted<AAX_IACFHostServices>
{
public:
    explicit HostServices(std::shared_ptr<HostServicesLog> log);

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    acfRESULT HandleAssertFailure(const char* file, int32_t line, const char* note) const override;
    acfRESULT Trace(int32_t priority, const char* message) const override;

private:
    std::shared_ptr<HostServicesLog> log;
};

} // namespace aaxhost
