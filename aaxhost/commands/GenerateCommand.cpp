// aaxhost generate: test material for a render, a sine tone and a MIDI file of regular notes.
#include "aaxhost/audio/AudioFile.h"
#include "aaxhost/audio/AudioFormat.h"
#include "aaxhost/audio/AudioWriter.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Command.h"
#include "aaxhost/commands/CommandOptions.h"
#include "aaxhost/files/DistinctFiles.h"
#include "aaxhost/files/OutputFile.h"
#include "aaxhost/files/OutputSet.h"
#include "aaxhost/files/StandardStreams.h"
#include "aaxhost/render/MidiFile.h"
#include "aaxhost/system/Interruption.h"
#include "aaxhost/system/StandardOutputAside.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

namespace aaxtool
{
namespace
{

// The help texts in GenerateCommand repeat these defaults as plain words, so a change here needs
// the same change there.
struct GenerateOptions
{
    std::string audio;
    std::string midi;
    double seconds = 4.0;
    double frequency = 440.0;
    double amplitude = 0.5;
    int sampleRate = 48000;
    int channels = 1;
    double tempo = 120.0;
    double noteEvery = 1.0; // beats between note-ons
};

constexpr double kTwoPi = 6.283185307179586;
// A quarter of a beat: at 120 BPM a beat lasts 0.5 s and a note 0.125 s.
constexpr double kNoteLengthBeats = 0.25;

// Checks every option before it opens an output, then writes the tone and the notes to work paths,
// and commits both together at the end. An exception on the way skips the commit and the summary.
int runGenerate(const GenerateOptions& options)
{
    if (options.audio.empty() && options.midi.empty())
        throw UsageError("nothing to generate: give --audio FILE, --midi FILE or both");
    // Written as a negated range so that NaN is refused too: each comparison with NaN is false,
    // which makes the whole condition true.
    if (!(options.seconds > 0.0 && options.seconds <= 3600.0))
        throw UsageError("--seconds must be above 0 and at most 3600");
    if (options.sampleRate < 8000 || options.sampleRate > 384000)
        throw UsageError("--sample-rate must be from 8000 to 384000 Hz");
    if (options.channels < 1 || options.channels > 2)
        throw UsageError("--channels must be 1 or 2");
    // The interval must be above 0 because the note loop advances by it; a step of zero would keep
    // that loop from ending.
    if (!(options.tempo >= 1.0 && options.tempo <= 999.0) || !(options.noteEvery > 0.0))
        throw UsageError("--tempo must be from 1 to 999 BPM and --note-every above 0 beats");

    // Done before either output is opened, since one path under both options would have two
    // writers.
    requireDistinctFiles({}, {{"--audio", options.audio}, {"--midi", options.midi}});
    // What it says of its files goes to standard error when one of them goes to standard output.
    const StandardOutputAside aside(isStandardStream(options.audio) || isStandardStream(options.midi));

    OutputSet outputs;
    if (!options.audio.empty())
    {
        checkAudioExtension(options.audio);
        checkWritable(options.audio, "audio file");
        // The data goes to the work path, but the format is chosen by the name the user gave.
        AudioWriter writer(outputs.add(options.audio).workPath(), audioFormatFor(options.audio),
                           options.sampleRate, options.channels);
        // Block by block, so that an hour of audio needs no more memory than a second.
        const auto frames = static_cast<std::size_t>(std::llround(options.seconds * options.sampleRate));
        // One buffer per channel, reused for each block. The last block may fill only its first
        // count frames, and only those are written.
        std::vector<std::vector<float>> block(static_cast<std::size_t>(options.channels),
                                              std::vector<float>(kFileFrames));
        // For the default 4 s at 48000 Hz, frames is 192000. The loop condition keeps start below
        // frames, so the subtraction for count cannot wrap round.
        for (std::size_t start = 0; start < frames; start += kFileFrames)
        {
            stopIfInterrupted();
            const std::size_t count = std::min(kFileFrames, frames - start);
            // The phase comes from the frame's position in the whole file, not in the block, so
            // the sine runs on across block borders and no rounding error builds up. At 1000 Hz
            // and a rate of 48000, frame 12 is a quarter cycle in: the sine is 1 and the sample
            // equals the amplitude.
            for (std::size_t i = 0; i < count; ++i)
                block[0][i] = static_cast<float>(
                    options.amplitude * std::sin(kTwoPi * options.frequency * static_cast<double>(start + i) /
                                                 options.sampleRate));
            // Further channels are copies of the first; with one channel the loop makes no pass.
            for (std::size_t c = 1; c < block.size(); ++c)
                block[c] = block[0];
            writer.write(block, 0, count);
        }
        writer.close();
    }
    if (!options.midi.empty())
    {
        checkWritable(options.midi, "MIDI file");
        std::vector<MidiNote> notes;
        const double beats = options.seconds * options.tempo / 60.0;
        // The first note comes one interval in, not at beat 0, and a note that would fall on the
        // end is left out. By default 4 s at 120 BPM are 8 beats, which gives notes at beats 1 to
        // 7. An interval as long as the file gives no notes, and the file is still written.
        for (double beat = options.noteEvery; beat < beats; beat += options.noteEvery)
            notes.push_back({beat, kNoteLengthBeats, 60, 100});
        const auto bytes = midiFileBytes(notes, options.tempo);
        // Binary mode keeps the stream from translating bytes that look like line ends.
        std::ofstream file(outputs.add(options.midi).workPath(), std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The flush pushes out buffered bytes, so a full disk shows up here, before the commit. A
        // failed open or write also leaves the stream in an error state that this test catches.
        if (!file.flush())
            throw ToolError("cannot write the MIDI file " + options.midi);
    }
    // Both writers have left their blocks by now, so their files are closed before the commit.
    outputs.commit();
    if (!options.audio.empty())
        std::cout << "Audio: " << options.audio << " (" << options.seconds << " s, " << options.frequency
                  << " Hz, " << options.channels << " channel" << (options.channels > 1 ? "s" : "") << ", "
                  << options.sampleRate << " Hz)\n";
    if (!options.midi.empty())
        std::cout << "MIDI:  " << options.midi << " (a note-on every " << options.noteEvery << " beats at "
                  << options.tempo << " BPM)\n";
    return 0;
}

// The options are only checked for being numbers while parsing; their ranges are left to
// runGenerate.
class GenerateCommand final : public Command
{
public:
    explicit GenerateCommand(CLI::App& tool)
        : Command(tool.add_subcommand("generate", "Write test material: a sine tone and a MIDI file"))
    {
        app->add_option("--audio", options.audio, "Audio file to write (.wav, .aif, .flac)")
            ->type_name("FILE");
        app->add_option("--midi", options.midi, "MIDI file of regular note-ons to write")->type_name("FILE");
        app->add_option("--seconds", options.seconds, "Length (default 4)")->check(isNumber());
        app->add_option("--frequency", options.frequency, "Sine frequency in Hz (default 440)")
            ->check(isNumber());
        app->add_option("--amplitude", options.amplitude, "Sine amplitude (default 0.5)")->check(isNumber());
        // This option and --rate below store into the same field. The empty group hides --rate
        // from the help while it still parses.
        app->add_option("--sample-rate", options.sampleRate, "Sample rate in Hz (default 48000)")
            ->type_name("HZ")
            ->check(isNumber());
        // The name it had before render's --sample-rate gave it one across the commands.
        app->add_option("--rate", options.sampleRate)->group("")->check(isNumber());
        app->add_option("--channels", options.channels, "1 or 2 (default 1)")->check(isNumber());
        app->add_option("--tempo", options.tempo, "MIDI file tempo in BPM (default 120)")->check(isNumber());
        app->add_option("--note-every", options.noteEvery, "Beats between note-ons (default 1)")
            ->check(isNumber());
    }
    int run() override { return runGenerate(options); }

private:
    GenerateOptions options;
};

} // namespace

std::unique_ptr<Command> generateCommand(CLI::App& tool)
{
    return std::make_unique<GenerateCommand>(tool);
}

} // namespace aaxtool
