// The host's main thread dispatching what is due: the module's own message pump where it exports
// one (Linux), and the platform's message queue (Windows).
#pragma once

namespace aaxhost
{
class Host;
}

void pumpHostMainThread(aaxhost::Host& host);
