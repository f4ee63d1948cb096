/*
 * Keeps effects that cannot be deleted yet in one locked list, which owns them until a later sweep
 * finds their reports drained.
 */
#include "EffectsLeftBehind.h"

#include "JuceAAX_Processor.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace AAXClasses
{

namespace
{

std::mutex& listLock()
{
    static std::mutex lock;
    return lock;
}

// Callers must hold listLock while they use the returned reference.
std::vector<JuceAAX_Processor*>& leftBehind()
{
    static std::vector<JuceAAX_Processor*> effects;
    return effects;
}

} // namespace

void keepUntilReportsLeave(JuceAAX_Processor* effect)
{
    const std::lock_guard<std::mutex> guard(listLock());
    leftBehind().push_back(effect);
}

void deleteEffectsReportsHaveLeft()
{
    std::vector<JuceAAX_Processor*> done;
    {
        const std::lock_guard<std::mutex> guard(listLock());
        auto& effects = leftBehind();
        // Moves drained effects to the back: with only B drained, A B C becomes A C B, and B is
        // cut off for deletion.
        const auto left = std::stable_partition(effects.begin(), effects.end(),
                                                [](JuceAAX_Processor* effect)
                                                { return !effect->getProcessor().coreReportsDrained(); });
        done.assign(left, effects.end());
        effects.erase(left, effects.end());
    }
    // Outside the lock: a destruction may release other objects.
    for (JuceAAX_Processor* effect : done)
        delete effect;
}

} // namespace AAXClasses
