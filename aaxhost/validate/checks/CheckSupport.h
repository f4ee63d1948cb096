// What the validator's checks share: their verdicts, the test signal and phrase, rendering one
// signal through an instance, naming the first sample that is not a number, seeded and random
// values through the host, the editor checks' window, and keeping the audio of a failing render.
#pragma once

#include "aaxhost/core/CoreReader.h"
#include "aaxhost/render/Renderer.h"
#include "aaxhost/system/EditorWindow.h"
#include "aaxhost/validate/checks/Check.h"
#include "host/Status.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace aaxtool
{

// The rate of the checks that render at one sample rate.
constexpr int kRate = 48000;
extern const Layout kLayouts[3];

CheckResult pass(std::string detail);
CheckResult warn(std::string detail);
CheckResult fail(std::string detail);
CheckResult skip(std::string detail);

// Fails (ToolError) with `what` and the host's message.
void check(const aaxhost::Status& status, const std::string& what);

// The core file itself (a staged copy would be gone with its location).
std::string corePathOf(const CheckContext& context);
// A check that reads the core directly goes no further than the plug-in would: fails
// (CoreRefused) on a record the plug-in refuses.
void requireUsable(const CoreReader& reader);
// The core loaded directly, for a check that reads it; a core that does not load, or gives no
// record, fails (CoreRefused) with the plug-in's own refusal, the one reason every check that needs
// the core is skipped for.
std::unique_ptr<CoreReader> openCore(const CheckContext& context);

// Levels above the one that adds a check make it work longer: one more step per level.
int stepsAbove(const CheckContext& context, int level);

// A 440 Hz sine at -6 dBFS with a little seeded noise, so that a core sees more than one frequency.
Audio testSignal(int sampleRate, double seconds, uint32_t seed);
// Notes for cores that make sound from MIDI: a chord held over most of `seconds`.
std::vector<MidiEvent> testPhrase(double seconds);

// The signal through the instance with the test phrase, in blocks of `blockSize`.
RenderResult renderSignal(aaxhost::Instance& instance, Layout layout, const Audio& audio, int blockSize,
                          const std::function<void(long block)>& beforeBlock = {});

// The first sample (in time) that is NaN, Inf or denormal, described; empty when there is none.
std::string badSample(const Audio& output);
// "the restored instance's output holds NaN at channel 1, frame 100 (0.002 s)", or empty when
// every output sample is a number.
std::string nonFiniteOutput(const RenderResult& result, const std::string& whose);

// The output's first NaN, Inf or denormal as a failure, the audio kept; empty when there is none.
std::string badOutput(const CheckContext& context, const char* name, const RenderResult& result);

// Sets seeded values through the host once the core's first display update let them through;
// answers how many arrived.
int setSeededValues(PluginSession& session, aaxhost::Instance& instance, uint32_t seed);

// The IDs of the parameters the host may set: all but the master bypass.
std::vector<std::string> settableIDs(AAX_IACFEffectParameters_V2& effect);
void setRandomValues(AAX_IACFEffectParameters_V2& effect, const std::vector<std::string>& ids,
                     std::mt19937& random);
// What a check says of a core whose values the host cannot change.
extern const char* const kNoResync;

// A stereo instance whose settable values are about to be changed at random, after the wait for
// the core's first display update.
struct RandomValuesRig
{
    explicit RandomValuesRig(const CheckContext& context);

    PluginSession session;
    aaxhost::Instance& instance;
    AAX_IACFEffectParameters_V2& effect;
    bool reaches; // the core announced a display update, so host values reach it
    std::vector<std::string> ids;
    std::mt19937 random;
};

// An editor check's start: skipped (`noEditor`) when the core does not set its editor flag, or
// without an X display; else nothing.
std::optional<CheckResult> editorSkipped(const CheckContext& context, const char* noEditor);
// The host's window for an editor check, made before the session: it outlives the session, so that
// an editor still open when the check ends early is closed before its parent window goes.
std::unique_ptr<EditorWindow> checkWindow();
// Opens the instance's editor in the window; fails (ToolError) with the host's message.
void openEditorIn(aaxhost::Instance& instance, EditorWindow& window);

// Writes a failing render's output as a 32-bit float WAV into the context's artifacts folder
// (nothing without one), so that the user can listen to what failed.
void keepAudio(const CheckContext& context, const std::string& name, const Audio& audio);

} // namespace aaxtool
