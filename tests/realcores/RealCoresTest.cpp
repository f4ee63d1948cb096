// The whole plug-in over VST 2.4 cores that nobody here wrote, from Debian's packages: amsynth, a
// MIDI synthesizer with program chunks, and every plug-in of dpf-plugins-vst. The built module is
// staged with the core beside it and reached only through its entry points. A core that is not
// installed skips its tests.
#include "e2e/NativeMessages.h"
#include "e2e/StagedBundle.h"
#include "host/Host.h"
#include "host/HostString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr const char* kAmsynth = "/usr/lib/vst/amsynth_vst.so";
constexpr std::size_t kStereo = 2;
constexpr std::size_t kMono = 0;
constexpr int32_t kBlock = 512;

using aaxhost::HostString;

bool installed(const std::string& path)
{
    return std::filesystem::exists(path);
}

// The module loaded, started and registered with `core` beside it.
class Session
{
public:
    explicit Session(const std::string& core) : bundle(core)
    {
        ok = host.load(bundle.modulePath()) && host.startUp() && host.registerPlugin();
    }

    aaxhost::Instance* newInstance(std::size_t component, float sampleRate = 48000.0f)
    {
        aaxhost::InstanceOptions options;
        options.component = component;
        options.sampleRate = sampleRate;
        aaxhost::Instance* instance = nullptr;
        if (!host.createInstance(instance, options) || !instance->initialize())
            return nullptr;
        return instance;
    }

    int32_t canUnloadNow()
    {
        return host.bundle().symbol<ACFCanUnloadNowProc>(acfentry::kCanUnloadNow)(host.hostUnknown());
    }

    StagedBundle bundle;
    aaxhost::Host host;
    bool ok = false;
};

struct Rendered
{
    std::vector<std::vector<float>> input;
    std::vector<std::vector<float>> output;
};

// `blocks` blocks of a 220 Hz sine (or silence), with `notes` played at the start of the first
// block and released at the start of the last.
Rendered renderStream(aaxhost::Instance& instance, int blocks, bool silentInput,
                      const std::vector<uint8_t>& notes)
{
    Rendered result;
    const std::size_t inputs = instance.inputs().size();
    result.input.assign(inputs, {});
    result.output.assign(instance.outputs().size(), {});
    for (int block = 0; block < blocks; ++block)
    {
        for (std::size_t c = 0; c < inputs; ++c)
        {
            auto& channel = instance.inputs()[c];
            channel.resize(kBlock);
            for (int32_t i = 0; i < kBlock; ++i)
                channel[static_cast<std::size_t>(i)] =
                    silentInput ? 0.0f
                                : 0.25f * static_cast<float>(
                                              std::sin(2.0 * M_PI * 220.0 * (block * kBlock + i) / 48000.0));
            result.input[c].insert(result.input[c].end(), channel.begin(), channel.end());
        }
        std::vector<AAX_CMidiPacket> packets;
        for (uint8_t key : notes)
        {
            if (block == 0)
                packets.push_back({0, 3, {0x90, key, 100, 0}, 0});
            else if (block == blocks - 1)
                packets.push_back({0, 3, {0x80, key, 0, 0}, 0});
        }
        instance.setMidi(packets);
        EXPECT_TRUE(instance.render(kBlock));
        for (std::size_t c = 0; c < result.output.size(); ++c)
            result.output[c].insert(result.output[c].end(), instance.outputs()[c].begin(),
                                    instance.outputs()[c].end());
    }
    return result;
}

float peakOf(const std::vector<std::vector<float>>& channels)
{
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (float sample : channel)
            peak = std::max(peak, std::fabs(sample));
    return peak;
}

std::string parameterText(aaxhost::Instance& instance, const char* id, double value)
{
    HostString text;
    // A limit of 1 leaves the unit out; the value text itself is never shortened.
    instance.effect()->GetParameterStringFromValue(id, value, &text, 1);
    return text.text;
}

int32_t parameterCount(aaxhost::Instance& instance)
{
    int32_t count = 0;
    instance.effect()->GetNumberOfParameters(&count);
    return count;
}

// The 'All ' chunk of a state blob that holds no program and selects `program`: the core's
// parameter-dump form with both counts 0.
aaxhost::Chunk programSelection(int32_t program)
{
    const uint8_t blob[16] = {0, 0, 0,    0,    0, 0, 0, 0,
                              0, 0, 0x20, 0x01, 0, 0, 0, static_cast<uint8_t>(program)};
    aaxhost::Chunk chunk(AAX_FourCC("All "), sizeof(blob));
    std::memcpy(chunk.record()->fData, blob, sizeof(blob));
    return chunk;
}

// Every shared library of an installed Debian package.
std::vector<std::string> packageLibraries(const std::string& package)
{
    std::vector<std::string> libraries;
    const std::string command = "dpkg-query -L " + package + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> list(popen(command.c_str(), "r"), pclose);
    if (!list)
        return libraries;
    char line[4096];
    while (std::fgets(line, sizeof(line), list.get()) != nullptr)
    {
        std::string path(line);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        if (path.size() > 3 && path.compare(path.size() - 3, 3, ".so") == 0 &&
            std::filesystem::is_regular_file(path))
            libraries.push_back(path);
    }
    std::sort(libraries.begin(), libraries.end());
    return libraries;
}

} // namespace

// ---- amsynth ----------------------------------------------------------------------------------

class Amsynth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!installed(kAmsynth))
            GTEST_SKIP() << kAmsynth << " is not installed (Debian package amsynth)";
        session = std::make_unique<Session>(kAmsynth);
        ASSERT_TRUE(session->ok);
    }

    std::unique_ptr<Session> session;
};

TEST_F(Amsynth, RegistersAndScansEveryParameter)
{
    ASSERT_EQ(session->host.description()->effects.size(), 1u);
    EXPECT_EQ(session->host.description()->effects[0].effect->components.size(), 3u);
    auto* instance = session->newInstance(kStereo);
    ASSERT_NE(instance, nullptr);
    const int32_t count = parameterCount(*instance);
    ASSERT_GT(count, 30) << "dozens of core parameters and the master bypass";

    std::string twoState;
    for (int32_t index = 1; index < count; ++index)
    {
        const std::string id = std::to_string(index - 1);
        int32_t steps = 0;
        ASSERT_EQ(instance->effect()->GetParameterNumberOfSteps(id.c_str(), &steps), 0);
        EXPECT_TRUE(steps == 2 || steps == 100) << id << " has " << steps << " steps";
        if (steps == 2)
            twoState += (twoState.empty() ? "" : ", ") + id;
        EXPECT_FALSE(parameterText(*instance, id.c_str(), 0.5).empty()) << "amsynth shows a text for " << id;
    }
    std::cout << "amsynth: " << count - 1 << " parameters scanned; two-state: " << twoState << "\n";
    RecordProperty("twoState", twoState);
}

TEST_F(Amsynth, RendersAMidiPhraseAndIsSilentWithoutOne)
{
    auto* playing = session->newInstance(kStereo);
    auto* idle = session->newInstance(kStereo);
    ASSERT_TRUE(playing && idle);
    const auto withMidi = renderStream(*playing, 40, true, {48, 55, 60, 64});
    const auto withoutMidi = renderStream(*idle, 40, true, {});
    EXPECT_GT(peakOf(withMidi.output), 0.01f) << "the chord sounds";
    EXPECT_EQ(peakOf(withoutMidi.output), 0.0f) << "no notes, no sound";
}

// amsynth never calls audioMasterUpdateDisplay, so the plug-in's first resynchronisation never
// comes and, by design, host values stay held back: the core keeps its own.
TEST_F(Amsynth, HostValuesStayHeldBackWithoutTheCoresFirstDisplayUpdate)
{
    auto* instance = session->newInstance(kStereo);
    ASSERT_NE(instance, nullptr);
    double before = 0.0;
    instance->effect()->GetParameterNormalizedValue("14", &before);
    ASSERT_EQ(instance->effect()->SetParameterNormalizedValue("14", before > 0.5 ? 0.1 : 0.9), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < deadline)
    {
        pumpHostMainThread(session->host);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    double after = 0.0;
    instance->effect()->GetParameterNormalizedValue("14", &after);
    EXPECT_EQ(after, before) << "the core's own value";
}

// A program chosen through the state, saved in amsynth's chunk form and restored into a fresh
// instance: the restored instance saves the same chunks again and sounds like the program, not
// like a fresh instance. (Bit-identical renders after a restore are compared in separate processes
// by the tool's tests: amsynth's noise source is shared by every instance of a process.)
TEST_F(Amsynth, SavedChunksRestoreTheProgramIntoAFreshInstance)
{
    auto* original = session->newInstance(kStereo);
    ASSERT_NE(original, nullptr);
    ASSERT_TRUE(original->restoreChunk(programSelection(7)));
    std::vector<aaxhost::Chunk> chunks;
    ASSERT_TRUE(original->saveChunks(chunks));
    ASSERT_EQ(chunks.size(), 2u);

    auto* restored = session->newInstance(kStereo);
    auto* fresh = session->newInstance(kStereo);
    ASSERT_TRUE(restored && fresh);
    ASSERT_TRUE(restored->restoreChunks(chunks));
    std::vector<aaxhost::Chunk> again;
    ASSERT_TRUE(restored->saveChunks(again));
    ASSERT_EQ(again.size(), chunks.size());
    for (std::size_t i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(again[i].bytes(), chunks[i].bytes()) << "chunk " << aaxhost::fourCCText(chunks[i].id());

    const std::vector<uint8_t> chord{48, 55, 60, 64};
    const auto program = renderStream(*restored, 60, true, chord);
    const auto initial = renderStream(*fresh, 60, true, chord);
    ASSERT_GT(peakOf(program.output), 0.01f);
    EXPECT_NE(peakOf(program.output), peakOf(initial.output))
        << "program 7 does not sound like a fresh instance";
}

// ---- dpf-plugins-vst --------------------------------------------------------------------------

// These cores build their processing object only when a host opens them (effOpen), which this
// plug-in never sends. Unopened they answer every parameter with 0 and an empty text and return
// from processReplacing without writing: the plug-in lives with them, and the audio it hands them
// comes back untouched.
TEST(DpfPlugins, EveryCoreLivesThroughAWholeSession)
{
    const auto cores = packageLibraries("dpf-plugins-vst");
    if (cores.empty())
        GTEST_SKIP() << "dpf-plugins-vst is not installed";
    for (const auto& core : cores)
    {
        SCOPED_TRACE(core);
        auto session = std::make_unique<Session>(core);
        ASSERT_TRUE(session->ok);
        auto* stereo = session->newInstance(kStereo);
        auto* mono = session->newInstance(kMono);
        ASSERT_TRUE(stereo && mono);
        // No text follows the value: each parameter shows the same text (its unit, if any) at
        // every value.
        for (int32_t index = 1; index < parameterCount(*stereo); ++index)
        {
            const std::string id = std::to_string(index - 1);
            EXPECT_EQ(parameterText(*stereo, id.c_str(), 0.0), parameterText(*stereo, id.c_str(), 1.0)) << id;
            EXPECT_LE(parameterText(*stereo, id.c_str(), 0.5).size(), 1u) << id;
        }

        const auto stereoRun = renderStream(*stereo, 20, false, {60});
        const auto monoRun = renderStream(*mono, 20, false, {60});
        EXPECT_TRUE(stereoRun.output == stereoRun.input) << "untouched";
        EXPECT_TRUE(monoRun.output == monoRun.input) << "untouched";

        const int32_t parameters = parameterCount(*stereo) - 1;
        std::vector<aaxhost::Chunk> chunks;
        ASSERT_TRUE(stereo->saveChunks(chunks));
        auto* restored = session->newInstance(kStereo);
        ASSERT_NE(restored, nullptr);
        EXPECT_TRUE(restored->restoreChunks(chunks));

        ASSERT_TRUE(session->host.shutDown());
        EXPECT_EQ(session->host.unloadAnswer(), 0) << "every object released";
        std::cout << std::filesystem::path(core).filename().string() << ": " << parameters
                  << " parameters without texts, audio untouched, state saved and restored, unloadable\n";
    }
}
