// The fake plug-in's switches and observations, shared by the fake module and the tests that
// drive it through the stand-in host. Plain data only: the module may have a heap of its own.
#pragma once

#include "aax_support/acf/AAX_IMIDINode.h"
#include "aax_support/acf/ACFTypes.h"

#include <cstdint>

struct FakePluginControl
{
    // Switches, set by a test before the host calls in.
    int32_t registerResult;         // not 0: ACFRegisterPlugin answers it and describes nothing
    bool registerWithoutDefinition; // ACFRegisterPlugin succeeds but hands back no definition
    bool nullEffectFactory;         // the effect-parameters factory returns null
    bool effectRefusesV2;           // the effect object does not answer the version-2 ID
    bool extraEffectReference;      // the effect object keeps a reference of its own (a leak)
    bool nullGuiFactory;            // the GUI factory returns null
    bool resizeOnNextWakeup;        // the GUI asks its container for 400 x 600 at its next wake-up

    // Observations.
    int32_t liveObjects;
    bool hostServicesMade;
    bool effectDescriptorV2Answered;
    bool controllerAnswered, controllerV2Answered, transportAnswered, transportV2Answered, automationAnswered;
    float sampleRateSeen;
    int32_t inputStemSeen, outputStemSeen;
    double tempoSeen; // read in every block; 0 without a transport
    int32_t processCalls;
    int32_t contextsInLastCall;
    int32_t midiPacketsSeen;
    AAX_CMidiPacket midiSeen[8];
    int32_t effectWakeups;
    bool guiFoundEffect;
    bool viewContainerAnswered;
    int32_t viewTypeSeen;
    void* viewPointerSeen;
    int32_t viewDetachments;
    int32_t guiWakeups;
    void* leakedObject; // the object kept alive by extraEffectReference
};

using FakePluginControlProc = FakePluginControl* (*)();
constexpr const char* kFakePluginControlName = "fakePluginControl";
