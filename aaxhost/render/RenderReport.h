// One render's summary: gathered by the render, printed as text lines or as JSON.
#pragma once

#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/render/RenderOptions.h"
#include "aaxhost/render/Renderer.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace aaxtool
{

struct SetValue
{
    std::string id;
    std::string name; // as the plug-in names it, without its index prefix
    double value;
    std::string text;
};

struct RenderReport
{
    std::string input; // empty: silence in
    std::string output;
    std::string format;
    std::string core;
    Layout layout = Layout::Stereo;
    int sampleRate = 0;
    RenderTotals totals;
    int64_t tailFrames = 0;
    int latency = 0;
    bool compensated = false;
    std::size_t midiPastEnd = 0;
    bool bypassed = false;
    bool untouched = false;
    AudioLevels in, out;
    std::vector<SetValue> setValues;
    std::vector<std::string> notSet;
    std::string notSetReason;
    double tempo = 120.0; // at the start
    bool tempoFromMidi = false;
    nlohmann::json tempoMap;
    std::string tempoMapText; // empty unless the tempo comes from the MIDI file
    nlohmann::json automated;
    std::vector<std::string> automatedLines;
};

nlohmann::json reportJson(const RenderReport& report, const RenderOptions& options);
void printReport(const RenderReport& report, const RenderOptions& options);

// " at the start, from the MIDI file's tempo map (3 tempos, meters 4/4, 3/4)".
std::string tempoMapText(const TempoMap& map);
nlohmann::json tempoMapJson(const TempoMap& map);

} // namespace aaxtool
