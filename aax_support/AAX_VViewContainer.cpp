/*
 * Queries the host's view container once, holds that reference until destruction and passes each
 * call straight to it. Without a container the answers differ by call: GetType gives the null
 * type, GetPtr a null pointer, SetViewSize success, and the modifier and mouse calls
 * AAX_ERROR_UNIMPLEMENTED.
 */
#include "aax_support/AAX_VViewContainer.h"

#include "aax_support/HostInterfaceReference.h"

AAX_VViewContainer::AAX_VViewContainer(IACFUnknown* viewContainer)
    : mContainer(acf::queryHostInterface<AAX_IACFViewContainer>(viewContainer, IID_IAAXViewContainer))
{
}

AAX_VViewContainer::~AAX_VViewContainer()
{
    acf::releaseHostInterface(mContainer);
}

int32_t AAX_VViewContainer::GetType()
{
    return mContainer != nullptr ? mContainer->GetType() : AAX_eViewContainer_Type_NULL;
}

void* AAX_VViewContainer::GetPtr()
{
    return mContainer != nullptr ? mContainer->GetPtr() : nullptr;
}

AAX_Result AAX_VViewContainer::GetModifiers(uint32_t* modifiers)
{
    return mContainer != nullptr ? mContainer->GetModifiers(modifiers) : AAX_ERROR_UNIMPLEMENTED;
}

// Without a container this answers success and leaves size as passed, so AAX_SUCCESS alone does
// not show that the host resized anything.
AAX_Result AAX_VViewContainer::SetViewSize(AAX_Point& size)
{
    return mContainer != nullptr ? mContainer->SetViewSize(size) : AAX_SUCCESS;
}

// As in the drag and up handlers, AAX_ERROR_UNIMPLEMENTED comes from here when there is no
// container; any other answer is the host's.
AAX_Result AAX_VViewContainer::HandleParameterMouseDown(const char* parameterID, uint32_t modifiers)
{
    return mContainer != nullptr ? mContainer->HandleParameterMouseDown(parameterID, modifiers)
                                 : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_VViewContainer::HandleParameterMouseDrag(const char* parameterID, uint32_t modifiers)
{
    return mContainer != nullptr ? mContainer->HandleParameterMouseDrag(parameterID, modifiers)
                                 : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_VViewContainer::HandleParameterMouseUp(const char* parameterID, uint32_t modifiers)
{
    return mContainer != nullptr ? mContainer->HandleParameterMouseUp(parameterID, modifiers)
                                 : AAX_ERROR_UNIMPLEMENTED;
}
