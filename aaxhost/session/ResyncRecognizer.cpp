#include "aaxhost/session/ResyncRecognizer.h"

#include <string>

namespace aaxtool
{

ResyncRecognizer::ResyncRecognizer() : mainThread(std::this_thread::get_id()) {}

void ResyncRecognizer::setParameterCount(int count_)
{
    count = count_;
    next = 0;
}

void ResyncRecognizer::take(const aaxhost::AutomationCall& call)
{
    // The thread first: the state below belongs to the main thread alone.
    if (std::this_thread::get_id() != mainThread)
        return;
    if (count <= 0 || call.kind != aaxhost::AutomationCall::Kind::SetValueRequest)
        return;
    // Other requests between (echoes of a value just requested, the core's reports of linked
    // parameters) neither break nor advance it.
    if (call.parameterID != std::to_string(next))
        return;
    if (++next == count)
    {
        ++seen;
        next = 0;
    }
}

} // namespace aaxtool
