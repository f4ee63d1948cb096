// A packet handler that calls a member function of its owner: the one taking the parameter ID
// and the packet when it is set, else the one taking the packet alone.
#pragma once

#include "aax_support/AAX_IPacketHandler.h"

template <class Owner> class AAX_CPacketHandler : public AAX_IPacketHandler
{
public:
    using PacketFunction = AAX_Result (Owner::*)(DispatchPacket&);
    using IDPacketFunction = AAX_Result (Owner::*)(AAX_CParamID, DispatchPacket&);

    AAX_CPacketHandler(Owner* owner, PacketFunction function) : mOwner(owner), mPacketFunction(function) {}
    AAX_CPacketHandler(Owner* owner, IDPacketFunction function) : mOwner(owner), mIDPacketFunction(function)
    {
    }

    std::unique_ptr<AAX_IPacketHandler> Clone() const override
    {
        return std::make_unique<AAX_CPacketHandler>(*this);
    }

    AAX_Result Call(AAX_CParamID parameterID, DispatchPacket& packet) const override
    {
        if (mOwner != nullptr && mIDPacketFunction != nullptr)
        {
            return (mOwner->*mIDPacketFunction)(parameterID, packet);
        }
        if (mOwner != nullptr && mPacketFunction != nullptr)
        {
            return (mOwner->*mPacketFunction)(packet);
        }
        return AAX_ERROR_NULL_OBJECT;
    }

private:
    Owner* mOwner;
    PacketFunction mPacketFunction = nullptr;
    IDPacketFunction mIDPacketFunction = nullptr;
};
