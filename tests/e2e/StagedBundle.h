// A plug-in bundle laid out in a fresh temporary Plug-Ins folder: the built module and, beside
// it, the core a test chooses, named "LKH Ombrette.dll" so the module finds it by its own rule.
#pragma once

#include <string>

class StagedBundle
{
public:
    // coreSource empty: a bundle without core.
    explicit StagedBundle(const std::string& coreSource);
    ~StagedBundle();
    StagedBundle(const StagedBundle&) = delete;
    StagedBundle& operator=(const StagedBundle&) = delete;

    const std::string& modulePath() const { return module; }
    const std::string& corePath() const { return core; }

    // The module and the test cores this build made.
    static std::string builtModulePath();
    static std::string testCore(const std::string& variant);

private:
    std::string root;
    std::string module;
    std::string core;
};
