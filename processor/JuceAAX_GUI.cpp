#include "JuceAAX_GUI.h"

#include "aax_client/JuceAAX_Processor.h"
#include "core_host/CoreCall.h"
#include "core_host/VstOpcodes.h"

#include <algorithm>

namespace AAXClasses
{

namespace
{

// The largest view side handed to the host, in pixels.
constexpr int kMaxViewExtent = 16384;

} // namespace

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
    AEffect* effect = coreEffect;
    return corehost::callCore(VstIntPtr{0},
                              [&] { return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f); });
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
    // A rectangle turned inside out, empty or larger than any screen still gives the host a size a
    // window can have.
    const auto extent = [](int from, int to)
    { return static_cast<float>(std::clamp(to - from, 1, kMaxViewExtent)); };
    size->horz = extent(rect->left, rect->right);
    size->vert = extent(rect->top, rect->bottom);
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
            // The core is asked for its rectangle also while no container is attached (the
            // request is consumed then); one that publishes none keeps the view at its size.
            AAX_Point size{0.0f, 0.0f};
            const bool sized = GetViewSize(&size) == AAX_SUCCESS;
            AAX_IViewContainer* container = GetViewContainer();
            if (sized && container != nullptr)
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
