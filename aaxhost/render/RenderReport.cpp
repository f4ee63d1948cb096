/*
 * Turns the figures gathered from one render into a JSON object or into aligned text lines on
 * standard output. reportJson and printReport read the same report and options, change neither,
 * and work out duration and speed by the same formulas, so a change to one belongs in the other.
 * The tempo map reaches both as ready-made report fields, in the forms that tempoMapText and
 * tempoMapJson produce.
 */
#include "aaxhost/render/RenderReport.h"

#include "aaxhost/base/JsonReport.h"

#include <cstdio>
#include <iostream>

namespace aaxtool
{
namespace
{

std::string levelsText(const AudioLevels& levels)
{
    // Without a finite sample, peak and RMS would describe nothing, so only the count is given.
    // When both counts are zero the ordinary line is used. A mix keeps the levels and adds the
    // count: 10 bad samples give "(of the finite samples; 10 are NaN or Inf)".
    if (levels.finite == 0 && levels.nonFinite > 0)
        return "no level: all " + std::to_string(levels.nonFinite) + " samples are NaN or Inf";
    std::string text = "peak " + dbfsText(levels.peak) + ", RMS " + dbfsText(levels.rms);
    if (levels.nonFinite > 0)
        text += " (of the finite samples; " + std::to_string(levels.nonFinite) + " are NaN or Inf)";
    return text;
}

} // namespace

// The text starts with a space because printReport puts it directly after "BPM".
std::string tempoMapText(const TempoMap& map)
{
    std::string text = " at the start, from the MIDI file's tempo map (" +
                       std::to_string(map.tempos().size()) +
                       (map.tempos().size() == 1 ? " tempo" : " tempos");
    // The cap also bounds the text, which printReport formats into a buffer of fixed size.
    constexpr std::size_t kMetersShown = 4; // --json lists them all
    // The word "meters" comes with the first entry, so a map without meters leaves it out. Six
    // meters are shown as four, followed by "and 2 more".
    for (std::size_t i = 0; i < map.meters().size() && i < kMetersShown; ++i)
        text += (i == 0 ? ", meters " : ", ") + std::to_string(map.meters()[i].numerator) + "/" +
                std::to_string(map.meters()[i].denominator);
    if (map.meters().size() > kMetersShown)
        text += " and " + std::to_string(map.meters().size() - kMetersShown) + " more";
    return text + ")";
}

nlohmann::json tempoMapJson(const TempoMap& map)
{
    // Both arrays exist from the start, so an empty map gives empty lists rather than missing
    // keys.
    nlohmann::json json{{"tempos", nlohmann::json::array()}, {"meters", nlohmann::json::array()}};
    // Positions are kept in quarters; the map converts them to seconds so that a reader of the
    // JSON need not add up the tempo changes. At a steady 120 BPM, quarter 8 falls at 4 seconds.
    for (const auto& tempo : map.tempos())
        json["tempos"].push_back(
            {{"quarters", tempo.quarters}, {"seconds", map.secondsAt(tempo.quarters)}, {"bpm", tempo.bpm}});
    for (const auto& meter : map.meters())
        json["meters"].push_back({{"quarters", meter.quarters},
                                  {"seconds", map.secondsAt(meter.quarters)},
                                  {"numerator", meter.numerator},
                                  {"denominator", meter.denominator}});
    return json;
}

nlohmann::json reportJson(const RenderReport& report, const RenderOptions& options)
{
    // An option or input that was not given becomes null instead of an empty string; a null input
    // therefore means that silence was rendered.
    const auto pathOrNull = [](const std::string& path) { return valueOrNull(!path.empty(), path); };
    // The report's sample rate starts at 0 and must be set before this division. 480000 frames at
    // 48000 Hz are 10 seconds.
    const double seconds = static_cast<double>(report.totals.outputFrames) / report.sampleRate;
    // 10 seconds of audio rendered in 0.5 seconds give 20. A wall time of zero gives 0 instead of
    // a division by zero.
    const double speed = report.totals.wallSeconds > 0.0 ? seconds / report.totals.wallSeconds : 0.0;
    // What was asked for, such as the block size, the program and the file paths, comes from the
    // options, and what happened comes from the report. Program 0 is a real choice and is written
    // as such; only a negative number becomes null. "set" starts as an empty array, so the key is
    // there even when no value was set.
    nlohmann::json summary{{"input", pathOrNull(report.input)},
                           {"output", report.output},
                           {"format", report.format},
                           {"core", report.core},
                           {"layout", layoutName(report.layout)},
                           {"sampleRate", report.sampleRate},
                           {"frames", report.totals.outputFrames},
                           {"seconds", seconds},
                           {"inputFrames", report.totals.sourceFrames},
                           {"tailFrames", report.tailFrames},
                           {"latency", report.latency},
                           {"latencyCompensated", report.compensated},
                           {"blockSize", options.blockSize},
                           {"blocks", report.totals.blocks},
                           {"paddedFrames", report.totals.paddedFrames},
                           {"midi", pathOrNull(options.midi)},
                           {"midiEvents", report.totals.midiEvents},
                           {"midiEventsPastEnd", report.midiPastEnd},
                           {"tempo", report.tempo},
                           {"tempoFromMidi", report.tempoFromMidi},
                           {"tempoMap", report.tempoMap},
                           {"automation", pathOrNull(options.automation)},
                           {"automated", report.automated},
                           {"bypassed", report.bypassed},
                           {"program", valueOrNull(options.program >= 0, options.program)},
                           {"loadedState", pathOrNull(options.loadState)},
                           {"inputPeak", report.in.peak},
                           {"inputRms", report.in.rms},
                           {"inputNonFinite", report.in.nonFinite},
                           {"outputPeak", report.out.peak},
                           {"outputRms", report.out.rms},
                           {"outputNonFinite", report.out.nonFinite},
                           {"outputAboveFullScale", report.out.aboveFullScale},
                           {"wallSeconds", report.totals.wallSeconds},
                           {"realTimeFactor", speed},
                           {"untouched", report.untouched},
                           {"plot", pathOrNull(options.plot)},
                           {"state", pathOrNull(options.saveState)},
                           {"set", nlohmann::json::array()},
                           {"notSet", report.notSet},
                           {"notSetReason", valueOrNull(!report.notSetReason.empty(), report.notSetReason)}};
    for (const auto& set : report.setValues)
        summary["set"].push_back(
            {{"id", set.id}, {"name", set.name}, {"value", set.value}, {"text", set.text}});
    return summary;
}

void printReport(const RenderReport& report, const RenderOptions& options)
{
    const auto& totals = report.totals;
    const double seconds = static_cast<double>(totals.outputFrames) / report.sampleRate;
    const double speed = totals.wallSeconds > 0.0 ? seconds / totals.wallSeconds : 0.0;
    // Shared by the formatted lines below. snprintf writes at most 255 characters and the
    // terminator; paths have no fixed length and go straight to the stream.
    char line[256];
    std::cout << "Rendered " << (report.input.empty() ? "silence" : report.input) << " -> " << report.output
              << " (" << report.format << ")\n";
    std::snprintf(line, sizeof(line), "  Layout:      %s, %d Hz, blocks of %d, tempo %.1f BPM%s%s\n",
                  layoutName(report.layout), report.sampleRate, options.blockSize, report.tempo,
                  report.tempoMapText.c_str(), report.bypassed ? ", bypassed" : "");
    std::cout << line;
    // The casts match %lld, since the type behind int64_t differs between platforms. There is no
    // line break yet: the padding and the MIDI counts continue the same line.
    std::snprintf(line, sizeof(line), "  Duration:    %.3f s (%lld frames), %ld block%s", seconds,
                  static_cast<long long>(totals.outputFrames), totals.blocks, totals.blocks == 1 ? "" : "s");
    std::cout << line;
    // Only the final block can be padded. 1000 frames without latency in blocks of 512 take two
    // blocks, the second holding 488 frames and 24 of silence. With a single block there is no
    // "last" one to speak of, hence the other wording.
    if (totals.paddedFrames > 0)
        std::cout << (totals.blocks == 1 ? " (filled up with " : " (the last filled up with ")
                  << totals.paddedFrames << " frames of silence)";
    std::cout << ", " << totals.midiEvents << (totals.midiEvents == 1 ? " MIDI event" : " MIDI events");
    if (report.midiPastEnd > 0)
        std::cout << " (" << report.midiPastEnd << " more at or after the end of the audio, not sent)";
    std::cout << "\n";
    if (report.tailFrames > 0)
    {
        std::snprintf(line, sizeof(line),
                      "  Tail:        %.3f s (%lld frames of silence in after the input)\n",
                      static_cast<double>(report.tailFrames) / report.sampleRate,
                      static_cast<long long>(report.tailFrames));
        std::cout << line;
    }
    std::snprintf(line, sizeof(line), "  Latency:     %d samples", report.latency);
    std::cout << line;
    // 480 samples at 48000 Hz are shown as 10.00 ms. With no latency there is nothing to
    // compensate, so the line ends after the sample count.
    if (report.latency != 0)
    {
        std::snprintf(line, sizeof(line), " (%.2f ms)", 1000.0 * report.latency / report.sampleRate);
        std::cout << line
                  << (report.compensated ? ", compensated: the plug-in's first " +
                                               std::to_string(report.latency) + " output samples left out"
                                         : std::string(", not compensated: the output lags the input "
                                                       "(--compensate-latency lines them up)"));
    }
    std::cout << "\n";
    // For silence the levels are left out here, while reportJson still writes the input's figures.
    std::cout << "  Input:       " << (report.input.empty() ? "silence" : levelsText(report.in)) << "\n";
    std::cout << "  Output:      " << levelsText(report.out) << "\n";
    std::snprintf(line, sizeof(line), "  Wall time:   %.3f s, %.1fx real time\n", totals.wallSeconds, speed);
    std::cout << line;
    // The number is shown with four decimals beside its display text; reportJson passes on the
    // unrounded value.
    for (const auto& set : report.setValues)
    {
        std::snprintf(line, sizeof(line), "  Set:         %s (%s) = %.4f (%s)\n", set.name.c_str(),
                      set.id.c_str(), set.value, set.text.c_str());
        std::cout << line;
    }
    for (const auto& automated : report.automatedLines)
        std::cout << "  Automated:   " << automated << "\n";
    if (report.untouched)
        std::cout
            << "  Note:        the core left the audio untouched: the output is the input as the plug-in "
               "handed it to the core\n";
    // The plot and state paths come from the options, so these lines appear only when the files
    // were asked for.
    if (!options.plot.empty())
        std::cout << "  Plot:        " << options.plot << "\n";
    if (!options.saveState.empty())
        std::cout << "  State:       " << options.saveState << "\n";
}

} // namespace aaxtool
