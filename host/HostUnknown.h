// The host's unknown: the object the host passes to the module's entry points and to each
// instance, answering the interface IDs it was given objects for. Each answer adds a reference to
// the object given; IACFUnknown answers the unknown itself.
#pragma once

#include "ComPtr.h"
#include "RefCounted.h"

#include <mutex>
#include <utility>
#include <vector>

namespace aaxhost
{

class HostUnknown final : public RefCounted<IACFUnknown>
{
public:
    // Answers `iid` with `object` from now on (replacing an earlier answer for the same ID).
    void offer(const acfIID& iid, ComPtr<IACFUnknown> object);
    // Forgets every answer, so that objects referring back to their owner can be released.
    void clear();
    bool answers(const acfIID& iid) const;

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;

private:
    mutable std::mutex lock;
    std::vector<std::pair<acfIID, ComPtr<IACFUnknown>>> offers;
};

} // namespace aaxhost
