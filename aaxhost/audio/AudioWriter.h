// An audio file written block by block with libsndfile, in the format its extension and bit depth
// name (AudioFormat.h), so that a render of any length needs no more memory than one block.
#pragma once

#include "aaxhost/audio/AudioFile.h"
#include "aaxhost/audio/AudioFormat.h"

#include <cstddef>
#include <string>
#include <vector>

struct sf_private_tag;

namespace aaxtool
{

class AudioWriter
{
public:
    // Creates `path` (callers write through an OutputFile); fails (ToolError) when it cannot.
    AudioWriter(const std::string& path, const AudioFormat& format, int sampleRate, int channels);
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    // Frames [offset, offset + count) of every channel. An integer format clips at full scale and
    // holds silence (0) where a sample is NaN or Inf. The frames reach the file in pieces of
    // kFileFrames, the last of them at close().
    void write(const std::vector<std::vector<float>>& channels, std::size_t offset, std::size_t count);
    // Completes the file (its header's sizes); fails (ToolError) when the disk refused the rest.
    void close();

private:
    void flush();

    std::string path;
    AudioFormat format;
    sf_private_tag* file = nullptr;
    std::size_t channelCount = 0;
    std::vector<float> interleaved; // kFileFrames frames, the first `held` of them waiting
    std::size_t held = 0;
};

} // namespace aaxtool
