/*
 * Keeps a list that pairs interface IDs with the objects answering them, at most one entry per ID.
 * offer fills the list, QueryInterface and answers search it, and clear empties it, with one mutex
 * guarding them all.
 */
#include "HostUnknown.h"

namespace aaxhost
{

void HostUnknown::offer(const acfIID& iid, ComPtr<IACFUnknown> object)
{
    std::lock_guard<std::mutex> guard(lock);
    for (auto& entry : offers)
        if (entry.first == iid)
        {
            entry.second = std::move(object);
            return;
        }
    offers.emplace_back(iid, std::move(object));
}

void HostUnknown::clear()
{
    decltype(offers) released;
    {
        std::lock_guard<std::mutex> guard(lock);
        released.swap(offers);
    }
    // Released outside the lock: a dying object may query this unknown.
}

// An ID offered with a null object counts as unanswered, just as QueryInterface refuses it.
bool HostUnknown::answers(const acfIID& iid) const
{
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& entry : offers)
        if (entry.first == iid && entry.second)
            return true;
    return false;
}

acfRESULT HostUnknown::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    if (iid == IID_IACFUnknown)
        return answer(interfaceOut);
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& entry : offers)
        if (entry.first == iid && entry.second)
        {
            // The caller's reference is added while the lock is held, so a concurrent clear cannot
            // drop the last one first.
            entry.second->AddRef();
            *interfaceOut = entry.second.get();
            return ACF_OK;
        }
    return refuse(interfaceOut);
}

} // namespace aaxhost
