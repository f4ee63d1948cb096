/*
 * Formats a Windows exception code as hexadecimal, followed by a plain name where the switch knows
 * one, into a buffer the caller owns.
 */
#include "aaxhost/system/windows/ExceptionText.h"

#include <cstdio>

namespace aaxtool
{
namespace
{

// Returns a string literal, so there is nothing to free; null means the code has no name here and
// only its number is printed.
const char* exceptionName(DWORD code)
{
    switch (code)
    {
    case EXCEPTION_ACCESS_VIOLATION:
        return "access violation";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "illegal instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "integer division by zero";
    case EXCEPTION_STACK_OVERFLOW:
        return "stack overflow";
    case EXCEPTION_BREAKPOINT:
        return "breakpoint";
    case EXCEPTION_IN_PAGE_ERROR:
        return "in-page error";
    case EXCEPTION_PRIV_INSTRUCTION:
        return "privileged instruction";
    case 0xC0000409: // STATUS_STACK_BUFFER_OVERRUN, also the code of a fail-fast abort
        return "stack buffer overrun or fail-fast";
    case 0xC0000374: // STATUS_HEAP_CORRUPTION
        return "heap corruption";
    default:
        return nullptr;
    }
}

} // namespace

// The array reference lets sizeof(text) give the full 96 bytes; the longest name makes a text of
// 56 characters.
void describeException(DWORD code, char (&text)[kExceptionTextSize])
{
    const char* name = exceptionName(code);
    if (name != nullptr)
        std::snprintf(text, sizeof(text), "exception 0x%08lX (%s)", static_cast<unsigned long>(code), name);
    else
        std::snprintf(text, sizeof(text), "exception 0x%08lX", static_cast<unsigned long>(code));
}

} // namespace aaxtool
