// The core's only export: the host calls "main" with its callback and receives the effect record.
#include "DemoEffect.h"
#include "platform/Export.h"

#include <memory>

OMBRETTE_EXPORT AEffect* demoCoreMain(audioMasterCallback host) __asm__("main");

AEffect* demoCoreMain(audioMasterCallback host)
{
    // The host owns the instance from here on and ends it with effClose.
    return std::make_unique<demo::DemoEffect>(host).release()->effect();
}
