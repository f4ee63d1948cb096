/*
 * Builds a throwaway plug-in bundle on disk for one test and deletes it again when the object
 * goes. The constructor creates the folders, copies in the built module and then, if given one, a
 * core beside it; the static methods only compute paths into the build output.
 */
#include "StagedBundle.h"

#include "support/ProgramPaths.h"

#include <atomic>
#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{

fs::path bundleFolder(const fs::path& plugIns)
{
    return plugIns / "LKH Ombrette.aaxplugin" / "Contents" / OMBRETTE_BUNDLE_ARCH;
}

} // namespace

StagedBundle::StagedBundle(const std::string& coreSource)
{
    // The clock stamp separates runs, the counter separates bundles made within one run, even at
    // the same tick.
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path base = fs::path(testpaths::temporaryFolder()) /
                          ("ombrette-bundle-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    const fs::path folder = bundleFolder(base / "Plug-Ins");
    fs::create_directories(folder);
    root = base.string();
    module = (folder / "LKH Ombrette.aaxplugin").make_preferred().string();
    fs::copy_file(builtModulePath(), module);
    core = (folder / "LKH Ombrette.dll").make_preferred().string();
    if (!coreSource.empty())
        fs::copy_file(coreSource, core);
}

StagedBundle::~StagedBundle()
{
    // Passing an error code keeps remove_all from throwing out of the destructor, so a failed
    // deletion just leaves the folder behind.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::string StagedBundle::builtModulePath()
{
    // The test program lies in <build>/tests/bin; the build lays the bundle out in <build>/Plug-Ins.
    const fs::path build = fs::path(testpaths::programFolder()).parent_path().parent_path();
    return (bundleFolder(build / "Plug-Ins") / "LKH Ombrette.aaxplugin").make_preferred().string();
}

std::string StagedBundle::testCore(const std::string& variant)
{
    return (fs::path(testpaths::testCoresFolder()) / variant / "LKH Ombrette.dll").make_preferred().string();
}
