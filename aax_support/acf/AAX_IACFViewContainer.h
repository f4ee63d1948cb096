// The host's view container: the native window the plug-in's editor lives in.
#pragma once

#include "IACFUnknown.h"

// {22DA0BBC-D550-4D5E-8CC6-734483B8837F}
constexpr acfUID IID_IAAXViewContainer = {
    0x22DA0BBC, 0xD550, 0x4D5E, {0x8C, 0xC6, 0x73, 0x44, 0x83, 0xB8, 0x83, 0x7F}};

// A point in the host's view coordinates: vertical first.
struct AAX_Point
{
    float vert;
    float horz;
};
// The host shares this layout, so padding or a wider member type must fail at compile time.
static_assert(sizeof(AAX_Point) == 8);

struct AAX_Rect
{
    // The position is vertical first, but the size is width first: {10, 20, 300, 200} lies 10 down
    // and 20 across, 300 wide and 200 high.
    float top;
    float left;
    float width;
    float height;
};
static_assert(sizeof(AAX_Rect) == 16);

// View container types.
constexpr int32_t AAX_eViewContainer_Type_NULL = 0;
constexpr int32_t AAX_eViewContainer_Type_NSView = 1;
constexpr int32_t AAX_eViewContainer_Type_UIView = 2;
constexpr int32_t AAX_eViewContainer_Type_HWND = 3;

class AAX_IACFViewContainer : public IACFUnknown
{
public:
    // Tells how to cast the pointer from GetPtr: NSView on macOS, UIView on iOS, HWND on Windows.
    // Check it before the cast.
    virtual int32_t GetType() = 0;                                                               // 3
    virtual void* GetPtr() = 0;                                                                  // 4
    virtual acfRESULT GetModifiers(uint32_t* modifiers) = 0;                                     // 5
    // vert is the height and horz the width, so 800 wide by 600 high is {600, 800}.
    virtual acfRESULT SetViewSize(AAX_Point& size) = 0;                                          // 6
    virtual acfRESULT HandleParameterMouseDown(const char* parameterID, uint32_t modifiers) = 0; // 7
    virtual acfRESULT HandleParameterMouseDrag(const char* parameterID, uint32_t modifiers) = 0; // 8
    virtual acfRESULT HandleParameterMouseUp(const char* parameterID, uint32_t modifiers) = 0;   // 9

protected:
    ~AAX_IACFViewContainer() = default;
};
