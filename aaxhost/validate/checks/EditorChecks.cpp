/*
 * Opens the core's editor in a real window and takes it through a short life: opening, idling, a
 * change of the host window's size, closing. A failed step ends the check through check(); the
 * findings that only warn are weighed after the editor has closed.
 */
#include "aaxhost/validate/checks/EditorChecks.h"

#include "aaxhost/session/PluginSession.h"
#include "aaxhost/system/EditorWindow.h"
#include "aaxhost/validate/checks/CheckSupport.h"

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

namespace aaxtool
{

CheckResult editorCheck(const CheckContext& context)
{
    if (const auto skipped = editorSkipped(context, "the core has no editor"))
        return *skipped;
    const auto window = checkWindow();
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    openEditorIn(instance, *window);
    const AAX_Point opening = instance.editor()->openingSize();
    std::ostringstream detail;
    detail << opening.horz << "x" << opening.vert;
    // Written as a negation so that a NaN side, for which each comparison is false, fails too.
    if (!(opening.horz >= 1.0f && opening.vert >= 1.0f))
        return fail("the editor reports a size of " + detail.str() + ", which no window can have");
    detail.str("");
    detail << "opened at " << opening.horz << "x" << opening.vert;
    const int width = windowSide(opening.horz), height = windowSide(opening.vert);
    window->resize(width, height);
    // Twenty turns with 10 ms pauses, at least 200 ms in all. The window changes size at the end
    // of the eleventh turn, which leaves nine turns in which the editor idles in the changed
    // window.
    for (int idle = 0; idle < 20; ++idle)
    {
        window->processEvents();
        check(instance.editor()->timerWakeup(), "the editor's idle failed");
        session.pump();
        if (idle == 10)
            window->resize(width + 40, height + 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    AAX_Point size{};
    check(instance.editor()->viewSize(size), "the editor's size request failed");
    check(instance.closeEditor(), "cannot close the editor");
    detail << ", idled, host window resized, closed";
    // The window got the sides from windowSide, so a difference here means the editor was not
    // shown at the size it asked for.
    if (width != opening.horz || height != opening.vert)
        return warn(detail.str() + "; larger than the tool makes a window (at most " +
                    std::to_string(kMaxWindowSide) + " a side): shown at " + std::to_string(width) + "x" +
                    std::to_string(height));
    const std::string otherErrors = window->otherConnectionErrors();
    if (!otherErrors.empty())
        return warn(detail.str() + "; " + otherErrors);
    return pass(detail.str());
}

} // namespace aaxtool
