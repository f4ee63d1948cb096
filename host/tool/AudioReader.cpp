#include "AudioReader.h"

#include "Interruption.h"
#include "ToolError.h"

#include <filesystem>

namespace aaxtool
{
namespace
{

// The cap of every audio input (AudioFile.cpp): a render's output is as long as its input, so no
// render the tool wrote is longer, and a stream that never ends stops here.
constexpr std::uint64_t kMaxInputSamples = std::uint64_t{1} << 29;

} // namespace

AudioReader::AudioReader(const std::string& path_) : file(path_)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        throw ToolError("the audio file " + file + " does not exist");
    if (std::filesystem::is_directory(file, error))
        throw ToolError("cannot read the audio file " + file + ": it is a folder, not a file");
    SF_INFO info{};
    handle.reset(sf_open(file.c_str(), SFM_READ, &info));
    if (!handle)
        throw ToolError("cannot read the audio file " + file + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1)
        throw ToolError("the audio file " + file + " has no channels or no sample rate");
    rate = info.samplerate;
    channels = static_cast<std::size_t>(info.channels);
    // A stream announces no length, or one it need not keep: only a file that can be sought is held
    // to its count.
    counted = info.seekable != 0;
    announced = counted ? static_cast<std::uint64_t>(info.frames) : 0;
    if (announced * channels > kMaxInputSamples)
        throw ToolError("the audio file " + file + " is too long: more than " +
                        std::to_string(kMaxInputSamples) + " samples");
}

std::size_t AudioReader::read(std::vector<float>& block, std::size_t count)
{
    stopIfInterrupted();
    block.resize(count * channels);
    const sf_count_t got = sf_readf_float(handle.get(), block.data(), static_cast<sf_count_t>(count));
    const auto gotFrames = got > 0 ? static_cast<std::uint64_t>(got) : 0;
    frames += gotFrames;
    if (frames * channels > kMaxInputSamples)
        throw ToolError("the audio file " + file + " is too long: more than " +
                        std::to_string(kMaxInputSamples) + " samples");
    if (gotFrames == 0 && counted && frames != announced)
        throw ToolError("the audio file " + file + " ends early: " + std::to_string(frames) + " of " +
                        std::to_string(announced) + " frames");
    block.resize(static_cast<std::size_t>(gotFrames) * channels);
    return static_cast<std::size_t>(gotFrames);
}

} // namespace aaxtool
