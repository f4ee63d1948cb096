// The test core beside the benchmark program, loaded with a script that records nothing, so that
// the processors built afterwards run on it at full speed.
#pragma once

#include "cores/test/TestCoreControl.h"
#include "platform/Win32.h"

#include <string>

class BenchScript : public TestCoreScript
{
public:
    int numParams = 4;
    int numPrograms = 3;
    bool programChunks = false;

    void configure(AEffect& effect) override
    {
        effect.numParams = numParams;
        effect.numPrograms = numPrograms;
        if (programChunks)
            effect.flags |= effFlagsProgramChunks;
    }
};

class BenchCore
{
public:
    BenchScript script;

    BenchCore();
    ~BenchCore();
    BenchCore(const BenchCore&) = delete;
    BenchCore& operator=(const BenchCore&) = delete;

    // Empty when the core is installed; else what went wrong.
    const std::string& error() const { return problem; }

private:
    HMODULE library = nullptr;
    TestCoreControl* control = nullptr;
    std::string problem;
};
