// Where the C allocation functions cannot be replaced (Windows, sanitizer builds whose runtime
// owns them), only operator new is counted.
#include "AllocationCounter.h"

namespace alloccount
{
bool countsMalloc()
{
    return false;
}
} // namespace alloccount
