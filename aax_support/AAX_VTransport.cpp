/*
 * Takes a reference to each transport interface version the host offers and gives them back at
 * destruction.
 */
#include "aax_support/AAX_VTransport.h"

#include "aax_support/HostInterfaceReference.h"

AAX_VTransport::AAX_VTransport(IACFUnknown* hostUnknown)
    : mTransport(acf::queryHostInterface<AAX_IACFTransport>(hostUnknown, IID_IAAXTransportV1)),
      mTransportV2(acf::queryHostInterface<AAX_IACFTransport_V2>(hostUnknown, IID_IAAXTransportV2))
{
}

AAX_VTransport::~AAX_VTransport()
{
    // The versions were queried separately, so each needs its own Release; a null one is skipped.
    acf::releaseHostInterface(mTransportV2);
    acf::releaseHostInterface(mTransport);
}
