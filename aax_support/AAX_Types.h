// Small types shared by the AAX support classes.
#pragma once

// A parameter identifier: a NUL-terminated text owned by the parameter.
using AAX_CParamID = const char*;
