// What the validator's checks share: their verdicts, the test signal and phrase, rendering one
// signal through an instance, naming the first sample that is not a number, seeded values through
// the host, and keeping the audio of a failing render.
#pragma once

#include "aaxhost/render/Renderer.h"
#include "aaxhost/validate/ValidationChecks.h"
#include "host/Status.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace aaxtool
{

constexpr const char* kBypassID = "MasterBypassID";
// How long a check waits for the core's first display update before values set through the host
// reach it.
constexpr double kResyncSeconds = 1.5;

CheckResult pass(std::string detail);
CheckResult warn(std::string detail);
CheckResult fail(std::string detail);
CheckResult skip(std::string detail);

// Fails (ToolError) with `what` and the host's message.
void check(const aaxhost::Status& status, const std::string& what);

// The core file itself (a staged copy would be gone with its location).
std::string corePathOf(const CheckContext& context);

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

// Sets seeded values through the host once the core's first display update let them through;
// answers how many arrived.
int setSeededValues(PluginSession& session, aaxhost::Instance& instance, uint32_t seed);

// Writes a failing render's output as a 32-bit float WAV into the context's artifacts folder
// (nothing without one), so that the user can listen to what failed.
void keepAudio(const CheckContext& context, const std::string& name, const Audio& audio);

} // namespace aaxtool
