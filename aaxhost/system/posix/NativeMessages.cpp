/*
 * Does nothing on POSIX: the call returns at once.
 */
#include "aaxhost/system/NativeMessages.h"

namespace aaxtool
{

void pumpNativeMessages() {}

} // namespace aaxtool
