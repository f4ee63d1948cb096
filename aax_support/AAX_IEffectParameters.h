// The effect-parameters object as the plug-in builds it: the host-facing interface, both versions.
#pragma once

#include "aax_support/acf/AAX_IACFEffectParameters.h"

class AAX_IEffectParameters : public AAX_IACFEffectParameters_V2
{
protected:
    ~AAX_IEffectParameters() = default;
};
