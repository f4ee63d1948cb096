// The host's automation delegate of one instance. It records every call and, as a host does,
// answers a set-value request by applying the value through the effect's
// UpdateParameterNormalizedValue: at once, or at the host's next idle.
#pragma once

#include "RefCounted.h"
#include "aax_support/acf/AAX_IACFAutomationDelegate.h"
#include "aax_support/acf/AAX_IACFEffectParameters.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace aaxhost
{

enum class AutomationMode
{
    Immediate, // applied inside the request
    Queued,    // applied by deliverQueued (the instance's idle)
    // As many hosts do: a request from the thread that made the delegate (the host's main thread)
    // is applied at once; one from any other thread is queued, and the requesting thread waits
    // until the main thread has applied (or, with no effect attached, dropped) it in its idle.
    ServedByMainThread,
};

// The source the host gives with each applied value.
constexpr int32_t kHostUpdateSource = 0;

struct AutomationCall
{
    enum class Kind
    {
        Register,
        Unregister,
        SetValueRequest,
        CurrentValue,
        Touch,
        Release,
        TouchState,
    };
    Kind kind = Kind::Register;
    std::string parameterID;
    double value = 0.0; // only for requests and current values

    bool operator==(const AutomationCall& other) const
    {
        return kind == other.kind && parameterID == other.parameterID && value == other.value;
    }
};

const char* automationKindName(AutomationCall::Kind kind);

class AutomationDelegate final : public RefCounted<AAX_IACFAutomationDelegate>
{
public:
    explicit AutomationDelegate(AutomationMode mode);

    // The effect that applies requested values (borrowed; null stops applying).
    void setEffect(AAX_IACFEffectParameters* effect);
    void setMode(AutomationMode mode);

    std::vector<AutomationCall> calls() const;
    void clearCalls();
    bool isRegistered(const std::string& parameterID) const;
    bool isTouched(const std::string& parameterID) const;
    std::size_t queuedRequests() const;
    // Room for this many recorded calls and queued requests, so that recording them allocates
    // nothing meanwhile: a core that reports from its render thread reaches this delegate there.
    void reserve(std::size_t calls);
    // Records at most `limit` calls, so that the log of a long session stays bounded: calls past it
    // are seen by the observer alone.
    void setRecordLimit(std::size_t limit);
    // Sees every call as it is recorded, on the calling thread and under the delegate's lock: it
    // must not call into the delegate.
    void setObserver(std::function<void(const AutomationCall&)> observer);
    // Applies the queued requests in order; returns how many were applied.
    std::size_t deliverQueued();

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    acfRESULT RegisterParameter(const char* parameterID) override;
    acfRESULT UnregisterParameter(const char* parameterID) override;
    acfRESULT PostSetValueRequest(const char* parameterID, double normalizedValue) const override;
    acfRESULT PostCurrentValue(const char* parameterID, double normalizedValue) const override;
    acfRESULT PostTouchRequest(const char* parameterID) override;
    acfRESULT PostReleaseRequest(const char* parameterID) override;
    acfRESULT GetTouchState(const char* parameterID, bool* touched) override;

private:
    struct Request
    {
        std::string parameterID;
        double value = 0.0;
    };

    void record(AutomationCall::Kind kind, const char* parameterID, double value = 0.0) const;

    mutable std::mutex lock;
    mutable std::condition_variable served; // ServedByMainThread: a queued request was served
    mutable std::uint64_t requestsQueued = 0;
    std::uint64_t requestsServed = 0;
    const std::thread::id mainThread = std::this_thread::get_id();
    AAX_IACFEffectParameters* effect = nullptr;
    AutomationMode mode;
    mutable std::vector<AutomationCall> log;
    std::size_t recordLimit = std::numeric_limits<std::size_t>::max();
    std::function<void(const AutomationCall&)> observer;
    mutable std::vector<Request> queue; // in order; applied from the front
    std::unordered_set<std::string> registered;
    std::vector<std::string> touched; // each once
};

} // namespace aaxhost
