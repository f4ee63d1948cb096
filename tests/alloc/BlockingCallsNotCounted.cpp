// Where the lock and I/O functions are not replaced (sanitizer runtimes own them), nothing is counted.
#include "BlockingCallCounter.h"

namespace blockingcalls
{

bool counts()
{
    return false;
}

Scope::Scope() = default;
Scope::~Scope() = default;

CountedLibrary::CountedLibrary(HMODULE) {}
CountedLibrary::~CountedLibrary() = default;

Tally tally()
{
    return {};
}

} // namespace blockingcalls
