/*
 * Hands an editor its native view, the view's type and the current modifiers, and records what the
 * editor sends back. The type and pointer are const and are read without the lock. Modifiers, size
 * requests and mouse events share one mutex, and the two records are read as copies made while it
 * is held.
 */
#include "ViewContainer.h"

#include "HostResults.h"
#include "HostText.h"

namespace aaxhost
{

ViewContainer::ViewContainer(int32_t type_, void* nativeView_) : type(type_), nativeView(nativeView_) {}

void ViewContainer::setModifiers(uint32_t modifiers)
{
    std::lock_guard<std::mutex> guard(lock);
    currentModifiers = modifiers;
}

std::vector<AAX_Point> ViewContainer::sizeRequests() const
{
    // The returned copy is built before the guard is released, so a concurrent SetViewSize cannot
    // change it halfway.
    std::lock_guard<std::mutex> guard(lock);
    return sizes;
}

std::vector<ViewMouseEvent> ViewContainer::mouseEvents() const
{
    std::lock_guard<std::mutex> guard(lock);
    return events;
}

acfRESULT ViewContainer::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    if (iid == IID_IACFUnknown || iid == IID_IAAXViewContainer)
        return answer(interfaceOut);
    return refuse(interfaceOut);
}

int32_t ViewContainer::GetType()
{
    return type;
}

void* ViewContainer::GetPtr()
{
    return nativeView;
}

acfRESULT ViewContainer::GetModifiers(uint32_t* modifiers)
{
    if (modifiers == nullptr)
        return kResultInvalidArgument;
    std::lock_guard<std::mutex> guard(lock);
    *modifiers = currentModifiers;
    return ACF_OK;
}

acfRESULT ViewContainer::SetViewSize(AAX_Point& size)
{
    std::lock_guard<std::mutex> guard(lock);
    // The size is only recorded: nothing is resized here, and the editor is still answered with
    // ACF_OK.
    sizes.push_back(size);
    return ACF_OK;
}

acfRESULT ViewContainer::mouse(ViewMouseEvent::Kind kind, const char* parameterID, uint32_t modifiers)
{
    std::lock_guard<std::mutex> guard(lock);
    // The event keeps its own string, so parameterID need not outlive the call.
    events.push_back({kind, safeText(parameterID), modifiers});
    return ACF_OK;
}

acfRESULT ViewContainer::HandleParameterMouseDown(const char* parameterID, uint32_t modifiers)
{
    return mouse(ViewMouseEvent::Kind::Down, parameterID, modifiers);
}

acfRESULT ViewContainer::HandleParameterMouseDrag(const char* parameterID, uint32_t modifiers)
{
    return mouse(ViewMouseEvent::Kind::Drag, parameterID, modifiers);
}

acfRESULT ViewContainer::HandleParameterMouseUp(const char* parameterID, uint32_t modifiers)
{
    return mouse(ViewMouseEvent::Kind::Up, parameterID, modifiers);
}

} // namespace aaxhost
