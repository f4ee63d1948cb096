// Marks the few functions a module or core exports; everything else stays hidden.
#pragma once

#if defined(_WIN32)
#define OMBRETTE_EXPORT extern "C" __declspec(dllexport)
#else
#define OMBRETTE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
