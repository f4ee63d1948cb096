/*
 * Clamps before casting, since converting NaN or an oversized double to int is undefined.
 */
#include "aaxhost/system/EditorWindow.h"

namespace aaxtool
{

int windowSide(double side)
{
    if (!(side >= 1.0))
        return 1;
    return side >= kMaxWindowSide ? kMaxWindowSide : static_cast<int>(side);
}

} // namespace aaxtool
