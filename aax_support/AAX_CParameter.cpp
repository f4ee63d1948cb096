#include "aax_support/AAX_CParameter.h"

// The two value types the plug-in uses, compiled once here.
template class AAX_CParameter<float>;
template class AAX_CParameter<bool>;
