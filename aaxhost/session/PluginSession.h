// The plug-in inside the stand-in host, as the tool drives it: the module loaded, started and
// registered, at most one instance, and the host's main thread pumped on request.
#pragma once

#include "aaxhost/session/PluginLocation.h"
#include "aaxhost/session/ResyncRecognizer.h"
#include "host/Host.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace aaxtool
{

// The plug-in's channel layouts, in the order it describes its components.
enum class Layout
{
    Mono,       // 1 in, 1 out
    MonoStereo, // 1 in, 2 out
    Stereo,     // 2 in, 2 out
};

const char* layoutName(Layout layout);

// A core that announces display updates is resynchronised about three timer ticks (100 ms each)
// after it: the first wait also tells whether it announces at all.
constexpr double kFirstResyncSeconds = 1.5;
// A later wait, after a state or program change, for a core known to announce.
constexpr double kLaterResyncSeconds = 1.0;
// A verdict that the core never announces waits longer: a slow announcement must not read as none.
constexpr double kNeverAnnouncesSeconds = 3.0;

// What the core's record says of the core, as its entry gave it: read once, when the session
// checks the record before its first instance.
struct CoreFacts
{
    int32_t uniqueID = 0;
    int32_t version = 0;
    int32_t flags = 0;
    int32_t programCount = 0;
};

class PluginSession
{
public:
    // Loads, starts and registers the module; fails with the host's message.
    explicit PluginSession(const PluginChoice& choice);
    ~PluginSession();
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    const aaxhost::CollectionRecord& description() const;
    const PluginLocation& location() const { return *where; }
    aaxhost::Host& host() { return pluginHost; }

    // Creates and initialises an instance, which becomes instance(); fails (CoreRefused) when the
    // plug-in reports that it could not load its core, and before asking the plug-in when the core's
    // record is unusable (a null function pointer: a plug-in that does not refuse such a record
    // would call through it).
    aaxhost::Instance& createInstance(Layout layout, float sampleRate);
    aaxhost::Instance& instance();
    // The core's record as checked for the first instance (createInstance() came first).
    const CoreFacts& coreFacts() const { return facts; }
    // Releases an instance this session created; instance() then has none until the next one.
    void destroyInstance(aaxhost::Instance& instance);

    // The host's main thread dispatching what is due (the module's message pump).
    void pump();
    // Pumps until the core's values have been resynchronised to the host once more (the core
    // announced a display update) or `seconds` have passed; answers whether one happened.
    bool waitForResync(double seconds);
    // As waitForResync, while the instance plays blocks of silence as a host plays a track: a core
    // may announce its display update from its processReplacing alone.
    bool waitForResyncWhilePlaying(aaxhost::Instance& instance, double seconds);
    // The first wait for the core's read-back (kNeverAnnouncesSeconds in all): first as the
    // instance stands, so that a core announcing on resume is read back with no block played and a
    // render starts where it would; then while the instance plays.
    enum class FirstResync
    {
        None,
        AsItStands,
        WhilePlaying,
    };
    FirstResync waitForFirstResync(aaxhost::Instance& instance);
    // The blocks of silence an instance played while it was waited for, and the same played into
    // another, so that two instances compared afterwards start from the same point.
    long blocksPlayedWhileWaiting(const aaxhost::Instance& instance) const;
    void playSilence(aaxhost::Instance& instance, long blocks);
    // The core IDs of the instance's parameters (all but the master bypass).
    int coreParameterCount();

private:
    int resyncsSeen();
    void checkCoreRecord();

    std::unique_ptr<PluginLocation> where;
    // Per instance: its host's automation delegate records nothing (a core may report on every
    // sample), and this sees its requests. Made before the host, so it outlives the instances.
    std::map<const aaxhost::Instance*, std::unique_ptr<ResyncRecognizer>> resyncs;
    std::map<const aaxhost::Instance*, long> playedWhileWaiting;
    aaxhost::Host pluginHost;
    aaxhost::Instance* current = nullptr;
    bool coreChecked = false;
    std::string coreFault;
    CoreFacts facts;
    std::string coreLoadFault; // why the tool could not read the core itself
};

} // namespace aaxtool
