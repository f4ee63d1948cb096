/*
 * Hands out std::tmpfile()'s stream, which the caller has to close.
 */
#include "aaxhost/system/TemporaryStream.h"

namespace aaxtool
{

std::FILE* temporaryStream()
{
    return std::tmpfile();
}

} // namespace aaxtool
