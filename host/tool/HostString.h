// The host's fillable text, as the tool names it.
#pragma once

#include "host/HostString.h"

namespace aaxtool
{
using aaxhost::HostString;
} // namespace aaxtool
