/*
 * Both functions derive the format from the path alone, so an unknown extension throws in
 * audioFormatFor() before AudioWriter creates the file.
 */
#include "aaxhost/audio/AudioFile.h"

#include "aaxhost/audio/AudioFormat.h"
#include "aaxhost/audio/AudioWriter.h"

namespace aaxtool
{

void checkAudioExtension(const std::string& path)
{
    audioFormatFor(path);
}

void writeAudio(const std::string& path, const Audio& audio)
{
    AudioWriter writer(path, audioFormatFor(path), audio.sampleRate, static_cast<int>(audio.channels.size()));
    writer.write(audio.channels, 0, audio.frames());
    writer.close();
}

} // namespace aaxtool
