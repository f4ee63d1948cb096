// Windows: a counted library's imports of the kernel's lock, wait, sleep, yield and file
// functions, and of the C runtime's lock and I/O functions, are redirected to counting versions
// that forward to the originals. Only the library's own imports are redirected, so every call
// counted comes from outside this program.
//
// What this cannot see: code inside the library that never goes through an import. The module's
// std::mutex is winpthreads, linked in statically: an uncontended pthread_mutex_lock is an atomic
// exchange in the module's own code and calls nothing, so such a lock is not counted; only a
// contended one is, as the WaitForSingleObject it blocks in. The callback lock, a JUCE
// CriticalSection, is the kernel's critical section and is counted on every entry.
#include "BlockingCallCounter.h"
#include "ImportRedirection.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{

// Scopes open on this thread. Being thread-local, it leaves out calls that the library makes on
// its other threads.
thread_local int depth = 0;
// Accumulates over all scopes of the thread, so a single stretch is measured as the difference of
// two tallies.
thread_local blockingcalls::Tally counted;
// Addresses used only for comparison and never dereferenced, so a lock destroyed in the meantime
// does no harm here.
thread_local const void* seenLocks[16];

// Counts every taking, and separately each lock not met before: taking A, B and then A again gives
// three locks and two distinct ones. No caller address is needed, because only redirected imports
// lead here.
void noteLock(const void* lock)
{
    if (depth == 0)
        return;
    ++counted.locks;
    for (std::size_t i = 0; i < counted.distinctLocks && i < 16; ++i)
        if (seenLocks[i] == lock)
            return;
    // The array keeps the first 16 locks. Beyond them the number still rises but no address is
    // stored, so a value above 16 says only that there were more than 16 takings of new or
    // unremembered locks.
    if (counted.distinctLocks < 16)
        seenLocks[counted.distinctLocks] = lock;
    ++counted.distinctLocks;
}

void noteOther()
{
    if (depth > 0)
        ++counted.otherCalls;
}

// Finds a function by name in a library that is already loaded; GetModuleHandleA neither loads it
// nor adds a reference. A missing name gives a null pointer, so its counting version must be
// reached only where the function exists.
template <typename Function> Function original(const char* library, const char* name)
{
    // The step through a plain function pointer type keeps the compiler from warning about a cast
    // between unlike signatures.
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA(library), name)));
}

// The kernel's, resolved before any library is redirected. Some appeared after Windows 7 and are
// looked up by name only; a library that imports them runs where they exist.
using WaitOnAddressFunction = BOOL(WINAPI*)(volatile VOID*, PVOID, SIZE_T, DWORD);
// Taking the type from the declaration keeps the parameters and the calling convention equal to
// the system's.
const auto realEnterCriticalSection =
    original<decltype(&EnterCriticalSection)>("kernel32.dll", "EnterCriticalSection");
const auto realTryEnterCriticalSection =
    original<decltype(&TryEnterCriticalSection)>("kernel32.dll", "TryEnterCriticalSection");
const auto realAcquireSRWLockExclusive =
    original<decltype(&AcquireSRWLockExclusive)>("kernel32.dll", "AcquireSRWLockExclusive");
const auto realAcquireSRWLockShared =
    original<decltype(&AcquireSRWLockShared)>("kernel32.dll", "AcquireSRWLockShared");
// The signature is written out for this and the shared form, so neither depends on a declaration
// in the Windows headers.
const auto realTryAcquireSRWLockExclusive =
    original<BOOLEAN(WINAPI*)(PSRWLOCK)>("kernel32.dll", "TryAcquireSRWLockExclusive");
const auto realTryAcquireSRWLockShared =
    original<BOOLEAN(WINAPI*)(PSRWLOCK)>("kernel32.dll", "TryAcquireSRWLockShared");
const auto realWaitForSingleObject =
    original<decltype(&WaitForSingleObject)>("kernel32.dll", "WaitForSingleObject");
const auto realWaitForSingleObjectEx =
    original<decltype(&WaitForSingleObjectEx)>("kernel32.dll", "WaitForSingleObjectEx");
const auto realWaitForMultipleObjects =
    original<decltype(&WaitForMultipleObjects)>("kernel32.dll", "WaitForMultipleObjects");
const auto realWaitForMultipleObjectsEx =
    original<decltype(&WaitForMultipleObjectsEx)>("kernel32.dll", "WaitForMultipleObjectsEx");
const auto realSignalObjectAndWait =
    original<decltype(&SignalObjectAndWait)>("kernel32.dll", "SignalObjectAndWait");
const auto realSleepConditionVariableCS =
    original<decltype(&SleepConditionVariableCS)>("kernel32.dll", "SleepConditionVariableCS");
const auto realSleepConditionVariableSRW =
    original<decltype(&SleepConditionVariableSRW)>("kernel32.dll", "SleepConditionVariableSRW");
// Looked up in the library that implements it, while importing libraries name the API set in the
// table below; both lead to the same function.
const auto realWaitOnAddress = original<WaitOnAddressFunction>("kernelbase.dll", "WaitOnAddress");
const auto realSleep = original<decltype(&Sleep)>("kernel32.dll", "Sleep");
const auto realSleepEx = original<decltype(&SleepEx)>("kernel32.dll", "SleepEx");
const auto realSwitchToThread = original<decltype(&SwitchToThread)>("kernel32.dll", "SwitchToThread");
const auto realCreateFileA = original<decltype(&CreateFileA)>("kernel32.dll", "CreateFileA");
const auto realCreateFileW = original<decltype(&CreateFileW)>("kernel32.dll", "CreateFileW");
const auto realReadFile = original<decltype(&ReadFile)>("kernel32.dll", "ReadFile");
const auto realWriteFile = original<decltype(&WriteFile)>("kernel32.dll", "WriteFile");
const auto realFlushFileBuffers = original<decltype(&FlushFileBuffers)>("kernel32.dll", "FlushFileBuffers");
const auto realDeviceIoControl = original<decltype(&DeviceIoControl)>("kernel32.dll", "DeviceIoControl");
const auto realOutputDebugStringA =
    original<decltype(&OutputDebugStringA)>("kernel32.dll", "OutputDebugStringA");
const auto realOutputDebugStringW =
    original<decltype(&OutputDebugStringW)>("kernel32.dll", "OutputDebugStringW");

// The C runtime's: its stream functions reach the kernel inside msvcrt.dll, where no import of
// the library is involved, so they are counted where the library calls them.
const auto realCrtLock = original<void(__cdecl*)(int)>("msvcrt.dll", "_lock");
const auto realCrtRead = original<int(__cdecl*)(int, void*, unsigned)>("msvcrt.dll", "_read");
const auto realCrtWrite = original<int(__cdecl*)(int, const void*, unsigned)>("msvcrt.dll", "_write");
const auto realFopen = original<FILE*(__cdecl*)(const char*, const char*)>("msvcrt.dll", "fopen");
const auto realWfopen = original<FILE*(__cdecl*)(const wchar_t*, const wchar_t*)>("msvcrt.dll", "_wfopen");
const auto realFread =
    original<std::size_t(__cdecl*)(void*, std::size_t, std::size_t, FILE*)>("msvcrt.dll", "fread");
const auto realFwrite =
    original<std::size_t(__cdecl*)(const void*, std::size_t, std::size_t, FILE*)>("msvcrt.dll", "fwrite");
const auto realFflush = original<int(__cdecl*)(FILE*)>("msvcrt.dll", "fflush");
const auto realFputs = original<int(__cdecl*)(const char*, FILE*)>("msvcrt.dll", "fputs");
const auto realFputc = original<int(__cdecl*)(int, FILE*)>("msvcrt.dll", "fputc");
const auto realPutc = original<int(__cdecl*)(int, FILE*)>("msvcrt.dll", "putc");
// The va_list forms also serve countedFprintf and countedPrintf, which is why no plain fprintf or
// printf is looked up.
const auto realVfprintf = original<int(__cdecl*)(FILE*, const char*, va_list)>("msvcrt.dll", "vfprintf");
const auto realVprintf = original<int(__cdecl*)(const char*, va_list)>("msvcrt.dll", "vprintf");

// The pattern of all counting versions: note the call first, then forward the arguments unchanged.
// Noting first means that a call which blocks for long is already counted. The calling convention
// must be that of the replaced function, since the library calls through its import without
// knowing of the change.
void WINAPI countedEnterCriticalSection(LPCRITICAL_SECTION section)
{
    noteLock(section);
    realEnterCriticalSection(section);
}
// A try counts whether or not it gets the section, and the caller receives the real answer.
BOOL WINAPI countedTryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    noteLock(section);
    return realTryEnterCriticalSection(section);
}
void WINAPI countedAcquireSRWLockExclusive(PSRWLOCK lock)
{
    noteLock(lock);
    realAcquireSRWLockExclusive(lock);
}
// Shared and exclusive takings of one lock have the same address, so they add two to the locks but
// one to the distinct locks.
void WINAPI countedAcquireSRWLockShared(PSRWLOCK lock)
{
    noteLock(lock);
    realAcquireSRWLockShared(lock);
}
// Does not wait, but is counted with the locks as the other try functions are.
BOOLEAN WINAPI countedTryAcquireSRWLockExclusive(PSRWLOCK lock)
{
    noteLock(lock);
    return realTryAcquireSRWLockExclusive(lock);
}
BOOLEAN WINAPI countedTryAcquireSRWLockShared(PSRWLOCK lock)
{
    noteLock(lock);
    return realTryAcquireSRWLockShared(lock);
}
// Lock 0 becomes the key 1 and lock 7 the key 8. Such small values cannot meet the address of a
// real lock object, because Windows maps nothing in the lowest 64 KB.
void __cdecl countedCrtLock(int number)
{
    // The runtime's locks are numbered; a number stands for its lock (0 is a valid one).
    noteLock(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(number) + 1));
    realCrtLock(number);
}
// A timeout of zero only polls the object, and is counted like a real wait.
DWORD WINAPI countedWaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    noteOther();
    return realWaitForSingleObject(object, milliseconds);
}
DWORD WINAPI countedWaitForSingleObjectEx(HANDLE object, DWORD milliseconds, BOOL alertable)
{
    noteOther();
    return realWaitForSingleObjectEx(object, milliseconds, alertable);
}
// One call is one count, however many objects it waits for.
DWORD WINAPI countedWaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL all, DWORD milliseconds)
{
    noteOther();
    return realWaitForMultipleObjects(count, objects, all, milliseconds);
}
DWORD WINAPI countedWaitForMultipleObjectsEx(DWORD count, const HANDLE* objects, BOOL all, DWORD milliseconds,
                                             BOOL alertable)
{
    noteOther();
    return realWaitForMultipleObjectsEx(count, objects, all, milliseconds, alertable);
}
// Signals one object and waits for another in a single call, so it adds one and not two.
DWORD WINAPI countedSignalObjectAndWait(HANDLE signal, HANDLE object, DWORD milliseconds, BOOL alertable)
{
    noteOther();
    return realSignalObjectAndWait(signal, object, milliseconds, alertable);
}
// The section is released and taken again inside the system, not through the library's import, so
// this adds one other call and no lock.
BOOL WINAPI countedSleepConditionVariableCS(PCONDITION_VARIABLE condition, PCRITICAL_SECTION section,
                                            DWORD milliseconds)
{
    noteOther();
    return realSleepConditionVariableCS(condition, section, milliseconds);
}
// As with the critical section, taking the lock again after the wait is not seen as a lock.
BOOL WINAPI countedSleepConditionVariableSRW(PCONDITION_VARIABLE condition, PSRWLOCK lock, DWORD milliseconds,
                                             ULONG flags)
{
    noteOther();
    return realSleepConditionVariableSRW(condition, lock, milliseconds, flags);
}
// Only a library that imports this function gets here, and such a library loads only where the
// function exists; the pointer is then not null.
BOOL WINAPI countedWaitOnAddress(volatile VOID* address, PVOID compare, SIZE_T size, DWORD milliseconds)
{
    noteOther();
    return realWaitOnAddress(address, compare, size, milliseconds);
}
// Sleep(0), which merely gives up the time slice, counts too.
void WINAPI countedSleep(DWORD milliseconds)
{
    noteOther();
    realSleep(milliseconds);
}
DWORD WINAPI countedSleepEx(DWORD milliseconds, BOOL alertable)
{
    noteOther();
    return realSleepEx(milliseconds, alertable);
}
// Counted even when no other thread was ready to run and the real function returns FALSE.
BOOL WINAPI countedSwitchToThread()
{
    noteOther();
    return realSwitchToThread();
}
// Opening can wait for the disk just as reading can, so it is counted, also when it fails.
HANDLE WINAPI countedCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE templateFile)
{
    noteOther();
    return realCreateFileA(name, access, share, security, disposition, flags, templateFile);
}
HANDLE WINAPI countedCreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE templateFile)
{
    noteOther();
    return realCreateFileW(name, access, share, security, disposition, flags, templateFile);
}
// An overlapped read may return before the data is there, yet it still enters the kernel and
// counts.
BOOL WINAPI countedReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped)
{
    noteOther();
    return realReadFile(file, buffer, size, read, overlapped);
}
BOOL WINAPI countedWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written,
                             LPOVERLAPPED overlapped)
{
    noteOther();
    return realWriteFile(file, buffer, size, written, overlapped);
}
BOOL WINAPI countedFlushFileBuffers(HANDLE file)
{
    noteOther();
    return realFlushFileBuffers(file);
}
// Covers requests sent straight to a driver, which would pass by the read and write functions.
BOOL WINAPI countedDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                   DWORD outSize, LPDWORD returned, LPOVERLAPPED overlapped)
{
    noteOther();
    return realDeviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
}
// Debug output is counted as well, since a trace message left in the audio path can stall it while
// a debugger takes the text.
void WINAPI countedOutputDebugStringA(LPCSTR text)
{
    noteOther();
    realOutputDebugStringA(text);
}
void WINAPI countedOutputDebugStringW(LPCWSTR text)
{
    noteOther();
    realOutputDebugStringW(text);
}
// The runtime goes on to call the kernel through its own imports, which this library's redirection
// leaves alone, so the read is counted once.
int __cdecl countedCrtRead(int fd, void* buffer, unsigned count)
{
    noteOther();
    return realCrtRead(fd, buffer, count);
}
int __cdecl countedCrtWrite(int fd, const void* buffer, unsigned count)
{
    noteOther();
    return realCrtWrite(fd, buffer, count);
}
FILE* __cdecl countedFopen(const char* name, const char* mode)
{
    noteOther();
    return realFopen(name, mode);
}
FILE* __cdecl countedWfopen(const wchar_t* name, const wchar_t* mode)
{
    noteOther();
    return realWfopen(name, mode);
}
// Counted per call, even when the data comes from the stream's buffer and the kernel is not
// entered.
std::size_t __cdecl countedFread(void* buffer, std::size_t size, std::size_t count, FILE* stream)
{
    noteOther();
    return realFread(buffer, size, count, stream);
}
// A small write may only fill the stream's buffer; it is counted all the same, because the caller
// cannot tell which write will flush it.
std::size_t __cdecl countedFwrite(const void* buffer, std::size_t size, std::size_t count, FILE* stream)
{
    noteOther();
    return realFwrite(buffer, size, count, stream);
}
int __cdecl countedFflush(FILE* stream)
{
    noteOther();
    return realFflush(stream);
}
int __cdecl countedFputs(const char* text, FILE* stream)
{
    noteOther();
    return realFputs(text, stream);
}
// Each character is a call of its own: a loop that writes ten characters this way adds ten.
int __cdecl countedFputc(int character, FILE* stream)
{
    noteOther();
    return realFputc(character, stream);
}
int __cdecl countedPutc(int character, FILE* stream)
{
    noteOther();
    return realPutc(character, stream);
}
// The list belongs to the caller, who started it and has to end it; it is only passed on here.
int __cdecl countedVfprintf(FILE* stream, const char* format, va_list arguments)
{
    noteOther();
    return realVfprintf(stream, format, arguments);
}
// Variable arguments cannot be handed on to another function with an ellipsis, so they are
// gathered in a va_list for the real vfprintf. Calling that pointer directly, and not
// countedVfprintf, keeps the count at one.
int __cdecl countedFprintf(FILE* stream, const char* format, ...)
{
    noteOther();
    va_list arguments;
    va_start(arguments, format);
    const int written = realVfprintf(stream, format, arguments);
    // The list has to be ended before the function returns, so the result is held in a variable
    // until then.
    va_end(arguments);
    return written;
}
// Works like countedFprintf, with the real vprintf writing to the standard output.
int __cdecl countedPrintf(const char* format, ...)
{
    noteOther();
    va_list arguments;
    va_start(arguments, format);
    const int written = realVprintf(format, arguments);
    va_end(arguments);
    return written;
}

// Turns replacements of unlike signatures into the one pointer type the table holds. The compiler
// can no longer check them after this, so a wrong pairing in the table would show only when the
// library makes the call.
template <typename Function> void* address(Function function)
{
    return reinterpret_cast<void*>(function);
}

// The list of imports to redirect, each with the library it is imported from, its name and its
// replacement. A function is counted only if it stands here: a new one needs its real pointer, its
// counting version and an entry, and without the entry its calls go by unseen.
const std::vector<RedirectedImport>& blockingImports()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for every CountedLibrary.
    static const std::vector<RedirectedImport> imports = {
        {"kernel32.dll", "EnterCriticalSection", address(&countedEnterCriticalSection)},
        {"kernel32.dll", "TryEnterCriticalSection", address(&countedTryEnterCriticalSection)},
        {"kernel32.dll", "AcquireSRWLockExclusive", address(&countedAcquireSRWLockExclusive)},
        {"kernel32.dll", "AcquireSRWLockShared", address(&countedAcquireSRWLockShared)},
        {"kernel32.dll", "TryAcquireSRWLockExclusive", address(&countedTryAcquireSRWLockExclusive)},
        {"kernel32.dll", "TryAcquireSRWLockShared", address(&countedTryAcquireSRWLockShared)},
        {"msvcrt.dll", "_lock", address(&countedCrtLock)},
        {"kernel32.dll", "WaitForSingleObject", address(&countedWaitForSingleObject)},
        {"kernel32.dll", "WaitForSingleObjectEx", address(&countedWaitForSingleObjectEx)},
        {"kernel32.dll", "WaitForMultipleObjects", address(&countedWaitForMultipleObjects)},
        {"kernel32.dll", "WaitForMultipleObjectsEx", address(&countedWaitForMultipleObjectsEx)},
        {"kernel32.dll", "SignalObjectAndWait", address(&countedSignalObjectAndWait)},
        {"kernel32.dll", "SleepConditionVariableCS", address(&countedSleepConditionVariableCS)},
        {"kernel32.dll", "SleepConditionVariableSRW", address(&countedSleepConditionVariableSRW)},
        {"api-ms-win-core-synch-l1-2-0.dll", "WaitOnAddress", address(&countedWaitOnAddress)},
        {"kernel32.dll", "Sleep", address(&countedSleep)},
        {"kernel32.dll", "SleepEx", address(&countedSleepEx)},
        {"kernel32.dll", "SwitchToThread", address(&countedSwitchToThread)},
        {"kernel32.dll", "CreateFileA", address(&countedCreateFileA)},
        {"kernel32.dll", "CreateFileW", address(&countedCreateFileW)},
        {"kernel32.dll", "ReadFile", address(&countedReadFile)},
        {"kernel32.dll", "WriteFile", address(&countedWriteFile)},
        {"kernel32.dll", "FlushFileBuffers", address(&countedFlushFileBuffers)},
        {"kernel32.dll", "DeviceIoControl", address(&countedDeviceIoControl)},
        {"kernel32.dll", "OutputDebugStringA", address(&countedOutputDebugStringA)},
        {"kernel32.dll", "OutputDebugStringW", address(&countedOutputDebugStringW)},
        {"msvcrt.dll", "_read", address(&countedCrtRead)},
        {"msvcrt.dll", "_write", address(&countedCrtWrite)},
        {"msvcrt.dll", "fopen", address(&countedFopen)},
        {"msvcrt.dll", "_wfopen", address(&countedWfopen)},
        {"msvcrt.dll", "fread", address(&countedFread)},
        {"msvcrt.dll", "fwrite", address(&countedFwrite)},
        {"msvcrt.dll", "fflush", address(&countedFflush)},
        {"msvcrt.dll", "fputs", address(&countedFputs)},
        {"msvcrt.dll", "fputc", address(&countedFputc)},
        {"msvcrt.dll", "putc", address(&countedPutc)},
        {"msvcrt.dll", "vfprintf", address(&countedVfprintf)},
        {"msvcrt.dll", "fprintf", address(&countedFprintf)},
        {"msvcrt.dll", "printf", address(&countedPrintf)},
    };
    return imports;
}

} // namespace

namespace blockingcalls
{

bool counts()
{
    // With true, a count of zero means that no replaced function was called, not that counting is
    // unavailable.
    return true;
}

Scope::Scope()
{
    // Scopes may nest; counting stops when the outermost one ends. The tally is left as it is, so
    // a caller takes it before and after the stretch of interest.
    ++depth;
}

Scope::~Scope()
{
    --depth;
}

// Redirecting alone counts nothing: a Scope must be open on the calling thread too. The shared
// pointer remembers how to destroy an ImportRedirection although its type is void, so the header
// need not know that class.
CountedLibrary::CountedLibrary(HMODULE library)
    : redirection(std::make_shared<ImportRedirection>(library, blockingImports()))
{
}

// Releasing the pointer ends the redirection; the tallies stay.
CountedLibrary::~CountedLibrary() = default;

Tally tally()
{
    // A copy of this thread's numbers, so later calls do not change a tally already taken, and
    // another thread asking gets its own.
    return counted;
}

} // namespace blockingcalls
