#include "JuceAAX_GUI.h"

#include "aax_client/JuceAAX_Processor.h"
#include "core_host/VstOpcodes.h"

namespace AAXClasses
{

JuceAAX_GUI::~JuceAAX_GUI()
{
    if (coreEffect != nullptr)
        dispatch(effEditClose);
    coreEffect = nullptr;
    if (heldEffect != nullptr)
        heldEffect->Release();
}

JuceAAX_Processor* JuceAAX_GUI::effectObject() const
{
    // A checked cast: any other object (a host's proxy, say) gives nothing.
    return dynamic_cast<JuceAAX_Processor*>(GetEffectParameters());
}

VstIntPtr JuceAAX_GUI::dispatch(VstInt32 opcode, void* ptr) const
{
    return coreEffect->dispatcher(coreEffect, opcode, 0, 0, ptr, 0.0f);
}

void JuceAAX_GUI::holdEffect(JuceAAX_Processor* effect)
{
    if (effect == nullptr || effect == heldEffect)
        return;
    effect->AddRef();
    if (heldEffect != nullptr)
        heldEffect->Release();
    heldEffect = effect;
}

void JuceAAX_GUI::CreateViewContents()
{
    if (coreEffect != nullptr)
        return;
    if (JuceAAX_Processor* effect = effectObject())
    {
        holdEffect(effect);
        coreEffect = effect->getProcessor().getCoreEffect();
    }
}

void JuceAAX_GUI::CreateViewContainer()
{
    CreateViewContents();
    AAX_IViewContainer* container = GetViewContainer();
    if (container == nullptr)
        return;
    void* window = container->GetPtr();
    if (window == nullptr)
        return;
    if (container->GetType() == AAX_eViewContainer_Type_HWND && coreEffect != nullptr)
        dispatch(effEditOpen, window);
}

void JuceAAX_GUI::DeleteViewContainer()
{
    if (coreEffect != nullptr)
        dispatch(effEditClose);
}

AAX_Result JuceAAX_GUI::GetViewSize(AAX_Point* size) const
{
    if (coreEffect == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    ERect* rect = nullptr;
    dispatch(effEditGetRect, &rect);
    // A core that publishes no rectangle leaves the size unknown.
    if (rect == nullptr || size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    size->horz = static_cast<float>(rect->right - rect->left);
    size->vert = static_cast<float>(rect->bottom - rect->top);
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_GUI::TimerWakeup()
{
    if (JuceAAX_Processor* effect = effectObject())
    {
        holdEffect(effect);
        CorvelAudioProcessor& processor = effect->getProcessor();
        coreEffect = processor.getCoreEffect();
        if (processor.takeResizeRequest())
        {
            AAX_Point size{0.0f, 0.0f};
            GetViewSize(&size);
            if (AAX_IViewContainer* container = GetViewContainer())
                container->SetViewSize(size);
            return AAX_SUCCESS;
        }
    }
    if (coreEffect != nullptr)
        dispatch(effEditIdle);
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_GUI::SetControlHighlightInfo(AAX_CParamID, bool, int32_t)
{
    // The core's editor has no highlight to show.
    return AAX_ERROR_NULL_OBJECT;
}

} // namespace AAXClasses
