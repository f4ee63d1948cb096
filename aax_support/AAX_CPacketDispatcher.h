// Turns parameter values into render-context packets: each registered parameter ID names the
// packet of one field; an applied update marks its packets dirty, and Dispatch posts every dirty
// packet through the controller. Value updates and coefficient requests may come on different
// host threads, so every operation runs under the dispatcher's re-entrant lock.
#pragma once

#include "aax_support/AAX_IController.h"
#include "aax_support/AAX_IPacketHandler.h"
#include "aax_support/DispatchPacket.h"
#include "aax_support/DispatcherMutex.h"
#include "aax_support/acf/AAX_IACFEffectParameters.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

class AAX_CPacketDispatcher
{
public:
    AAX_CPacketDispatcher();
    ~AAX_CPacketDispatcher();
    AAX_CPacketDispatcher(const AAX_CPacketDispatcher&) = delete;
    AAX_CPacketDispatcher& operator=(const AAX_CPacketDispatcher&) = delete;

    // Both borrowed; a null controller posts nothing (each dirty packet then fails with -20004).
    void Initialize(AAX_IController* controller, AAX_IACFEffectParameters* effectParameters);
    // The packet of the field is created dirty on its first registration.
    AAX_Result RegisterPacket(AAX_CParamID parameterID, int32_t fieldIndex,
                              const AAX_IPacketHandler& handler);
    AAX_Result SetDirty(AAX_CParamID parameterID);
    // Walks the IDs in byte order; a packet shared by several IDs is posted for the first one.
    // Answers the last post's result, 0 when nothing was posted.
    AAX_Result Dispatch();
    // The parameter's value as bool (int32 0 or 1), float, int32 or double, whichever it answers.
    AAX_Result GenerateSingleValuePacket(AAX_CParamID parameterID, DispatchPacket& packet);

private:
    using HandlerEntry = std::pair<DispatchPacket*, std::unique_ptr<AAX_IPacketHandler>>;

    std::map<int32_t, std::unique_ptr<DispatchPacket>> mPackets;
    // std::string orders byte by byte; entries of one ID keep their registration order.
    std::multimap<std::string, HandlerEntry> mHandlers;
    AAX_IController* mController = nullptr;
    AAX_IACFEffectParameters* mEffectParameters = nullptr;
    std::unique_ptr<DispatcherMutex> mLock;
};
