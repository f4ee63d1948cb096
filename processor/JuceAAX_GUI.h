// The effect's GUI object: it opens the core's own editor inside the host's window, gives the host
// the editor's size, keeps the editor idle and resizes the host's view when the core asks.
#pragma once

#include "aax_support/AAX_CEffectGUI.h"
#include "core_host/VstRecords.h"

namespace AAXClasses
{

class JuceAAX_Processor;

class JuceAAX_GUI : public AAX_CEffectGUI
{
public:
    JuceAAX_GUI() = default;
    // Closes the editor once more (the core tolerates a second close) and lets the effect go.
    ~JuceAAX_GUI() override;

    AAX_Result GetViewSize(AAX_Point* size) const override;
    AAX_Result TimerWakeup() override;
    AAX_Result SetControlHighlightInfo(AAX_CParamID parameterID, bool highlighted, int32_t colour) override;

protected:
    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

private:
    JuceAAX_Processor* effectObject() const;
    VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr) const;
    void holdEffect(JuceAAX_Processor* effect);

    AEffect* coreEffect = nullptr; // borrowed from the processor
    // The effect object is kept alive while the editor may still talk to its core: the core must
    // not be closed before this object's last effEditClose.
    JuceAAX_Processor* heldEffect = nullptr;
};

} // namespace AAXClasses
