// The base of the effect's GUI object: reference counting, the host's controller, transport and
// view container, and the effect-parameters object of the same instance.
#pragma once

#include "aax_support/AAX_VController.h"
#include "aax_support/AAX_VTransport.h"
#include "aax_support/AAX_VViewContainer.h"
#include "aax_support/CACFUnknown.h"
#include "aax_support/acf/AAX_IACFEffectGUI.h"
#include "aax_support/acf/AAX_IACFEffectParameters.h"

#include <memory>

class AAX_IEffectGUI : public AAX_IACFEffectGUI
{
protected:
    // Protected, so that code holding this interface cannot delete the object through it; its life
    // ends through the reference count.
    ~AAX_IEffectGUI() = default;
};

// Derived classes supply the view through the three pure virtual methods, while the host drives
// the object through the interface. Reference counting is left to the controlling unknown.
class AAX_CEffectGUI : public AAX_IEffectGUI, public CACFUnknown
{
public:
    AAX_CEffectGUI() = default;
    ~AAX_CEffectGUI() override;

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    acfUInt32 AddRef() override;
    acfUInt32 Release() override;
    acfRESULT InternalQueryInterface(const acfIID& iid, void** interfaceOut) override;

    AAX_Result Initialize(IACFUnknown* hostUnknown) override;
    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived(uint32_t type, const void* data, uint32_t size) override;
    AAX_Result SetViewContainer(IACFUnknown* viewContainer) override;
    AAX_Result GetViewSize(AAX_Point* size) const override;
    AAX_Result Draw(AAX_Rect* area) override;
    AAX_Result TimerWakeup() override;
    AAX_Result ParameterUpdated(AAX_CParamID parameterID) override;
    AAX_Result GetCustomLabel(uint32_t selector, AAX_IString* label) const override;
    AAX_Result SetControlHighlightInfo(AAX_CParamID parameterID, bool highlighted, int32_t colour) override;

protected:
    // Called by Initialize, which does not wait for a view container.
    virtual void CreateViewContents() = 0;
    // Called each time the host hands over a container, with GetViewContainer already answering
    // it.
    virtual void CreateViewContainer() = 0;
    // Called after the container wrapper is gone, so it must not rely on GetViewContainer.
    virtual void DeleteViewContainer() = 0;
    // Passes the parameters' IDs one by one to ParameterUpdated, so that a new view can pick up
    // the current values.
    virtual void UpdateAllParameters();

    // Null before Initialize. No reference is added for the caller, so the pointer is good only
    // while this object keeps its own.
    AAX_IACFEffectParameters* GetEffectParameters() const { return mEffectParameters; }
    AAX_IViewContainer* GetViewContainer() const { return mViewContainer.get(); }
    AAX_IController* GetController() const { return mController.get(); }
    AAX_ITransport* GetTransport() const { return mTransport.get(); }

private:
    std::unique_ptr<AAX_VController> mController;
    AAX_IACFEffectParameters* mEffectParameters = nullptr; // one reference held
    std::unique_ptr<AAX_VViewContainer> mViewContainer;
    std::unique_ptr<AAX_VTransport> mTransport;
};
