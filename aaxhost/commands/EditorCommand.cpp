// aaxhost editor: the plug-in's editor in a native window, woken as a host's idle wakes it.
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Command.h"
#include "aaxhost/commands/CommandOptions.h"
#include "aaxhost/files/OutputFile.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/system/EditorWindow.h"
#include "aaxhost/system/Interruption.h"
#include "core_host/VstRecords.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

namespace aaxtool
{
namespace
{

// The options parser fills these fields through references that EditorCommand hands it, and
// runEditor only reads them.
struct EditorOptions
{
    PluginChoice plugin;
    std::string screenshot;
    double seconds = -1.0; // negative: until the window is closed (2 s with --screenshot)
};

constexpr double kScreenshotSeconds = 2.0;
constexpr auto kIdleInterval = std::chrono::milliseconds(30);
constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 480;

// Turns a failed host status into a ToolError that reads "what: message". The throw unwinds
// runEditor, whose locals go in reverse order: the session first, then the window.
void check(const aaxhost::Status& status, const char* what)
{
    if (!status)
        throw ToolError(std::string(what) + ": " + status.message());
}

// %g drops trailing zeros and keeps fractions, so 640 and 480.5 give "640x480.5".
std::string sizeText(double width, double height)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%gx%g", width, height);
    return text;
}

// Says so when a size the editor gave is not one a window can have.
void warnUnlessFits(const AAX_Point& size, const char* what)
{
    // The editor's size is in floating point and the window's sides are integers, so a side with a
    // fraction, such as 640.5, differs from whatever windowSide returns and brings the warning.
    const int width = windowSide(size.horz), height = windowSide(size.vert);
    if (width != size.horz || height != size.vert)
        std::cerr << "aaxhost: warning: the editor " << what << " " << sizeText(size.horz, size.vert)
                  << "; the window is " << width << "x" << height << "\n";
}

int runEditor(const EditorOptions& options)
{
    // The path is checked before the window opens and the plug-in is loaded, so a wrong name costs
    // no start-up.
    if (!options.screenshot.empty())
    {
        checkExtension(options.screenshot, ".png", "screenshot");
        checkWritable(options.screenshot, "screenshot");
    }
    // A given 0 counts as a length, not as the default: the loop below then makes no pass, and the
    // editor's one wake-up is the one before a screenshot.
    const double seconds = options.seconds >= 0.0
                               ? options.seconds
                               : (options.screenshot.empty() ? INFINITY : kScreenshotSeconds);

    // The window outlives the session: an editor still open when a failure unwinds is closed
    // before its parent window goes.
    auto window = EditorWindow::open(kInitialWidth, kInitialHeight, "LKH Ombrette");
    PluginSession session(options.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    if ((session.coreFacts().flags & effFlagsHasEditor) == 0)
        throw ToolError("the core has no editor (its record does not set the editor flag): there is nothing "
                        "to show");
    // The editor gets the window's native handle as its container, so the window has to be open by
    // now.
    check(instance.openEditor(
              {aaxhost::ContainerMode::View, AAX_eViewContainer_Type_HWND, window->nativeHandle()}),
          "cannot open the plug-in's editor");
    const AAX_Point size = instance.editor()->openingSize();
    // An editor that never gives a size has drawn nothing a screenshot could show.
    bool sized = size.horz >= 1.0f && size.vert >= 1.0f;
    if (sized)
    {
        warnUnlessFits(size, "reports a size of");
        window->resize(size.horz, size.vert);
    }
    else
        std::cerr << "aaxhost: warning: the editor reports a size of " << sizeText(size.horz, size.vert)
                  << "; the window keeps " << kInitialWidth << "x" << kInitialHeight << "\n";

    std::size_t sizeRequests = 0;
    // The cap turns INFINITY into 1e9 seconds, more than 31 years, which keeps the deadline a
    // finite time.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::min(seconds, 1e9));
    // The time is tested first, so no events are processed once the deadline has passed.
    while (std::chrono::steady_clock::now() < deadline && window->processEvents())
    {
        stopIfInterrupted();
        check(instance.editor()->timerWakeup(), "the editor's idle failed");
        session.pump();
        // The editor asks for another size through the view container.
        const auto requests = instance.editor()->viewContainer()->sizeRequests();
        // The container's list grows with each request, and sizeRequests is how many were seen. If
        // one was seen and the list now holds three, the third is applied and the second skipped,
        // as only the latest size matters. Once sized is true, a later bad request does not clear
        // it.
        if (requests.size() > sizeRequests)
        {
            sizeRequests = requests.size();
            sized = sized || (requests.back().horz >= 1.0f && requests.back().vert >= 1.0f);
            warnUnlessFits(requests.back(), "asks for");
            window->resize(requests.back().horz, requests.back().vert);
        }
        // Wake-ups are at least 30 ms apart, about 33 a second at most, and the loop may overrun
        // its deadline by about one interval.
        std::this_thread::sleep_for(kIdleInterval);
    }
    if (!options.screenshot.empty())
    {
        if (!sized)
            throw ToolError("no screenshot: the editor reported no size (" + sizeText(size.horz, size.vert) +
                            ") and asked for none, so it has drawn nothing to show");
        // One more wake-up paints what the last events changed.
        check(instance.editor()->timerWakeup(), "the editor's idle failed");
        // The picture goes to the work path first; if taking it throws, neither the commit nor the
        // success line is reached.
        OutputFile shot(options.screenshot);
        window->screenshot(shot.workPath());
        shot.commit();
        std::cout << "Screenshot: " << options.screenshot << "\n";
    }
    // Closed by an explicit call so that a failure is reported as an error, and while the parent
    // window still exists.
    check(instance.closeEditor(), "cannot close the plug-in's editor");
    // Read after the close, so that errors from closing the editor are included. They only bring a
    // warning: the command still returns 0.
    const std::string otherErrors = window->otherConnectionErrors();
    if (!otherErrors.empty())
        std::cerr << "aaxhost: warning: " << otherErrors << "\n";
    return 0;
}

class EditorCommand final : public Command
{
public:
    explicit EditorCommand(CLI::App& tool)
        : Command(tool.add_subcommand("editor", "Open the plug-in's editor in a window on the X display"))
    {
        app->add_option("--screenshot", options.screenshot, "Save a screenshot of the window at the end")
            ->type_name("FILE.png");
        app->add_option("--seconds", options.seconds,
                        "Keep the window open this long (default: until closed; 2 with --screenshot)")
            ->type_name("N")
            ->check(notNegative());
        addPluginOptions(app, options.plugin);
    }
    int run() override { return runEditor(options); }

private:
    // The parser keeps references to these fields, so the command object must stay at its address
    // until parsing and the run are over.
    EditorOptions options;
};

} // namespace

std::unique_ptr<Command> editorCommand(CLI::App& tool)
{
    return std::make_unique<EditorCommand>(tool);
}

} // namespace aaxtool
