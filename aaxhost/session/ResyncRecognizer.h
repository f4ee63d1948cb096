// Tells when the plug-in resynchronised the host to its core's values, from the set-value requests
// the host's automation delegate receives. A resynchronisation is the plug-in pushing every core
// value on the host's main thread, in index order: a request for "0", then "1", … up to the last
// parameter, with the core's own echoes and linked reports between. A core's reports from another
// thread, however often and for whichever parameter, are no resynchronisation.
#pragma once

#include "host/AutomationDelegate.h"

#include <thread>

namespace aaxtool
{

class ResyncRecognizer
{
public:
    // The calls it is given come from the thread that makes it, or are not taken.
    ResyncRecognizer();

    // The core parameters a resynchronisation covers; none are recognised before this is known.
    void setParameterCount(int count);
    void take(const aaxhost::AutomationCall& call);
    int resyncs() const { return seen; }

private:
    const std::thread::id mainThread;
    int count = 0;
    int next = 0; // the index a request must name to go on
    int seen = 0;
};

} // namespace aaxtool
