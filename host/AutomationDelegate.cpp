/*
 * Logs the plug-in's automation calls and passes its set-value requests to the effect, either
 * directly or through a queue. PostSetValueRequest picks the path from the mode and the calling
 * thread; deliverQueued empties the queue and wakes threads waiting for their request. One mutex
 * guards the log, queue, touch list and counters. It is not recursive, so it must be released
 * before the effect is called, because the effect posts back into this object.
 */
#include "AutomationDelegate.h"

#include "HostResults.h"
#include "HostText.h"

#include <algorithm>

namespace aaxhost
{

const char* automationKindName(AutomationCall::Kind kind)
{
    switch (kind)
    {
    case AutomationCall::Kind::Register:
        return "RegisterParameter";
    case AutomationCall::Kind::Unregister:
        return "UnregisterParameter";
    case AutomationCall::Kind::SetValueRequest:
        return "PostSetValueRequest";
    case AutomationCall::Kind::CurrentValue:
        return "PostCurrentValue";
    case AutomationCall::Kind::Touch:
        return "PostTouchRequest";
    case AutomationCall::Kind::Release:
        return "PostReleaseRequest";
    case AutomationCall::Kind::TouchState:
        return "GetTouchState";
    }
    return "?";
}

AutomationDelegate::AutomationDelegate(AutomationMode mode_) : mode(mode_) {}

// Applies from the next request or delivery on: both copy the pointer under the lock and use that
// copy after unlocking.
void AutomationDelegate::setEffect(AAX_IACFEffectParameters* effect_)
{
    std::lock_guard<std::mutex> guard(lock);
    effect = effect_;
}

void AutomationDelegate::setMode(AutomationMode mode_)
{
    std::lock_guard<std::mutex> guard(lock);
    mode = mode_;
}

// Returns a copy, since other threads may extend or clear the log once the lock is released.
std::vector<AutomationCall> AutomationDelegate::calls() const
{
    std::lock_guard<std::mutex> guard(lock);
    return log;
}

void AutomationDelegate::clearCalls()
{
    std::lock_guard<std::mutex> guard(lock);
    log.clear();
}

bool AutomationDelegate::isRegistered(const std::string& parameterID) const
{
    std::lock_guard<std::mutex> guard(lock);
    return registered.count(parameterID) != 0;
}

bool AutomationDelegate::isTouched(const std::string& parameterID) const
{
    std::lock_guard<std::mutex> guard(lock);
    return std::find(touched.begin(), touched.end(), parameterID) != touched.end();
}

std::size_t AutomationDelegate::queuedRequests() const
{
    std::lock_guard<std::mutex> guard(lock);
    return queue.size();
}

void AutomationDelegate::reserve(std::size_t calls)
{
    std::lock_guard<std::mutex> guard(lock);
    // The vector's reserve takes a total, so the present size is added: with 10 calls logged,
    // asking for 100 makes room for 110.
    log.reserve(log.size() + calls);
    queue.reserve(queue.size() + calls);
    touched.reserve(registered.size());
}

// Handles one request per pass and unlocks in between, so requests that arrive during a delivery
// are served by the same call. Dropped requests are not in the returned count.
std::size_t AutomationDelegate::deliverQueued()
{
    std::size_t applied = 0;
    for (;;)
    {
        Request request;
        AAX_IACFEffectParameters* target = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (queue.empty())
                return applied;
            // In ServedByMainThread mode a request is taken even with no effect, because its
            // sender is blocked until it is served. In the other modes it stays queued until an
            // effect is set.
            if (effect == nullptr && mode != AutomationMode::ServedByMainThread)
                return applied;
            request = std::move(queue.front());
            queue.erase(queue.begin());
            target = effect;
        }
        // Unlocked: the effect answers with current-value posts to this delegate.
        if (target != nullptr)
        {
            target->UpdateParameterNormalizedValue(request.parameterID.c_str(), request.value,
                                                   kHostUpdateSource);
            ++applied;
        }
        {
            // Dropped requests count too. The counter changes under the lock so that a waiting
            // thread cannot miss it between its test and its sleep.
            std::lock_guard<std::mutex> guard(lock);
            ++requestsServed;
        }
        // Several threads may be waiting for different tickets, so all are woken to check their
        // own.
        served.notify_all();
    }
}

// Lowering the limit below the current log size removes nothing; it only stops further logging.
void AutomationDelegate::setRecordLimit(std::size_t limit)
{
    std::lock_guard<std::mutex> guard(lock);
    recordLimit = limit;
}

void AutomationDelegate::setObserver(std::function<void(const AutomationCall&)> observer_)
{
    std::lock_guard<std::mutex> guard(lock);
    observer = std::move(observer_);
}

// The caller must already hold the lock. The early return avoids building a string that neither
// the observer nor the log would take.
void AutomationDelegate::record(AutomationCall::Kind kind, const char* parameterID, double value) const
{
    if (!observer && log.size() >= recordLimit)
        return;
    AutomationCall call{kind, safeText(parameterID), value};
    // The observer comes first, because the call is moved into the log afterwards.
    if (observer)
        observer(call);
    if (log.size() < recordLimit)
        log.push_back(std::move(call));
}

acfRESULT AutomationDelegate::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    if (iid == IID_IACFUnknown || iid == IID_IAAXAutomationDelegateV1)
        return answer(interfaceOut);
    return refuse(interfaceOut);
}

acfRESULT AutomationDelegate::RegisterParameter(const char* parameterID)
{
    std::lock_guard<std::mutex> guard(lock);
    // Recorded before the null check, so that rejected calls show up in the log as well.
    record(AutomationCall::Kind::Register, parameterID);
    if (parameterID == nullptr)
        return kResultInvalidArgument;
    registered.insert(parameterID);
    return ACF_OK;
}

acfRESULT AutomationDelegate::UnregisterParameter(const char* parameterID)
{
    std::lock_guard<std::mutex> guard(lock);
    record(AutomationCall::Kind::Unregister, parameterID);
    if (parameterID == nullptr)
        return kResultInvalidArgument;
    registered.erase(parameterID);
    // A touch ends with the registration; otherwise isTouched would still report the removed
    // parameter.
    touched.erase(std::remove(touched.begin(), touched.end(), parameterID), touched.end());
    return ACF_OK;
}

acfRESULT AutomationDelegate::PostSetValueRequest(const char* parameterID, double normalizedValue) const
{
    AAX_IACFEffectParameters* target = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        record(AutomationCall::Kind::SetValueRequest, parameterID, normalizedValue);
        if (parameterID == nullptr)
            return kResultInvalidArgument;
        if (mode == AutomationMode::Queued)
        {
            queue.push_back({parameterID, normalizedValue});
            // Counted although nobody waits here: deliverQueued counts each request it serves, and
            // tickets must stay in step if the mode changes.
            ++requestsQueued;
            return ACF_OK;
        }
        // The main thread is exempt, as it would be waiting for a delivery that it has to make
        // itself.
        if (mode == AutomationMode::ServedByMainThread && std::this_thread::get_id() != mainThread)
        {
            queue.push_back({parameterID, normalizedValue});
            // Requests are served in order, so this one is done once the served count reaches its
            // ticket. With five queued so far and three served, the ticket is 6 and the wait lasts
            // three more.
            const std::uint64_t ticket = ++requestsQueued;
            // Waiting needs a unique_lock, so this one adopts the mutex the guard already holds.
            // Without the release below, both would unlock it.
            std::unique_lock<std::mutex> wait(lock, std::adopt_lock);
            served.wait(wait, [&] { return requestsServed >= ticket; });
            wait.release(); // the guard above unlocks
            return ACF_OK;
        }
        target = effect;
    }
    if (target == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // Unlocked: the effect answers with current-value posts to this delegate.
    target->UpdateParameterNormalizedValue(parameterID, normalizedValue, kHostUpdateSource);
    return ACF_OK;
}

acfRESULT AutomationDelegate::PostCurrentValue(const char* parameterID, double normalizedValue) const
{
    std::lock_guard<std::mutex> guard(lock);
    record(AutomationCall::Kind::CurrentValue, parameterID, normalizedValue);
    return parameterID != nullptr ? ACF_OK : kResultInvalidArgument;
}

acfRESULT AutomationDelegate::PostTouchRequest(const char* parameterID)
{
    std::lock_guard<std::mutex> guard(lock);
    record(AutomationCall::Kind::Touch, parameterID);
    if (parameterID == nullptr)
        return kResultInvalidArgument;
    // Touches are not counted: after two touches, a single release leaves the parameter untouched.
    if (std::find(touched.begin(), touched.end(), parameterID) == touched.end())
        touched.emplace_back(parameterID);
    return ACF_OK;
}

acfRESULT AutomationDelegate::PostReleaseRequest(const char* parameterID)
{
    std::lock_guard<std::mutex> guard(lock);
    record(AutomationCall::Kind::Release, parameterID);
    if (parameterID == nullptr)
        return kResultInvalidArgument;
    touched.erase(std::remove(touched.begin(), touched.end(), parameterID), touched.end());
    return ACF_OK;
}

acfRESULT AutomationDelegate::GetTouchState(const char* parameterID, bool* isTouched)
{
    // The search is repeated here because the isTouched method would lock the same mutex again,
    // and the parameter hides its name.
    std::lock_guard<std::mutex> guard(lock);
    record(AutomationCall::Kind::TouchState, parameterID);
    if (parameterID == nullptr || isTouched == nullptr)
        return kResultInvalidArgument;
    *isTouched = std::find(touched.begin(), touched.end(), parameterID) != touched.end();
    return ACF_OK;
}

} // namespace aaxhost
