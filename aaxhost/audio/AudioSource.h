// Where a render's input comes from, block by block: an audio file read as it is rendered, audio
// held in memory, or silence of a given length (for cores that make sound from MIDI).
#pragma once

#include "aaxhost/audio/AudioFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace aaxtool
{

class AudioSource
{
public:
    virtual ~AudioSource() = default;

    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // The length announced before reading; none for a stream that tells it only by ending.
    virtual std::optional<int64_t> frames() const = 0;
    // Puts the next frames, at most `count`, at the start of each of `into`'s channels (each holds
    // at least `count`); answers how many, fewer only at the end.
    virtual std::size_t read(std::vector<std::vector<float>>& into, std::size_t count) = 0;
};

// Audio held in memory.
class MemorySource final : public AudioSource
{
public:
    explicit MemorySource(const Audio& audio) : audio(audio) {}
    int sampleRate() const override { return audio.sampleRate; }
    int channels() const override { return static_cast<int>(audio.channels.size()); }
    std::optional<int64_t> frames() const override { return static_cast<int64_t>(audio.frames()); }
    std::size_t read(std::vector<std::vector<float>>& into, std::size_t count) override;

private:
    const Audio& audio;
    std::size_t position = 0;
};

// `length` frames of silence.
class SilenceSource final : public AudioSource
{
public:
    SilenceSource(int sampleRate, int channels, int64_t length)
        : rate(sampleRate), channelCount(channels), length(length)
    {
    }
    int sampleRate() const override { return rate; }
    int channels() const override { return channelCount; }
    std::optional<int64_t> frames() const override { return length; }
    std::size_t read(std::vector<std::vector<float>>& into, std::size_t count) override;

private:
    int rate;
    int channelCount;
    int64_t length;
    int64_t position = 0;
};

} // namespace aaxtool
