/*
 * Blocks SIGINT, SIGTERM and SIGHUP in the constructing thread and puts that thread's earlier mask
 * back at destruction, so both must run on one thread and nested holds must end in reverse order.
 */
#include "aaxhost/system/InterruptionsHeld.h"

#include <csignal>
#include <initializer_list>
#include <pthread.h>

namespace aaxtool
{

struct InterruptionsHeld::Mask
{
    sigset_t signals{};
};

InterruptionsHeld::InterruptionsHeld() : previous(std::make_unique<Mask>())
{
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous->signals);
}

InterruptionsHeld::~InterruptionsHeld()
{
    pthread_sigmask(SIG_SETMASK, &previous->signals, nullptr);
}

} // namespace aaxtool
