// Forwards every view-container operation to the host's view container, holding one reference.
#pragma once

#include "aax_support/AAX_IViewContainer.h"

// Can be made from a null or refusing host unknown; the methods then give fixed answers instead of
// calling the host.
class AAX_VViewContainer : public AAX_IViewContainer
{
public:
    explicit AAX_VViewContainer(IACFUnknown* viewContainer);
    ~AAX_VViewContainer() override;
    // Two copies would release the single reference twice.
    AAX_VViewContainer(const AAX_VViewContainer&) = delete;
    AAX_VViewContainer& operator=(const AAX_VViewContainer&) = delete;

    int32_t GetType() override;
    void* GetPtr() override;
    AAX_Result GetModifiers(uint32_t* modifiers) override;
    AAX_Result SetViewSize(AAX_Point& size) override;
    AAX_Result HandleParameterMouseDown(const char* parameterID, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseDrag(const char* parameterID, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseUp(const char* parameterID, uint32_t modifiers) override;

private:
    // Set only at construction and cleared by the destructor, so the methods' null tests give the
    // same outcome for the object's whole life.
    AAX_IACFViewContainer* mContainer = nullptr;
};
