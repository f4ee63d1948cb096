#include "aaxhost/audio/AudioFile.h"

#include "aaxhost/audio/AudioFormat.h"
#include "aaxhost/audio/AudioReader.h"
#include "aaxhost/audio/AudioWriter.h"
#include "aaxhost/base/ToolError.h"

namespace aaxtool
{

std::string audioFormatName(const std::string& path)
{
    return writableAudioExtension(path) ? audioFormatFor(path).name : "unknown";
}

bool keepsEveryValue(const std::string& path)
{
    return writableAudioExtension(path) && audioFormatFor(path).keepsEveryValue;
}

void checkAudioExtension(const std::string& path)
{
    audioFormatFor(path);
}

Audio readAudio(const std::string& path)
{
    AudioReader reader(path);
    Audio audio;
    audio.sampleRate = reader.sampleRate();
    audio.channels.resize(static_cast<std::size_t>(reader.channels()));
    constexpr std::size_t kBlock = 8192;
    std::vector<std::vector<float>> block(audio.channels.size(), std::vector<float>(kBlock));
    for (;;)
    {
        const std::size_t got = reader.read(block, kBlock);
        for (std::size_t c = 0; c < block.size(); ++c)
            audio.channels[c].insert(audio.channels[c].end(), block[c].begin(),
                                     block[c].begin() + static_cast<std::ptrdiff_t>(got));
        if (got < kBlock)
            return audio;
    }
}

void writeAudio(const std::string& path, const Audio& audio)
{
    AudioWriter writer(path, audioFormatFor(path), audio.sampleRate, static_cast<int>(audio.channels.size()));
    writer.write(audio.channels, 0, audio.frames());
    writer.close();
}

} // namespace aaxtool
