// Untyped base of the taper delegates, so that a parameter can take any of them.
#pragma once

class AAX_ITaperDelegateBase
{
public:
    virtual ~AAX_ITaperDelegateBase() = default;
};
