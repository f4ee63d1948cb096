// Holds the test core loaded with a CoreCallLog installed, so that a processor loading the same
// file afterwards talks to a scripted, recording core.
#pragma once

#include "CoreCallLog.h"
#include "platform/Win32.h"

#include <string>

class TestCoreSession
{
public:
    // Loads the core file at `corePath` (the default: the core beside this test program).
    explicit TestCoreSession(const std::string& corePath = defaultCorePath());
    ~TestCoreSession();
    TestCoreSession(const TestCoreSession&) = delete;
    TestCoreSession& operator=(const TestCoreSession&) = delete;

    CoreCallLog log;

    // Installs another script in place of the log (null: the log again); it must outlive the core.
    void use(TestCoreScript* script);

    // Drops this session's own reference while the log stays installed, so the library unloads
    // (and records its unload) when its last other user frees it. The log must outlive that.
    void releaseLibrary();

    static std::string defaultCorePath();

private:
    HMODULE library = nullptr;
    TestCoreControl* control = nullptr;
};
