/*
 * Turns the user's choice of bundle and core into the module to load and the core to name.
 * PluginLocation finds the module first, because both the bundle's own core path and a staged copy
 * derive from it. Only a chosen core makes a StagedBundle, which puts copies of module and core
 * side by side in a temporary folder. Failures reach the caller as ToolError with the path
 * concerned.
 */
#include "aaxhost/session/PluginLocation.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/system/ThisProgram.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace aaxtool
{
namespace
{

fs::path contentsFolder(const fs::path& bundle)
{
    return bundle / "Contents" / OMBRETTE_BUNDLE_ARCH;
}

fs::path toolFolder()
{
    const std::string self = selfProgram();
    // When the program's own path is unknown, the working folder stands in for the tool's folder.
    return self.empty() ? fs::current_path() : fs::path(self).parent_path();
}

} // namespace

std::string moduleInBundle(const std::string& bundle)
{
    const fs::path given(bundle);
    std::error_code error;
    if (!fs::exists(given, error))
        throw ToolError("the bundle " + bundle + " does not exist");
    // Tried in this order: the module file itself, a bundle folder, a Plug-Ins folder, a folder
    // holding the module directly. A bundle folder bears the same name as the module file, so for
    // a Plug-Ins folder the last candidate is the bundle itself; the regular-file test below keeps
    // it from being taken for the module.
    const fs::path candidates[] = {given, contentsFolder(given) / kModuleFileName,
                                   contentsFolder(given / kModuleFileName) / kModuleFileName,
                                   given / kModuleFileName};
    for (const auto& candidate : candidates)
        if (fs::is_regular_file(candidate, error))
            return fs::absolute(candidate).lexically_normal().string();
    throw ToolError("no plug-in module in " + bundle + " (expected Contents/" OMBRETTE_BUNDLE_ARCH "/" +
                    std::string(kModuleFileName) + ")");
}

std::string defaultBundle()
{
    // A tool in /x/bin gives /x/Plug-Ins/ and the bundle's name. Whether it exists is left to
    // moduleInBundle.
    return (toolFolder().parent_path() / "Plug-Ins" / kModuleFileName).lexically_normal().string();
}

StagedBundle::StagedBundle(const std::string& modulePath, const std::string& coreSource) : root("bundle")
{
    const fs::path folder = contentsFolder(fs::path(root.path()) / "Plug-Ins" / kModuleFileName);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw ToolError("cannot make a temporary bundle in " + root.path() + ": " + error.message());
    module = (folder / kModuleFileName).string();
    fs::copy_file(modulePath, module, error);
    // Skipped after a failed module copy, since a second copy would overwrite the first error. The
    // core gets the fixed file name whatever its source was called.
    if (!error)
        fs::copy_file(coreSource, folder / kCoreFileName, error);
    if (error)
        throw ToolError("cannot stage the core " + coreSource + " in a temporary bundle: " + error.message());
}

PluginLocation::PluginLocation(const PluginChoice& choice)
{
    module = moduleInBundle(choice.bundle.empty() ? defaultBundle() : choice.bundle);
    if (choice.core.empty())
    {
        // The path is only derived here, not checked for a file. With nothing staged, modulePath()
        // gives the bundle's own module.
        core = (fs::path(module).parent_path() / kCoreFileName).string();
        return;
    }
    std::error_code error;
    if (!fs::is_regular_file(choice.core, error))
        throw ToolError("the core " + choice.core + " does not exist or is not a file");
    core = fs::absolute(choice.core).lexically_normal().string();
    staged = std::make_unique<StagedBundle>(module, core);
}

PluginLocation::~PluginLocation() = default;

const std::string& PluginLocation::modulePath() const
{
    return staged ? staged->modulePath() : module;
}

} // namespace aaxtool
