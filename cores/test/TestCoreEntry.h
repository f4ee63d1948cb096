// The test core's effect, made for the entry the host called (1 for "main", 2 for "Main"). The
// core's body is compiled once; each variant adds only the entries it exports (TestCoreEntry.cpp).
#pragma once

#include "core_host/VstRecords.h"

AEffect* createTestCoreEffect(audioMasterCallback host, VstInt32 entryKind);
