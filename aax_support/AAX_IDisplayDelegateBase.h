// Untyped base of the display delegates, so that a parameter can take any of them.
#pragma once

class AAX_IDisplayDelegateBase
{
public:
    virtual ~AAX_IDisplayDelegateBase() = default;
};
