// Generates the payload of a packet for one of its parameter IDs.
#pragma once

#include "aax_support/AAX_Errors.h"
#include "aax_support/AAX_Types.h"
#include "aax_support/DispatchPacket.h"

#include <memory>

class AAX_IPacketHandler
{
public:
    virtual ~AAX_IPacketHandler() = default;
    // A new copy, owned by the caller.
    virtual std::unique_ptr<AAX_IPacketHandler> Clone() const = 0;
    virtual AAX_Result Call(AAX_CParamID parameterID, DispatchPacket& packet) const = 0;
};
