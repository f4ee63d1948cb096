// Audio files for the tool's tests, read and written with libsndfile.
#pragma once

#include <string>
#include <vector>

struct TestAudio
{
    int sampleRate = 48000;
    std::vector<std::vector<float>> channels;
};

// Float WAV (or the format the extension names); false when it cannot be written.
bool writeTestAudio(const std::string& path, const TestAudio& audio);
// Empty channels when the file cannot be read.
TestAudio readTestAudio(const std::string& path);

// A 440 Hz sine at half scale on every channel, at 48 kHz.
TestAudio sineAudio(int channels, double seconds);
