// Win32 stand-ins on POSIX. Module handles are glibc's dlopen handles (which are the objects'
// link maps), so a handle found from an address and one returned by LoadLibraryA compare equal.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include "../PlatformTesting.h"
#include "../Win32.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Answers Win32 module, mutex, message-box and last-error calls with the dl functions, link maps
// and standard C++ mutexes. A module handle is a link map: modulePath turns it back into a path,
// and GetProcAddress and FreeLibrary pass it to dlsym and dlclose. The DLL directory, the recorded
// message boxes and the pending failures are shared by the whole process behind one lock in
// LoaderState. Error codes go into this variable instead, one per thread, so a failure on one
// thread does not overwrite the code another is about to read.
thread_local DWORD lastError = ERROR_SUCCESS;

struct LoaderState
{
    std::mutex lock;
    // Until SetDllDirectoryA is called the current directory takes part in the search, as on Windows.
    bool directorySet = false;
    std::string dllDirectory;
    std::vector<platform::MessageBoxRecord> boxes;
    // Indexed by the number of the InjectableCall, so the array must grow with that enumeration.
    // An empty slot means the call runs normally.
    std::optional<DWORD> pendingFailure[3];
};

LoaderState& state()
{
    // Built on first use, so a call made during another file's static initialisation still finds
    // it constructed.
    static LoaderState instance;
    return instance;
}

// Consumes the failure set by injectFailure: it is copied to the calling thread's last error and
// cleared, so one injection fails one call, on whichever thread gets there first. It takes the
// state lock itself, so a caller must not hold that lock already.
bool takeInjectedFailure(platform::InjectableCall call)
{
    auto& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto& pending = s.pendingFailure[static_cast<int>(call)];
    if (!pending)
        return false;
    lastError = *pending;
    pending.reset();
    return true;
}

std::string executablePath()
{
    char buffer[4096];
    // readlink writes no terminating NUL, so the string is built from the returned length.
    const auto length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string currentDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) : std::string();
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool isRegularFile(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Null stands for the main program, as in Win32. The main program's link map carries an empty
// name, so its handle ends at executablePath too.
std::string modulePath(HMODULE module)
{
    if (module == nullptr)
        return executablePath();
    const auto* map = reinterpret_cast<const link_map*>(module);
    if (map->l_name == nullptr || map->l_name[0] == '\0')
        return executablePath();
    std::string path = map->l_name;
    if (path[0] != '/')
        path = currentDirectory() + "/" + path;
    return path;
}

// A recursive mutex with an owner and a timed wait. The inner lock is held just while the fields
// are read or changed, not for as long as a caller owns the mutex; ownership is the owner field,
// where 0 means free.
struct PosixMutex
{
    std::mutex lock;
    std::condition_variable released;
    DWORD owner = 0;
    unsigned long recursion = 0;
};

} // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD errorCode)
{
    lastError = errorCode;
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleNameOrAddress, HMODULE* module)
{
    if (module == nullptr)
    {
        lastError = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    *module = nullptr;
    if (takeInjectedFailure(platform::InjectableCall::GetModuleHandleExA))
        return FALSE;

    // Both branches end with the object's link map, so looking up by address and by name gives the
    // same handle for one module.
    link_map* map = nullptr;
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0)
    {
        Dl_info info{};
        if (dladdr1(moduleNameOrAddress, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
            map == nullptr)
        {
            lastError = ERROR_MOD_NOT_FOUND;
            return FALSE;
        }
    }
    else
    {
        // RTLD_NOLOAD finds a module that is already loaded and never loads one, so a name that is
        // not loaded ends in ERROR_MOD_NOT_FOUND.
        void* handle = moduleNameOrAddress == nullptr ? dlopen(nullptr, RTLD_NOW)
                                                      : dlopen(moduleNameOrAddress, RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr)
        {
            lastError = ERROR_MOD_NOT_FOUND;
            return FALSE;
        }
        map = static_cast<link_map*>(handle);
        dlclose(handle); // the count is raised below when the caller asked for a reference
    }

    // The main program has an empty name and is skipped; it cannot be unloaded, so it needs no
    // reference.
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) == 0 && map->l_name != nullptr &&
        map->l_name[0] != '\0')
        dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD); // Windows adds a reference here

    *module = reinterpret_cast<HMODULE>(map);
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    const std::string path = modulePath(module);
    if (path.empty())
    {
        lastError = ERROR_MOD_NOT_FOUND;
        return 0;
    }
    if (fileName == nullptr || size == 0)
    {
        lastError = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    // The NUL needs a byte as well: a 10-character path with size 10 is cut to 9 characters and
    // returns 10, while size 11 holds it whole and also returns 10. A result equal to size is
    // therefore what marks a cut.
    if (path.size() >= size)
    {
        // Windows truncates, terminates and reports the full buffer.
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        lastError = ERROR_INSUFFICIENT_BUFFER;
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    lastError = ERROR_SUCCESS;
    return static_cast<DWORD>(path.size());
}

BOOL SetDllDirectoryA(LPCSTR pathName)
{
    if (takeInjectedFailure(platform::InjectableCall::SetDllDirectoryA))
        return FALSE;
    auto& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Null puts the current directory back into LoadLibraryA's search; a string, even an empty
    // one, takes it out.
    s.directorySet = pathName != nullptr;
    s.dllDirectory = pathName != nullptr ? pathName : "";
    return TRUE;
}

DWORD GetDllDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    auto& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    const auto length = static_cast<DWORD>(s.dllDirectory.size());
    // For a 4-character directory, a buffer of 4 gets the answer 5 and stays unwritten; a buffer
    // of 5 is filled and gets 4.
    if (buffer == nullptr || bufferLength <= length)
        return length + 1; // the size needed, NUL included
    std::memcpy(buffer, s.dllDirectory.c_str(), s.dllDirectory.size() + 1);
    lastError = ERROR_SUCCESS;
    return length;
}

HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (takeInjectedFailure(platform::InjectableCall::LoadLibraryA))
        return nullptr;
    if (fileName == nullptr || fileName[0] == '\0')
    {
        lastError = ERROR_MOD_NOT_FOUND;
        return nullptr;
    }

    // The search order of Windows with a DLL directory: the application's folder, then the DLL
    // directory; the current directory only while no DLL directory call was made.
    std::vector<std::string> candidates;
    const std::string name = fileName;
    if (name[0] == '/')
    {
        candidates.push_back(name);
    }
    else
    {
        candidates.push_back(folderOf(executablePath()) + "/" + name);
        auto& s = state();
        // Released at the end of this block, before dlopen: a library's initialisers run inside
        // dlopen and may call back into functions that take this lock.
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.dllDirectory.empty())
            candidates.push_back(s.dllDirectory + "/" + name);
        if (!s.directorySet)
            candidates.push_back(currentDirectory() + "/" + name);
    }

    for (const auto& candidate : candidates)
    {
        if (!isRegularFile(candidate))
            continue;
        // Each candidate contains a slash, so dlopen opens that very file and does no search of
        // its own. RTLD_NOW makes a missing function symbol fail here, not at its first call.
        if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
        {
            lastError = ERROR_SUCCESS;
            return static_cast<HMODULE>(handle);
        }
        // The first file that exists decides: if it does not load, later folders are not tried.
        std::fprintf(stderr, "LoadLibraryA: %s\n", dlerror());
        lastError = ERROR_BAD_EXE_FORMAT;
        return nullptr;
    }
    lastError = ERROR_MOD_NOT_FOUND;
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (module == nullptr || procName == nullptr)
    {
        lastError = module == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(module, procName);
    if (symbol == nullptr)
    {
        lastError = ERROR_PROC_NOT_FOUND;
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module)
{
    if (module == nullptr || dlclose(module) != 0)
    {
        lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    return TRUE;
}

// Shows no dialog and does not block: the box goes to stderr, is kept for takeMessageBoxes and is
// answered with OK at once.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    platform::MessageBoxRecord record;
    record.text = text != nullptr ? text : "";
    record.caption = caption != nullptr ? caption : "";
    record.type = type;
    record.hadOwner = owner != nullptr;
    std::fprintf(stderr, "[message box%s%s] %s\n", record.caption.empty() ? "" : ": ", record.caption.c_str(),
                 record.text.c_str());
    auto& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.boxes.push_back(std::move(record));
    return IDOK;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    if (name != nullptr)
    {
        // Named mutexes are shared between processes on Windows; nothing here needs them.
        lastError = ERROR_NOT_SUPPORTED;
        return nullptr;
    }
    auto* mutex = new (std::nothrow) PosixMutex;
    if (mutex == nullptr)
    {
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    // No lock is needed yet, since no other thread has the handle.
    if (initialOwner)
    {
        mutex->owner = GetCurrentThreadId();
        mutex->recursion = 1;
    }
    return mutex;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    if (handle == nullptr)
    {
        lastError = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    auto* mutex = static_cast<PosixMutex*>(handle);
    const DWORD self = GetCurrentThreadId();
    std::unique_lock<std::mutex> guard(mutex->lock);
    const auto available = [&] { return mutex->owner == 0 || mutex->owner == self; };
    // INFINITE has its own branch because as a number of milliseconds it would end after about 49
    // days. A timeout of 0 tests the predicate once and returns without sleeping.
    if (milliseconds == INFINITE)
        mutex->released.wait(guard, available);
    else if (!mutex->released.wait_for(guard, std::chrono::milliseconds(milliseconds), available))
        return WAIT_TIMEOUT;
    mutex->owner = self;
    // Counts nested waits by the owner: after two waits it is 2, the first ReleaseMutex leaves 1
    // and keeps ownership, and the second frees the mutex.
    ++mutex->recursion;
    return WAIT_OBJECT_0;
}

BOOL ReleaseMutex(HANDLE handle)
{
    if (handle == nullptr)
    {
        lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    auto* mutex = static_cast<PosixMutex*>(handle);
    {
        std::lock_guard<std::mutex> guard(mutex->lock);
        if (mutex->owner != GetCurrentThreadId())
        {
            lastError = ERROR_NOT_OWNER;
            return FALSE;
        }
        if (--mutex->recursion > 0)
            return TRUE;
        mutex->owner = 0;
    }
    // Sent after the inner lock is dropped, so the woken thread does not block on it straight
    // away. One waiter is enough, as just one can become owner.
    mutex->released.notify_one();
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    if (handle == nullptr)
    {
        lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    // HANDLE values come from CreateMutexA alone here, which is what makes this cast valid. No
    // thread may still be waiting on the mutex.
    delete static_cast<PosixMutex*>(handle);
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    // Cached per thread, so the system call is made once for each. Linux thread ids are positive,
    // which leaves 0 free to mean "no owner".
    thread_local const DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

namespace platform
{

std::vector<MessageBoxRecord> takeMessageBoxes()
{
    auto& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Swapping empties the shared list under the lock, so each box is handed out once.
    std::vector<MessageBoxRecord> taken;
    taken.swap(s.boxes);
    return taken;
}

bool canInjectFailures()
{
    return true;
}

bool allowsLongModulePaths()
{
    return true;
}

void injectFailure(InjectableCall call, unsigned long errorCode)
{
    auto& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // A second injection for the same call replaces one that has not been taken yet.
    s.pendingFailure[static_cast<int>(call)] = static_cast<DWORD>(errorCode);
}

} // namespace platform
