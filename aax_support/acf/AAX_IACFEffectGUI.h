// The effect-GUI interface the plug-in answers to the host.
#pragma once

#include "AAX_IACFViewContainer.h"
#include "IACFUnknown.h"
#include "aax_support/AAX_IString.h"
#include "aax_support/AAX_Types.h"

// {964E323D-424C-5E1A-2227-282423222E1E}
constexpr acfUID IID_IAAXEffectGUIV1 = {
    0x964E323D, 0x424C, 0x5E1A, {0x22, 0x27, 0x28, 0x24, 0x23, 0x22, 0x2E, 0x1E}};

// The host calls these methods by their position in the table, so declaration order is the
// contract. Numbering starts at 3 because IACFUnknown fills slots 0 to 2. A method added, removed
// or moved here shifts those after it, and the host would then call the wrong function.
class AAX_IACFEffectGUI : public IACFUnknown
{
public:
    virtual AAX_Result Initialize(IACFUnknown* hostUnknown) = 0;                                 // 3
    virtual AAX_Result Uninitialize() = 0;                                                       // 4
    virtual AAX_Result NotificationReceived(uint32_t type, const void* data, uint32_t size) = 0; // 5
    // The container arrives as a plain IACFUnknown, so slots 3 and up of AAX_IACFViewContainer may
    // be called once QueryInterface has answered IID_IAAXViewContainer.
    virtual AAX_Result SetViewContainer(IACFUnknown* viewContainer) = 0;                         // 6
    virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;                                   // 7
    virtual AAX_Result Draw(AAX_Rect* area) = 0;                                                 // 8
    virtual AAX_Result TimerWakeup() = 0;                                                        // 9
    virtual AAX_Result ParameterUpdated(AAX_CParamID parameterID) = 0;                           // 10
    virtual AAX_Result GetCustomLabel(uint32_t selector, AAX_IString* label) const = 0;          // 11
    virtual AAX_Result SetControlHighlightInfo(AAX_CParamID parameterID, bool highlighted,
                                               int32_t colour) = 0; // 12

protected:
    // Not virtual, since a virtual destructor would take up table slots; protected, so that
    // deleting through this interface does not compile.
    ~AAX_IACFEffectGUI() = default;
};
