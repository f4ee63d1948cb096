#include "../NativeMessages.h"

namespace aaxtool
{

void pumpNativeMessages() {}

} // namespace aaxtool
