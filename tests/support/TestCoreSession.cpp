/*
 * Loads the core library and points its control block at this session's log; Windows shares one
 * module per file, so later loaders meet the same script.
 */
#include "TestCoreSession.h"

#include "ProgramPaths.h"
#include "platform/ProcAddress.h"

#include <stdexcept>

TestCoreSession::TestCoreSession(const std::string& corePath)
{
    library = LoadLibraryA(corePath.c_str());
    if (library == nullptr)
        throw std::runtime_error("cannot load the test core " + corePath);
    auto controlProc = platform::procAddress<TestCoreControlProc>(library, kTestCoreControlName);
    if (controlProc == nullptr)
        throw std::runtime_error("the core " + corePath + " is not a test core");
    control = controlProc();
    control->script = &log;
}

TestCoreSession::~TestCoreSession()
{
    if (library != nullptr)
    {
        // Another user may keep the core loaded after the log is gone, so the pointer is cleared
        // first.
        control->script = nullptr;
        FreeLibrary(library);
    }
}

void TestCoreSession::use(TestCoreScript* script)
{
    if (control != nullptr)
        control->script = script != nullptr ? script : &log;
}

void TestCoreSession::releaseLibrary()
{
    if (library != nullptr)
        FreeLibrary(library);
    // Null members keep the destructor from freeing twice or removing the log.
    library = nullptr;
    control = nullptr;
}

std::string TestCoreSession::defaultCorePath()
{
    return testpaths::programFolder() + testpaths::separator() + "LKH Ombrette.dll";
}
