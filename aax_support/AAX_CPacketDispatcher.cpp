/*
 * Two maps work together here: one owns a packet per field index, the other lists under each
 * parameter ID a plain pointer to such a packet beside a cloned handler. SetDirty marks packets
 * through the second map; Dispatch later walks that map, lets the handler fill each marked packet
 * and hands its payload to the controller. GenerateSingleValuePacket can serve as the filler, and
 * it needs the effect parameters given to Initialize.
 */
#include "aax_support/AAX_CPacketDispatcher.h"

#include "aax_support/AAX_IParameter.h"

AAX_CPacketDispatcher::AAX_CPacketDispatcher() : mLock(DispatcherMutex::Create()) {}

AAX_CPacketDispatcher::~AAX_CPacketDispatcher()
{
    DispatcherMutex::ScopedLock lock(mLock.get());
    // The handler entries point into the packets, so they go before the packets do.
    mHandlers.clear();
    mPackets.clear();
}

void AAX_CPacketDispatcher::Initialize(AAX_IController* controller,
                                       AAX_IACFEffectParameters* effectParameters)
{
    DispatcherMutex::ScopedLock lock(mLock.get());
    mController = controller;
    mEffectParameters = effectParameters;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID parameterID, int32_t fieldIndex,
                                                 const AAX_IPacketHandler& handler)
{
    DispatcherMutex::ScopedLock lock(mLock.get());
    // Indexing inserts an empty slot for a new field. A later ID for the same field finds the
    // packet already there and shares it.
    auto& packet = mPackets[fieldIndex];
    if (packet == nullptr)
    {
        packet = std::make_unique<DispatchPacket>(fieldIndex);
    }
    // A null ID is filed under the empty key, as SetDirty looks it up. Registering an ID twice
    // adds a second entry rather than replacing the first.
    mHandlers.emplace(parameterID != nullptr ? parameterID : "", HandlerEntry(packet.get(), handler.Clone()));
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::SetDirty(AAX_CParamID parameterID)
{
    DispatcherMutex::ScopedLock lock(mLock.get());
    // An unknown ID yields an empty range, which still counts as success.
    const auto range = mHandlers.equal_range(parameterID != nullptr ? parameterID : "");
    for (auto it = range.first; it != range.second; ++it)
    {
        it->second.first->SetDirty(true);
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::Dispatch()
{
    DispatcherMutex::ScopedLock lock(mLock.get());
    AAX_Result result = AAX_SUCCESS;
    for (auto& [parameterID, entry] : mHandlers)
    {
        DispatchPacket& packet = *entry.first;
        if (!packet.IsDirty())
        {
            continue;
        }
        if (entry.second->Call(parameterID.c_str(), packet) == AAX_SUCCESS)
        {
            result = mController != nullptr
                         ? mController->PostPacket(static_cast<uint32_t>(packet.FieldIndex()),
                                                   packet.Payload(), packet.PayloadSize())
                         : AAX_ERROR_NULL_OBJECT;
        }
        packet.SetDirty(false);
    }
    return result;
}

AAX_Result AAX_CPacketDispatcher::GenerateSingleValuePacket(AAX_CParamID parameterID, DispatchPacket& packet)
{
    // A handler may call this while Dispatch holds the lock on the same thread, which is why the
    // lock must be re-entrant.
    DispatcherMutex::ScopedLock lock(mLock.get());
    AAX_IParameter* parameter = nullptr;
    if (mEffectParameters == nullptr ||
        mEffectParameters->GetParameter(parameterID, &parameter) != AAX_SUCCESS || parameter == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    bool boolValue = false;
    float floatValue = 0.0f;
    int32_t int32Value = 0;
    double doubleValue = 0.0;
    // An AAX_CParameter answers only through the accessor of its own type, so a float one fails
    // the bool test and is taken by the next.
    if (parameter->GetValueAsBool(&boolValue))
    {
        packet.SetPayload(static_cast<int32_t>(boolValue ? 1 : 0));
    }
    else if (parameter->GetValueAsFloat(&floatValue))
    {
        packet.SetPayload(floatValue);
    }
    else if (parameter->GetValueAsInt32(&int32Value))
    {
        packet.SetPayload(int32Value);
    }
    else if (parameter->GetValueAsDouble(&doubleValue))
    {
        packet.SetPayload(doubleValue);
    }
    else
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    return AAX_SUCCESS;
}
