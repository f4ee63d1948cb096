// An effect with the master bypass (registered for field 3), a continuous parameter "0" at 0.5
// and a two-state parameter "1" at true. It notes which of its overridden operations ran.
#pragma once

#include "FakeDisplayDelegate.h"

#include "aax_support/AAX_CBinaryDisplayDelegate.h"
#include "aax_support/AAX_CBinaryTaperDelegate.h"
#include "aax_support/AAX_CEffectParameters.h"
#include "aax_support/AAX_CLinearTaperNoRounding.h"
#include "aax_support/AAX_CParameter.h"

#include <memory>
#include <string>
#include <vector>

// The overrides note the call and then forward to the base class, so the effect still behaves as
// the base does. The using-declarations make those base members callable from a test.
class TestEffect : public AAX_CEffectParameters
{
public:
    int effectInitCalls = 0;
    // Set it before initialisation to make EffectInit report a failure; the parameters are added
    // all the same.
    AAX_Result effectInitResult = AAX_SUCCESS;
    // Entries in call order. The MIDI node entry carries its numbers: node 2 with timestamp 480
    // reads "UpdateControlMIDINodes 2 480".
    std::vector<std::string> reached;

    using AAX_CEffectParameters::AutomationDelegate;
    using AAX_CEffectParameters::Controller;
    using AAX_CEffectParameters::ParameterManager;
    using AAX_CEffectParameters::Transport;

    AAX_Result DoMIDITransfers() override
    {
        reached.push_back("DoMIDITransfers");
        return AAX_CEffectParameters::DoMIDITransfers();
    }
    AAX_Result UpdateControlMIDINodes(uint32_t nodeID, AAX_CMidiPacket& packet) override
    {
        reached.push_back("UpdateControlMIDINodes " + std::to_string(nodeID) + " " +
                          std::to_string(packet.mTimestamp));
        return AAX_CEffectParameters::UpdateControlMIDINodes(nodeID, packet);
    }

    // The taper runs from 0 to 1, so real and normalized values coincide: 0.5 is 0.5 in both.
    AAX_CParameter<float>* addFloat(const char* id, float value)
    {
        return add(std::make_unique<AAX_CParameter<float>>(id, AAX_CString("Gain"), value,
                                                           AAX_CLinearTaperNoRounding<float, -1>(0.0f, 1.0f),
                                                           FakeDisplayDelegate(), true));
    }
    AAX_CParameter<bool>* addBool(const char* id, bool value, bool automatable = true)
    {
        return add(std::make_unique<AAX_CParameter<bool>>(
            id, AAX_CString("Switch"), value, AAX_CBinaryTaperDelegate<bool>(),
            AAX_CBinaryDisplayDelegate<bool>("off", "on"), automatable));
    }

protected:
    AAX_Result EffectInit() override
    {
        ++effectInitCalls;
        // Starts off and is not automatable, unlike the switch "1" below, which takes the default.
        addBool(kMasterBypassID, false, false);
        addFloat("0", 0.5f);
        addBool("1", true);
        // Only the bypass gets a packet field; "0" and "1" are left without one.
        RegisterPacket(kMasterBypassID, 3);
        return effectInitResult;
    }

private:
    // The manager takes ownership; the pointer stays readable for the test.
    template <typename Parameter> Parameter* add(std::unique_ptr<Parameter> parameter)
    {
        // Has to be read before release() empties the unique_ptr. It stays valid only as long as
        // the manager keeps the parameter.
        Parameter* raw = parameter.get();
        ParameterManager().AddParameter(parameter.release());
        return raw;
    }
};
