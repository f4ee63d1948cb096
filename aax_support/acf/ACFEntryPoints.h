// The module's exported entry points and the procedures it registers, as the host calls them.
#pragma once

#include "AAX_IACFEffectGUI.h"
#include "AAX_IACFEffectParameters.h"
#include "IACFUnknown.h"

#include <cstdint>

namespace acfentry
{
constexpr const char* kRegisterPlugin = "ACFRegisterPlugin";
constexpr const char* kRegisterComponent = "ACFRegisterComponent";
constexpr const char* kGetClassFactory = "ACFGetClassFactory";
constexpr const char* kCanUnloadNow = "ACFCanUnloadNow";
constexpr const char* kStartup = "ACFStartup";
constexpr const char* kShutdown = "ACFShutdown";
constexpr const char* kGetSDKVersion = "ACFGetSDKVersion";
} // namespace acfentry

using ACFRegisterPluginProc = acfRESULT (*)(IACFUnknown* hostUnknown, IACFUnknown** pluginDefinition);
using ACFRegisterComponentProc = acfRESULT (*)(IACFUnknown* hostUnknown, acfUInt32 index,
                                               IACFUnknown** componentDefinition);
using ACFGetClassFactoryProc = acfRESULT (*)(IACFUnknown* hostUnknown, const acfCLSID& clsid,
                                             const acfIID& iid, void** factory);
using ACFCanUnloadNowProc = acfRESULT (*)(IACFUnknown* hostUnknown);
using ACFStartupProc = acfRESULT (*)(IACFUnknown* hostUnknown);
using ACFShutdownProc = acfRESULT (*)(IACFUnknown* hostUnknown);
using ACFGetSDKVersionProc = acfRESULT (*)(uint64_t* version);

// Registered with AddProcPtr: the factories return a new object with a reference count of 0.
constexpr uint32_t AAX_eProcPtrID_Create_EffectParameters = 0;
constexpr uint32_t AAX_eProcPtrID_Create_EffectGUI = 1;
using AAX_CreateEffectParametersProc = AAX_IACFEffectParameters_V2* (*)();
using AAX_CreateEffectGUIProc = AAX_IACFEffectGUI* (*)();

// Registered with AddProcessProc_Native: one call renders the contexts of several instances.
// Each context is an array of pointer-sized slots, one per registered field index.
using AAX_CProcessProc = void (*)(void* const* contextsBegin, const void* contextsEnd);
