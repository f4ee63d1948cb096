/*
 * Gives the fuzzers their run folder, pinned libraries and the test core's control surface, and
 * writes seed files. Broken set-up ends the process through setupFailed, while a failed save is
 * only returned to the caller.
 */
#include "FuzzSupport.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzzsupport
{

std::string programFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

void pinLibrary(const std::string& path)
{
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE) == nullptr)
        setupFailed("cannot load " + path + ": " + dlerror());
}

TestCoreControl& testCoreControl(const std::string& path)
{
    pinLibrary(path);
    // RTLD_NOLOAD loads nothing: it yields a handle to the library pinned just above.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    auto control =
        reinterpret_cast<TestCoreControlProc>(library ? dlsym(library, kTestCoreControlName) : nullptr);
    if (control == nullptr)
        setupFailed(path + " is not a test core");
    return *control();
}

bool ByteWriter::save(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool complete = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // Closing flushes what is still buffered, so a full disk may show only here; it runs even
    // after a short write.
    return std::fclose(file) == 0 && complete;
}

void setupFailed(const std::string& message)
{
    std::fprintf(stderr, "fuzzer set-up failed: %s\n", message.c_str());
    std::_Exit(2);
}

} // namespace fuzzsupport
