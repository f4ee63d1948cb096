// The entry names one variant of the test core exports: "main" with TEST_CORE_EXPORT_MAIN, "Main"
// with TEST_CORE_EXPORT_MAIN_CAPITAL, both, or neither.
#include "TestCoreEntry.h"

#include "platform/Export.h"

#if defined(TEST_CORE_EXPORT_MAIN)
OMBRETTE_EXPORT AEffect* testCoreMain(audioMasterCallback host) __asm__("main");
AEffect* testCoreMain(audioMasterCallback host)
{
    return createTestCoreEffect(host, 1);
}
#endif

#if defined(TEST_CORE_EXPORT_MAIN_CAPITAL)
OMBRETTE_EXPORT AEffect* testCoreMainCapital(audioMasterCallback host) __asm__("Main");
AEffect* testCoreMainCapital(audioMasterCallback host)
{
    return createTestCoreEffect(host, 2);
}
#endif
