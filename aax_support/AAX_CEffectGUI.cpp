/*
 * Keeps the effect's GUI object connected to its host. Initialize wraps the host's controller and
 * transport, takes a reference to the parameters object and then lets the derived class build its
 * contents. SetViewContainer attaches or detaches the host's view, and the derived class creates
 * or deletes its own part in step. Calls such as Draw and TimerWakeup do nothing until a derived
 * class overrides them.
 */
#include "aax_support/AAX_CEffectGUI.h"

#include "aax_support/AAX_CString.h"
#include "aax_support/HostInterfaceReference.h"

AAX_CEffectGUI::~AAX_CEffectGUI()
{
    acf::releaseHostInterface(mEffectParameters);
    mController.reset();
    mTransport.reset();
    mViewContainer.reset();
}

acfRESULT AAX_CEffectGUI::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    return ControllingUnknown()->QueryInterface(iid, interfaceOut);
}

acfUInt32 AAX_CEffectGUI::AddRef()
{
    return ControllingUnknown()->AddRef();
}

acfUInt32 AAX_CEffectGUI::Release()
{
    return ControllingUnknown()->Release();
}

acfRESULT AAX_CEffectGUI::InternalQueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut != nullptr && iid == IID_IAAXEffectGUIV1)
    {
        // The pointer must be converted to the interface type before it goes into a void pointer:
        // with two base classes, the address of this object need not be that of the interface.
        AAX_IACFEffectGUI* answer = this;
        *interfaceOut = answer;
        answer->AddRef();
        return ACF_OK;
    }
    return CACFUnknown::InternalQueryInterface(iid, interfaceOut);
}

AAX_Result AAX_CEffectGUI::Initialize(IACFUnknown* hostUnknown)
{
    if (hostUnknown == nullptr)
        return AAX_ERROR_NOT_INITIALIZED;
    mController = std::make_unique<AAX_VController>(hostUnknown);
    // Gives back the reference of an earlier Initialize before the pointer is overwritten.
    acf::releaseHostInterface(mEffectParameters);
    mEffectParameters =
        acf::queryHostInterface<AAX_IACFEffectParameters>(hostUnknown, IID_IAAXEffectParametersV1);
    mTransport = std::make_unique<AAX_VTransport>(hostUnknown);
    // Comes last, so that the derived class finds controller, parameters and transport already
    // set.
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    // The view container is not touched here; SetViewContainer and the destructor let it go.
    acf::releaseHostInterface(mEffectParameters);
    mController.reset();
    mTransport.reset();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::NotificationReceived(uint32_t, const void*, uint32_t)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(IACFUnknown* viewContainer)
{
    if (viewContainer == nullptr)
    {
        mViewContainer.reset();
        DeleteViewContainer();
    }
    else
    {
        mViewContainer = std::make_unique<AAX_VViewContainer>(viewContainer);
        CreateViewContainer();
        UpdateAllParameters();
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point*) const
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Draw(AAX_Rect*)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::TimerWakeup()
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::ParameterUpdated(AAX_CParamID)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::GetCustomLabel(uint32_t, AAX_IString*) const
{
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_CEffectGUI::SetControlHighlightInfo(AAX_CParamID, bool, int32_t)
{
    return AAX_SUCCESS;
}

void AAX_CEffectGUI::UpdateAllParameters()
{
    if (mEffectParameters == nullptr)
        return;
    int32_t count = 0;
    if (mEffectParameters->GetNumberOfParameters(&count) != AAX_SUCCESS)
        return;
    for (int32_t index = 0; index < count; ++index)
    {
        AAX_CString id;
        if (mEffectParameters->GetParameterIDFromIndex(index, &id) == AAX_SUCCESS)
            ParameterUpdated(id.Get());
    }
}
