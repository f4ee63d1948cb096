// An audio file read block by block, for commands that go through a file once and need not hold it:
// memory stays constant however long the file is. Opened and capped as readAudio opens and caps an
// input, so both refuse the same files with the same words.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace aaxtool
{

class AudioReader
{
public:
    // Fails (ToolError) when the file is missing, a folder, or not audio libsndfile reads.
    explicit AudioReader(const std::string& path);

    const std::string& path() const { return file; }
    int sampleRate() const { return rate; }
    std::size_t channelCount() const { return channels; }
    // The frames the header announces; false for a stream that announces none (a pipe).
    bool lengthKnown() const { return counted; }
    std::uint64_t announcedFrames() const { return announced; }
    // The frames read so far.
    std::uint64_t framesRead() const { return frames; }

    // Up to `count` frames, interleaved, into `block`; answers the frames read, 0 at the end. Fails
    // when the file holds fewer frames than it announced or more samples than an input may have.
    std::size_t read(std::vector<float>& block, std::size_t count);

private:
    struct Closer
    {
        void operator()(SNDFILE* handle) const { sf_close(handle); }
    };

    std::string file;
    std::unique_ptr<SNDFILE, Closer> handle;
    int rate = 0;
    std::size_t channels = 0;
    bool counted = false;
    std::uint64_t announced = 0;
    std::uint64_t frames = 0;
};

} // namespace aaxtool
