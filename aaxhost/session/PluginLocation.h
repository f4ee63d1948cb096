// Where the plug-in module is: the bundle the build laid out (beside the tool), a bundle named
// with --bundle, or a temporary bundle holding that module and another core (--core).
#pragma once

#include "aaxhost/system/TemporaryFolder.h"

#include <memory>
#include <string>

namespace aaxtool
{

constexpr const char* kModuleFileName = "LKH Ombrette.aaxplugin";
constexpr const char* kCoreFileName = "LKH Ombrette.dll";

struct PluginChoice
{
    std::string bundle; // empty: the build's own bundle
    std::string core;   // empty: the core the bundle holds
};

// The module file of a bundle folder ("…/LKH Ombrette.aaxplugin"), a Plug-Ins folder or the
// module file itself; fails when none is there.
std::string moduleInBundle(const std::string& bundle);
// The build's bundle: <folder of the tool>/../Plug-Ins/LKH Ombrette.aaxplugin.
std::string defaultBundle();

// A Plug-Ins/LKH Ombrette.aaxplugin/Contents/<arch>/ folder in a fresh temporary folder with the
// module and, under the core's own file name, the chosen core; removed however the tool ends
// (TemporaryFolder.h).
class StagedBundle
{
public:
    StagedBundle(const std::string& modulePath, const std::string& coreSource);

    const std::string& modulePath() const { return module; }

private:
    TemporaryFolder root;
    std::string module;
};

// The module to load and the core beside it, staged when a core was chosen.
class PluginLocation
{
public:
    explicit PluginLocation(const PluginChoice& choice);
    ~PluginLocation();
    PluginLocation(const PluginLocation&) = delete;
    PluginLocation& operator=(const PluginLocation&) = delete;

    const std::string& modulePath() const;
    // The core as the user knows it: the file named with --core (not its staged copy, which only
    // the module loads), or the bundle's own.
    const std::string& corePath() const { return core; }

private:
    std::string module;
    std::string core;
    std::unique_ptr<StagedBundle> staged;
};

} // namespace aaxtool
