// The host's view container: the native view an editor opens in (its type and pointer are
// chosen by the caller), recording the editor's size requests and parameter mouse events.
#pragma once

#include "RefCounted.h"
#include "aax_support/acf/AAX_IACFViewContainer.h"

#include <mutex>
#include <string>
#include <vector>

namespace aaxhost
{

struct ViewMouseEvent
{
    enum class Kind
    {
        Down,
        Drag,
        Up,
    };
    Kind kind = Kind::Down;
    std::string parameterID;
    uint32_t modifiers = 0;
};

class ViewContainer final : public RefCounted<AAX_IACFViewContainer>
{
public:
    ViewContainer(int32_t type, void* nativeView);

    void setModifiers(uint32_t modifiers);
    std::vector<AAX_Point> sizeRequests() const;
    std::vector<ViewMouseEvent> mouseEvents() const;

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    int32_t GetType() override;
    void* GetPtr() override;
    acfRESULT GetModifiers(uint32_t* modifiers) override;
    acfRESULT SetViewSize(AAX_Point& size) override;
    acfRESULT HandleParameterMouseDown(const char* parameterID, uint32_t modifiers) override;
    acfRESULT HandleParameterMouseDrag(const char* parameterID, uint32_t modifiers) override;
    acfRESULT HandleParameterMouseUp(const char* parameterID, uint32_t modifiers) override;

private:
    acfRESULT mouse(ViewMouseEvent::Kind kind, const char* parameterID, uint32_t modifiers);

    const int32_t type;
    void* const nativeView;
    mutable std::mutex lock;
    uint32_t currentModifiers = 0;
    std::vector<AAX_Point> sizes;
    std::vector<ViewMouseEvent> events;
};

} // namespace aaxhost
