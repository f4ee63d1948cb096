// Where the C allocation functions are not replaced (sanitizer builds, whose runtime owns them; on
// Windows the allocation tests, whose code is all inside the program), only operator new is counted.
#include "AllocationCounter.h"

namespace alloccount
{
bool countsMalloc()
{
    return false;
}

CountedLibrary::CountedLibrary(HMODULE) {}
CountedLibrary::~CountedLibrary() = default;
} // namespace alloccount
