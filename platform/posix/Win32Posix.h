// The Win32 subset the system uses, implemented on POSIX (dlopen, pthreads). Names, arguments,
// results and GetLastError codes follow Win32; docs/platform.md lists where this layer differs.
#pragma once

#include <cstdint>

using BOOL = int;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HMODULE = struct PosixModule*;
using HINSTANCE = HMODULE;
using HANDLE = void*;
using HWND = struct PosixWindow*;
using FARPROC = std::intptr_t (*)();
using LPSECURITY_ATTRIBUTES = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1;
// Without this flag a successful lookup adds a reference, which the caller gives back with
// FreeLibrary.
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
// The name argument is then any address inside the module, cast to LPCSTR, and is not read as
// text.
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

constexpr UINT MB_OK = 0x0;
constexpr int IDOK = 1;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x0;
constexpr DWORD WAIT_TIMEOUT = 0x102;
// Shares its bits with INFINITE, but this one is a result and INFINITE an argument.
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// The error codes this layer sets (the Win32 values of the same meaning).
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_NOT_OWNER = 288;

BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleNameOrAddress, HMODULE* module);
// Returns the length without the NUL, size itself when the path was cut, or 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
BOOL SetDllDirectoryA(LPCSTR pathName);
DWORD GetDllDirectoryA(DWORD bufferLength, LPSTR buffer);
HMODULE LoadLibraryA(LPCSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
// Read it right after a call reports failure: several functions leave the old code in place when
// they succeed.
DWORD GetLastError();
void SetLastError(DWORD errorCode);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
// Each WAIT_OBJECT_0 must be matched by one ReleaseMutex on the same thread, nested waits
// included; after WAIT_TIMEOUT there is nothing to release.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL ReleaseMutex(HANDLE mutex);
BOOL CloseHandle(HANDLE handle);
DWORD GetCurrentThreadId();
