// Where a controller delivers the packets the plug-in posts: the render context of its instance.
#pragma once

#include "aax_support/acf/ACFTypes.h"

namespace aaxhost
{

class PacketTarget
{
public:
    // Copies the payload into the field; a result other than 0 refuses it.
    virtual acfRESULT deliverPacket(uint32_t fieldIndex, const void* payload, uint32_t size) = 0;

protected:
    ~PacketTarget() = default;
};

} // namespace aaxhost
