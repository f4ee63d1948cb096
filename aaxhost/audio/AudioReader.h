// An audio file read block by block with libsndfile (WAV, AIFF, FLAC and whatever else it reads),
// at the file's own sample rate, so that a file of any length is rendered in constant memory.
#pragma once

#include "aaxhost/audio/AudioSource.h"

#include <memory>
#include <string>

struct sf_private_tag;

namespace aaxtool
{

class AudioReader final : public AudioSource
{
public:
    // Opens the file and reads its header; fails (ToolError) when it is missing, a folder, not audio
    // libsndfile reads, or announces more samples than the tool renders.
    explicit AudioReader(const std::string& path);
    ~AudioReader() override;
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    int sampleRate() const override { return rate; }
    int channels() const override { return channelCount; }
    std::optional<int64_t> frames() const override { return announced; }
    const std::string& filePath() const { return path; }
    int64_t framesRead() const { return consumed; }
    // Fails (ToolError) when the file takes the input past the cap, or ends before the length its
    // header announced.
    std::size_t read(std::vector<std::vector<float>>& into, std::size_t count) override;

private:
    // The next piece of the file into `interleaved`; `ended` once libsndfile has no more.
    void refill();

    std::string path;
    sf_private_tag* file = nullptr;
    int rate = 0;
    int channelCount = 0;
    std::optional<int64_t> announced;
    int64_t consumed = 0; // frames handed out
    // The file is read in pieces of kFileFrames, whatever the blocks asked for: frames
    // [next, held) of `interleaved` are read and not yet handed out.
    std::vector<float> interleaved;
    std::size_t next = 0, held = 0;
    bool ended = false;
};

// The most samples (frames times channels) an input may hold: 2^29, over 90 minutes of stereo at
// 48 kHz. The output is as long, and a 32-bit float WAV file holds at most 4 GiB; the cap also ends
// a stream that never does.
constexpr int64_t kMaxInputSamples = int64_t{1} << 29;

} // namespace aaxtool
