/*
 * Drives the plug-in in the host: loads and registers the module, creates instances, and waits
 * until the core's values have come back to the host. createInstance checks the core's record
 * before the plug-in touches it, then hooks a ResyncRecognizer to the instance's automation
 * delegate. The waits pump messages and watch that recogniser's count, with or without blocks of
 * silence in between. They look at the current instance, so one must have been created first.
 */
#include "aaxhost/session/PluginSession.h"

#include "aax_client/MessagePump.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/core/CoreReader.h"
#include "aaxhost/system/Interruption.h"
#include "aaxhost/system/NativeMessages.h"
#include "aaxhost/system/StderrCapture.h"
#include "host/HostString.h"
#include "platform/PlatformTesting.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

namespace aaxtool
{
namespace
{

void check(const aaxhost::Status& status, const std::string& what)
{
    if (!status)
        throw ToolError(what + ": " + status.message());
}

// The plug-in's message boxes. On Windows they are real modal boxes, which the platform layer of
// this process reads and closes as a user would; the stand-in the module carries elsewhere answers
// them itself and shows each as a line "[message box] text" on standard error.
std::string messageBoxes(const std::string& captured, std::string& rest)
{
    std::string boxes;
    const auto add = [&boxes](const std::string& text) { boxes += (boxes.empty() ? "" : "; ") + text; };
    // Taking the boxes also empties the platform's list, which createInstance relies on to discard
    // old ones.
    for (const auto& box : platform::takeMessageBoxes())
        add(box.text);
    const std::string marker = "[message box] ";
    std::istringstream lines(captured);
    std::string line;
    while (std::getline(lines, line))
    {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test. "[message box] No core" adds "No core"; a line with the marker further in
        // goes to the rest.
        if (line.rfind(marker, 0) == 0)
            add(line.substr(marker.size()));
        else
            rest += line + "\n";
    }
    return boxes;
}

} // namespace

const char* layoutName(Layout layout)
{
    switch (layout)
    {
    case Layout::Mono:
        return "mono";
    case Layout::MonoStereo:
        return "mono-stereo";
    case Layout::Stereo:
        return "stereo";
    }
    return "?";
}

PluginSession::PluginSession(const PluginChoice& choice) : where(std::make_unique<PluginLocation>(choice))
{
    check(pluginHost.load(where->modulePath()), "cannot load the plug-in module " + where->modulePath());
    check(pluginHost.startUp(), "the plug-in did not start up");
    check(pluginHost.registerPlugin(), "the plug-in did not register");
    // createInstance reads effects[0] without a test of its own and relies on this one.
    if (pluginHost.description() == nullptr || pluginHost.description()->effects.empty())
        throw ToolError("the plug-in described no effect");
}

PluginSession::~PluginSession()
{
    // Runs before the members are destroyed, so the recognisers the observers point to still exist
    // during shutdown.
    pluginHost.shutDown();
}

const aaxhost::CollectionRecord& PluginSession::description() const
{
    return *pluginHost.description();
}

aaxhost::Instance& PluginSession::createInstance(Layout layout, float sampleRate)
{
    aaxhost::InstanceOptions options;
    // The enum's order is the component index: Stereo is 2 and needs at least three components.
    options.component = static_cast<std::size_t>(layout);
    options.sampleRate = sampleRate;
    if (options.component >= description().effects[0].effect->components.size())
        throw ToolError(std::string("the plug-in has no ") + layoutName(layout) + " layout");

    checkCoreRecord();
    // Discards boxes left from earlier, so that those found below belong to this creation.
    platform::takeMessageBoxes();
    StderrCapture capture;
    aaxhost::Status status = pluginHost.createInstance(current, options);
    ResyncRecognizer* recognizer = nullptr;
    if (status && current->automation() != nullptr)
    {
        auto& slot = resyncs[current];
        slot = std::make_unique<ResyncRecognizer>();
        recognizer = slot.get();
        current->automation()->setRecordLimit(0);
        // The observer holds a bare pointer, so the recogniser must stay in the map for as long as
        // the instance can make requests. The map owns it through a pointer, and its address does
        // not move when further instances are added.
        current->automation()->setObserver([recognizer](const aaxhost::AutomationCall& call)
                                           { recognizer->take(call); });
    }
    if (status)
        status = current->initialize();
    // Set only after initialize(): until then the count is 0 and take() ignores every request, so
    // values sent during initialisation are not counted as a resynchronisation.
    if (status && recognizer != nullptr)
        recognizer->setParameterCount(coreParameterCount());
    std::string rest;
    // Ends the capture on success and failure alike. The status is checked only at the end, so
    // that a message box, which says more, wins over it.
    const std::string boxes = messageBoxes(capture.finish(), rest);
    if (!boxes.empty())
    {
        // The tool's own reading of the core says why; else the loader's own reason, when it gave
        // one, completes the plug-in's message.
        if (!coreLoadFault.empty())
            throw CoreRefused("the plug-in could not load its core (" + boxes + "): " + coreLoadFault);
        // The loader's text joins a one-line message: "a", newline, "b", newline becomes "a;b".
        while (!rest.empty() && rest.back() == '\n')
            rest.pop_back();
        for (auto& c : rest)
            if (c == '\n')
                c = ';';
        throw CoreRefused("the plug-in could not load its core (" + boxes + ")" +
                          (rest.empty() ? "" : ": " + rest));
    }
    // The capture held back everything on standard error, so what was no message box is passed on
    // here.
    std::fputs(rest.c_str(), stderr);
    check(status, "cannot create the plug-in instance");
    return *current;
}

// Reads the core once per session but judges it on every call: a stored coreFault refuses each
// later instance too. A core that cannot be read at all does not throw here; coreLoadFault is kept
// for createInstance, which uses it when the plug-in shows a box.
void PluginSession::checkCoreRecord()
{
    if (!coreChecked)
    {
        // Set before the attempt, so that a failed reading is not repeated for the next instance.
        coreChecked = true;
        // What loading says here, the plug-in's own load says again.
        StderrCapture quiet;
        try
        {
            const CoreReader reader(where->corePath());
            const AEffect& record = reader.record();
            // The values go by position and must keep the field order of CoreFacts. They are
            // copied because the reader ends with this block.
            facts = {record.uniqueID, record.version, record.flags, record.numPrograms};
            coreFault = reader.fault();
            quiet.finish();
        }
        catch (const ToolError& error)
        {
            // A core that does not load or gives no record: the plug-in reports that itself, and
            // this says why, with the loader's own words when it gave some.
            coreLoadFault = error.what();
            std::string said = quiet.finish();
            const std::string prefix = "LoadLibraryA: ";
            if (said.rfind(prefix, 0) == 0)
                said.erase(0, prefix.size());
            while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
                said.pop_back();
            // Only a single line is added, so the message stays on one line: "LoadLibraryA: not
            // found" appends " (not found)".
            if (!said.empty() && said.find('\n') == std::string::npos)
                coreLoadFault += " (" + said + ")";
        }
    }
    if (!coreFault.empty())
        throw CoreRefused(unusableCoreMessage(coreFault));
}

aaxhost::Instance& PluginSession::instance()
{
    if (current == nullptr)
        throw ToolError("no plug-in instance");
    return *current;
}

void PluginSession::destroyInstance(aaxhost::Instance& instance)
{
    // Another instance than the current one may be released, for createInstance replaces current
    // without destroying the earlier one.
    if (current == &instance)
        current = nullptr;
    pluginHost.destroyInstance(&instance);
    // Erased only after the host has released the instance, whose observer may call the recogniser
    // until then. Clearing both maps also keeps a later instance at the same address from
    // inheriting old counts.
    resyncs.erase(&instance);
    playedWhileWaiting.erase(&instance);
}

void PluginSession::pump()
{
    pumpNativeMessages();
    // Looked up by name in the loaded module; without that entry only the native messages are
    // pumped.
    if (auto pumpMessages =
            pluginHost.bundle().symbol<aaxclient::MessagePumpProc>(aaxclient::kMessagePumpEntryName))
        pumpMessages();
}

int PluginSession::coreParameterCount()
{
    int32_t count = 0;
    instance().effect()->GetNumberOfParameters(&count);
    // Leaves out the master bypass: 12 parameters give 11. A count of 0 or 1 gives 0, with which
    // the recogniser counts nothing.
    return count > 1 ? count - 1 : 0;
}

int PluginSession::resyncsSeen()
{
    const auto found = resyncs.find(&instance());
    // An instance without an automation delegate has no recogniser and stays at 0, so a wait for
    // it runs its full time.
    return found == resyncs.end() ? 0 : found->second->resyncs();
}

bool PluginSession::waitForResync(double seconds)
{
    // Only a resynchronisation completed after this point ends the wait; earlier ones are in the
    // starting count.
    const int before = resyncsSeen();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        stopIfInterrupted();
        pump();
        if (resyncsSeen() > before)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// waitForResync watches instance(), so the instance passed here must be the current one for its
// resynchronisation to be seen.
bool PluginSession::waitForResyncWhilePlaying(aaxhost::Instance& instance, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        playSilence(instance, 1);
        // Counted before the wait, so that the block after which the core answered is included
        // when another instance is brought to the same point.
        ++playedWhileWaiting[&instance];
        // About a block's time at 48 kHz between blocks, as a host plays them.
        if (waitForResync(0.01))
            return true;
    }
    return false;
}

long PluginSession::blocksPlayedWhileWaiting(const aaxhost::Instance& instance) const
{
    const auto played = playedWhileWaiting.find(&instance);
    return played == playedWhileWaiting.end() ? 0 : played->second;
}

// Does not add to playedWhileWaiting; the waiting loop counts for itself, so playing the same
// number into a second instance leaves its count alone.
void PluginSession::playSilence(aaxhost::Instance& instance, long blocks)
{
    constexpr int kBlock = 512;
    for (long block = 0; block < blocks; ++block)
    {
        // Filled afresh for each block, which sets the size as well as the silence, whatever the
        // last render left there.
        for (auto& input : instance.inputs())
            input.assign(kBlock, 0.0f);
        for (auto& output : instance.outputs())
            output.assign(kBlock, 0.0f);
        instance.setMidi({});
        const auto status = instance.render(kBlock);
        if (!status)
            throw ToolError("rendering blocks of silence failed: " + status.message());
    }
}

// Waits 1.5 s as the instance stands, then 3.0 - 1.5 = 1.5 s while it plays, so None is answered
// only after about 3 s.
PluginSession::FirstResync PluginSession::waitForFirstResync(aaxhost::Instance& instance)
{
    if (waitForResync(kFirstResyncSeconds))
        return FirstResync::AsItStands;
    if (waitForResyncWhilePlaying(instance, kNeverAnnouncesSeconds - kFirstResyncSeconds))
        return FirstResync::WhilePlaying;
    return FirstResync::None;
}

} // namespace aaxtool
