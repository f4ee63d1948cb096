// The Win32 functions the system relies on, checked for the behaviour it relies on. The same
// tests run against the system's own functions on Windows.
#include "platform/PlatformTesting.h"
#include "platform/Win32.h"
#include "support/ProgramPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

// The variants share one file name and differ by folder, so a test picks a core by folder name
// alone.
std::string coreVariant(const std::string& name)
{
    return testpaths::testCoresFolder() + testpaths::separator() + name + testpaths::separator() +
           "LKH Ombrette.dll";
}

// Its body does not matter: the test needs an address that lies inside this program.
void localFunction() {}

// Restores the process's DLL directory after a test changed it.
struct DllDirectoryGuard
{
    // The DLL directory belongs to the whole process, so a change left behind would affect how
    // later tests load libraries.
    DllDirectoryGuard()
    {
        char buffer[4096] = {};
        const DWORD length = GetDllDirectoryA(sizeof(buffer), buffer);
        saved.assign(buffer, length);
    }
    // Running in the destructor restores the directory even when a failed ASSERT leaves the test
    // early.
    ~DllDirectoryGuard() { SetDllDirectoryA(saved.c_str()); }
    std::string saved;
};

} // namespace

TEST(Platform, ModuleFromAnAddressIsThisProgram)
{
    HMODULE self = nullptr;
    // The first flag makes the second argument an address instead of a module name. The second
    // leaves the reference count alone, so no FreeLibrary is owed for this handle.
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCSTR>(&localFunction), &self));
    ASSERT_NE(self, nullptr);
    char path[4096] = {};
    const DWORD length = GetModuleFileNameA(self, path, sizeof(path));
    EXPECT_EQ(std::string(path, length), testpaths::programPath());
}

TEST(Platform, ModuleFromAnAddressInsideALoadedLibrary)
{
    const std::string corePath = coreVariant("main");
    HMODULE core = LoadLibraryA(corePath.c_str());
    ASSERT_NE(core, nullptr);
    const FARPROC entry = GetProcAddress(core, "main");
    ASSERT_NE(entry, nullptr);
    HMODULE found = nullptr;
    // The entry's address must lead to the library that contains it, not to the program that makes
    // the call.
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCSTR>(entry), &found));
    EXPECT_EQ(found, core);
    char path[4096] = {};
    const DWORD length = GetModuleFileNameA(found, path, sizeof(path));
    EXPECT_EQ(std::string(path, length), corePath);
    // One release balances the one LoadLibraryA, because the lookup above added no reference. It
    // comes last, as the handle is used until then.
    EXPECT_TRUE(FreeLibrary(core));
}

TEST(Platform, ModuleFileNameIsCutToTheBuffer)
{
    // A full buffer and ERROR_INSUFFICIENT_BUFFER tell the caller the path was cut (older
    // Windows versions leave the last byte unterminated, so only the bytes before it count).
    char small[8];
    // A null module means the program's own file. The result is the buffer size, 8, and not the
    // length that would have been needed.
    const DWORD length = GetModuleFileNameA(nullptr, small, sizeof(small));
    EXPECT_EQ(length, sizeof(small));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Seven characters are compared, leaving out the eighth byte, which may be a NUL or a path
    // character.
    EXPECT_EQ(std::string(small, sizeof(small) - 1), testpaths::programPath().substr(0, sizeof(small) - 1));
}

TEST(Platform, RelativePathsResolveThroughTheDllDirectory)
{
    // The guard must be made before the first SetDllDirectoryA, or it would save the test's own
    // setting.
    DllDirectoryGuard guard;
    const std::string relative = std::string("main") + testpaths::separator() + "LKH Ombrette.dll";

    ASSERT_TRUE(SetDllDirectoryA(""));
    // The load has to fail first; otherwise the later success would not prove that the folder set
    // in between was used.
    EXPECT_EQ(LoadLibraryA(relative.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    ASSERT_TRUE(SetDllDirectoryA(testpaths::testCoresFolder().c_str()));
    char buffer[4096] = {};
    // The call fills buffer while the arguments are evaluated, before the string copies from it.
    EXPECT_EQ(std::string(buffer, GetDllDirectoryA(sizeof(buffer), buffer)), testpaths::testCoresFolder());
    HMODULE core = LoadLibraryA(relative.c_str());
    ASSERT_NE(core, nullptr);
    // The full path names the file already loaded, so this adds a reference to the same handle.
    // Two loads then need the two releases below.
    HMODULE same = LoadLibraryA(coreVariant("main").c_str());
    EXPECT_EQ(core, same) << "one copy of a library per process";
    EXPECT_TRUE(FreeLibrary(same));
    EXPECT_TRUE(FreeLibrary(core));
}

TEST(Platform, LibraryFailuresSetTheirCodes)
{
    EXPECT_EQ(
        LoadLibraryA((testpaths::programFolder() + testpaths::separator() + "no such core.dll").c_str()),
        nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    // This variant loads but exports no main, which separates a missing function from a missing
    // file.
    HMODULE core = LoadLibraryA(coreVariant("none").c_str());
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(GetProcAddress(core, "main"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // Finding another export shows that the lookup works on this library and that only the name
    // main is absent.
    EXPECT_NE(GetProcAddress(core, "testCoreControl"), nullptr);
    EXPECT_TRUE(FreeLibrary(core));

    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(Platform, LastErrorBelongsToEachThread)
{
    // Each thread sets its own code while the other holds a different one; only atomics run
    // between a failing call and the read, since other calls may reset the code.
    std::atomic<int> stage{0};
    // It starts at a value that differs from the expected code, so a thread that stored nothing
    // would be noticed.
    DWORD seenByOtherThread = 1;
    std::thread other(
        [&]
        {
            while (stage.load() != 1)
            {
            }
            LoadLibraryA((testpaths::programFolder() + testpaths::separator() + "missing.dll").c_str());
            seenByOtherThread = GetLastError();
            stage = 2;
        });
    HMODULE none = LoadLibraryA(coreVariant("none").c_str());
    ASSERT_NE(none, nullptr);
    // This thread now holds ERROR_PROC_NOT_FOUND. Stage 1 lets the other thread fail with
    // ERROR_MOD_NOT_FOUND, and stage 2 lets this one read. A code shared by the process would show
    // the other thread's failure here.
    GetProcAddress(none, "main");
    stage = 1;
    while (stage.load() != 2)
    {
    }
    // The code is read before join and FreeLibrary, since either may change it.
    const DWORD seenHere = GetLastError();
    other.join();
    FreeLibrary(none);
    EXPECT_EQ(seenByOtherThread, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(seenHere, static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
}

TEST(Platform, MutexIsOwnedByOneThreadAtATime)
{
    // FALSE creates the mutex without an owner, so the first wait is what acquires it.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "the owner may wait again";

    DWORD otherThreadId = 0;
    DWORD whileOwned = 0;
    std::thread(
        [&]
        {
            otherThreadId = GetCurrentThreadId();
            // A timeout of 0 polls once and returns; an endless wait would hang, because the main
            // thread holds the mutex until this one is joined.
            whileOwned = WaitForSingleObject(mutex, 0);
            EXPECT_FALSE(ReleaseMutex(mutex)) << "only the owner releases";
        })
        .join();
    EXPECT_EQ(whileOwned, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_NE(otherThreadId, 0u);
    EXPECT_NE(otherThreadId, GetCurrentThreadId());

    // The owner waited twice, so it has to release twice. After a single release the mutex would
    // still be held, and the endless wait in the next thread would not return.
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    DWORD afterRelease = 0;
    std::thread(
        [&]
        {
            afterRelease = WaitForSingleObject(mutex, INFINITE);
            ReleaseMutex(mutex);
        })
        .join();
    EXPECT_EQ(afterRelease, static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST(Platform, MutexSerialisesThreads)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    int counter = 0; // guarded by the mutex only
    std::atomic<bool> overlap{false};
    std::atomic<int> inside{0};
    // fetch_add returns the count before the increment, so anything but 0 means that the other
    // thread is inside as well. The plain counter is a second check: two threads of 2000 rounds
    // must give 4000, and a lost increment would give less.
    auto work = [&]
    {
        for (int i = 0; i < 2000; ++i)
        {
            WaitForSingleObject(mutex, INFINITE);
            if (inside.fetch_add(1) != 0)
                overlap = true;
            ++counter;
            inside.fetch_sub(1);
            ReleaseMutex(mutex);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_FALSE(overlap);
    EXPECT_EQ(counter, 4000);
    CloseHandle(mutex);
}

TEST(Platform, MessageBoxesAreRecorded)
{
    // Where boxes are real modal dialogs, the test watcher reads and dismisses them.
    platform::takeMessageBoxes();
    EXPECT_EQ(MessageBoxA(nullptr, "first", "", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "caption", MB_OK), IDOK);
    // Taking the boxes also empties the record. The call at the start therefore drops leftovers
    // from earlier code, and the last call finds nothing.
    const auto boxes = platform::takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "first");
    EXPECT_EQ(boxes[1].caption, "caption");
    EXPECT_TRUE(platform::takeMessageBoxes().empty());
}
