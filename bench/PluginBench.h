// Shared by the plug-in benchmarks: one staged copy of the module is loaded at a time.
#pragma once

// Unloads the plug-in the render benchmarks keep between their runs.
void releaseRenderRig();
