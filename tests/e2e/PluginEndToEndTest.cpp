// The whole plug-in inside the stand-in host: the built module is loaded with the platform's
// library loader and reached only through its exported entry points and the interfaces they hand
// back, over the recording test core staged beside it.
#include "StagedBundle.h"
#include "e2e/NativeMessages.h"
#include "host/Host.h"
#include "host/HostString.h"
#include "platform/PlatformTesting.h"
#include "support/TestCoreSession.h"

#include "core_host/VstOpcodes.h"
#include "tests/demo_core/TestParentWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using aaxhost::AutomationCall;

namespace
{

// Taking the array by reference to five chars admits just a four-character literal with its
// terminator; a shorter or longer code fails to compile rather than giving a wrong ID.
constexpr uint32_t fourCC(const char (&code)[5])
{
    return AAX_FourCC(code);
}

using aaxhost::HostString;

// A negative opcode, the default, switches the opcode filter off and counts each call of the kind.
// The filter starts at 0, so opcode 0 can still be counted on its own.
int countOf(const std::vector<RecordedCall>& calls, TestCoreCall::Kind kind, VstInt32 opcode = -1)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const RecordedCall& call) {
                                              return call.kind == kind &&
                                                     (opcode < 0 || call.opcode == opcode);
                                          }));
}

// True when `wanted` appears in `calls` in this order (other calls may lie between).
bool containsInOrder(const std::vector<AutomationCall>& calls, const std::vector<AutomationCall>& wanted)
{
    // Index of the wanted entry still to be found; it moves on at a match and never back. With A,
    // B wanted, the calls A, X, B take it 0, 1, 1, 2 and match, while B, A leave it at 1 and fail.
    // An empty wanted list matches at once.
    std::size_t next = 0;
    // The size check comes first in the condition, so calls that follow the last match don't read
    // past the end of the wanted list.
    for (const auto& call : calls)
        if (next < wanted.size() && call == wanted[next])
            ++next;
    return next == wanted.size();
}

} // namespace

// Gives each test its own staged bundle, recording core and host, with the module loaded, started
// and registered. A test then makes instances with newInstance, acts for the host through the
// returned instance, and acts for the core through callHostAsCore. Hooks that must see the
// initialisation have to be set on the core's log before newInstance; a test interested in later
// calls clears the log after it.
class PluginEndToEnd : public ::testing::Test
{
protected:
    // The core session is opened on the path of the staged library, so the log it offers belongs
    // to the same core that the module loads.
    PluginEndToEnd() : bundle(StagedBundle::testCore("main")), core(bundle.corePath())
    {
        // The core's entry is where the plug-in hands over its host callback, so it is caught
        // here. It stays null until a core's entry has run, and a second instance replaces it.
        core.log.entryHook = [this](AEffect*, audioMasterCallback callback) { coreHost = callback; };
    }

    void SetUp() override
    {
        // Drops the messages that earlier tests left behind.
        platform::takeMessageBoxes();
        // The order is fixed: load, start up, register. A fatal failure in SetUp keeps the test
        // body from running, so the tests can count on a registered plug-in.
        ASSERT_TRUE(host.load(bundle.modulePath())) << bundle.modulePath();
        ASSERT_TRUE(host.startUp());
        ASSERT_TRUE(host.registerPlugin());
    }

    // The component is the layout's index in registration order: 0 is mono to mono, 1 mono to
    // stereo and 2, the default, stereo to stereo. Failures are reported with EXPECT because
    // ASSERT returns without a value, which a function returning a reference can't do.
    aaxhost::Instance& newInstance(std::size_t component = 2)
    {
        aaxhost::InstanceOptions options;
        options.component = component;
        options.sampleRate = 48000.0f;
        aaxhost::Instance* instance = nullptr;
        const auto status = host.createInstance(instance, options);
        EXPECT_TRUE(status) << status.message();
        EXPECT_TRUE(instance->initialize());
        return *instance;
    }

    // The record the core's entry returned most recently (the newest instance's).
    AEffect* coreEffect() const { return core.log.lastEffect(); }

    // Speaks for the newest core, since coreEffect gives the last record returned. With two
    // instances alive, the first can't be addressed this way. The value and pointer arguments are
    // fixed at 0 and null, so opcodes that need them can't be sent with it.
    VstIntPtr callHostAsCore(VstInt32 opcode, VstInt32 index = 0, float opt = 0.0f)
    {
        return coreHost(coreEffect(), opcode, index, 0, nullptr, opt);
    }

    // Pumps the host's main thread until `done` or a generous deadline.
    template <typename Condition> bool pumpUntil(Condition done)
    {
        // A steady clock keeps the deadline unaffected by changes to the system time. The 20
        // seconds are spent only when the condition fails to come true; otherwise the loop ends
        // within about one 5 ms step.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            pumpHostMainThread(host);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more, so that a condition fulfilled by the last pump before the deadline
        // still counts as success.
        return done();
    }

    // Calls the module's exported function directly. Its answer works as a count of live objects:
    // 0 when nothing is held, 2 with an effect-parameters object and a GUI object.
    int32_t canUnloadNow()
    {
        return host.bundle().symbol<ACFCanUnloadNowProc>(acfentry::kCanUnloadNow)(host.hostUnknown());
    }

    // The declaration order matters. The core session is built from the bundle's path, so the
    // bundle comes first; destruction runs backwards, so the host goes while the core session and
    // the staged files still exist.
    StagedBundle bundle;
    TestCoreSession core;
    audioMasterCallback coreHost = nullptr;
    aaxhost::Host host;
};

// Checks what the module's description handed to the host, without making an instance. The sizes
// are asserted before elements are read, so a missing entry ends the test instead of reading out
// of range.
TEST_F(PluginEndToEnd, RegistersOneEffectWithThreeLayouts)
{
    const auto* description = host.description();
    ASSERT_NE(description, nullptr);
    ASSERT_EQ(description->effects.size(), 1u);
    EXPECT_EQ(description->effects[0].effectID, "PLUGIN_AAX_BUNDLE");
    EXPECT_EQ(description->manufacturerName, "Larkhollow");
    EXPECT_EQ(description->packageNames, (std::vector<std::string>{"LKH Ombrette", "LKH Ombrette"}));
    EXPECT_EQ(description->packageVersion, 0x00010000u);

    const auto& effect = *description->effects[0].effect;
    EXPECT_EQ(effect.names, (std::vector<std::string>{"LKH Ombrette", "LKH Ombrette"}));
    EXPECT_EQ(effect.categories, (std::vector<uint32_t>{0x20}));
    ASSERT_EQ(effect.resources.size(), 1u);
    EXPECT_EQ(effect.resources[0].fileName, "LKH Ombrette.dpm.xml");
    EXPECT_NE(effect.procPtr(0), nullptr);
    EXPECT_NE(effect.procPtr(1), nullptr);

    // What differs between the layouts. The low 16 bits of a stem format are its channel count, so
    // 0x00000001 is one channel and 0x00010002 two. The native IDs are distinct, while both
    // layouts with a mono input share one AudioSuite ID.
    const struct
    {
        int32_t inputStem, outputStem;
        uint32_t nativeID, audioSuiteID;
    } layouts[] = {{0x00000001, 0x00000001, fourCC("vqmm"), fourCC("vqam")},
                   {0x00000001, 0x00010002, fourCC("vqms"), fourCC("vqam")},
                   {0x00010002, 0x00010002, fourCC("vqss"), fourCC("vqas")}};
    ASSERT_EQ(effect.components.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE("layout " + std::to_string(i));
        const auto& component = *effect.components[i];
        ASSERT_EQ(component.fields.size(), 6u);
        // The position of a field is part of the contract: packets name their target by index, and
        // the bypass test expects its packet at field 3, the data-in port in this list. Inserting
        // a field before it changes that index.
        const aaxhost::FieldKind kinds[] = {
            aaxhost::FieldKind::AudioIn,           aaxhost::FieldKind::AudioOut,
            aaxhost::FieldKind::AudioBufferLength, aaxhost::FieldKind::DataInPort,
            aaxhost::FieldKind::MidiNode,          aaxhost::FieldKind::PrivateData};
        for (int32_t f = 0; f < 6; ++f)
        {
            EXPECT_EQ(component.fields[static_cast<std::size_t>(f)].index, f);
            EXPECT_EQ(component.fields[static_cast<std::size_t>(f)].kind, kinds[f]);
        }
        // Four bytes is the size of the int32_t that the bypass test reads from a posted packet.
        EXPECT_EQ(component.fields[3].size, 4u);
        EXPECT_EQ(component.fields[4].name, "LKH Ombrette");
        EXPECT_EQ(component.fields[4].options, 0xFFFFu);
        EXPECT_EQ(component.fields[5].size, 8u);
        const auto* properties = component.properties();
        ASSERT_NE(properties, nullptr);
        // Compared place by place below, so the order and the number of properties are checked as
        // well as their values. Only the stem formats and the two type IDs vary with the layout.
        // The four-character codes are cast because property values are signed.
        const std::vector<std::pair<uint32_t, int32_t>> expected = {
            {11, static_cast<int32_t>(fourCC("LKHa"))},
            {12, static_cast<int32_t>(fourCC("LKoM"))},
            {60, 1},
            {51, layouts[i].inputStem},
            {52, layouts[i].outputStem},
            {13, static_cast<int32_t>(layouts[i].nativeID)},
            {14, static_cast<int32_t>(layouts[i].audioSuiteID)},
            {304, 1}};
        ASSERT_EQ(properties->properties.size(), expected.size());
        for (std::size_t p = 0; p < expected.size(); ++p)
        {
            EXPECT_EQ(properties->properties[p].property, expected[p].first);
            EXPECT_EQ(properties->properties[p].value, expected[p].second);
        }
    }
}

TEST_F(PluginEndToEnd, LiveObjectsKeepTheModuleLoaded)
{
    EXPECT_EQ(canUnloadNow(), 0);
    auto& instance = newInstance();
    // Without a container no native window is needed, so the GUI object can be counted on a
    // machine without a display.
    ASSERT_TRUE(instance.openEditor({aaxhost::ContainerMode::None, AAX_eViewContainer_Type_NULL, nullptr}));
    EXPECT_EQ(canUnloadNow(), 2) << "one effect-parameters object and one GUI object";
    ASSERT_TRUE(instance.closeEditor());
    host.destroyInstance(&instance);
    // Back to 0 only if closing the editor and destroying the instance each gave up the object
    // they held; one leftover reference would keep the module loaded.
    EXPECT_EQ(canUnloadNow(), 0);
}

TEST_F(PluginEndToEnd, InitialisationPublishesTheBypassAndEveryCoreParameter)
{
    auto& instance = newInstance();
    int32_t count = 0;
    ASSERT_EQ(instance.effect()->GetNumberOfParameters(&count), 0);
    // The master bypass and the four parameters of the test core.
    ASSERT_EQ(count, 5);
    // The bypass takes index 0, so a core parameter's host index is one above its own number: core
    // parameter 2 has the ID "2" and the index 3.
    const char* ids[] = {"MasterBypassID", "0", "1", "2", "3"};
    for (int32_t i = 0; i < count; ++i)
    {
        HostString id;
        ASSERT_EQ(instance.effect()->GetParameterIDFromIndex(i, &id), 0);
        EXPECT_EQ(id.text, ids[i]);
    }
    HostString name;
    instance.effect()->GetParameterName("2", &name);
    EXPECT_EQ(name.text, "2: Param 2");
    // A length of 7 doesn't hold the long name, so the shorter form of 6 characters is expected
    // instead of a name cut in the middle.
    instance.effect()->GetParameterNameOfLength("MasterBypassID", &name, 7);
    EXPECT_EQ(name.text, "MstByp");
    // The test core's display texts: every step differs, so the parameter is continuous.
    int32_t steps = 0;
    instance.effect()->GetParameterNumberOfSteps("0", &steps);
    EXPECT_EQ(steps, 100);
    HostString text;
    // The text is the core's display text followed directly by its unit, here "0.50" and "dB".
    instance.effect()->GetParameterStringFromValue("0", 0.5, &text, 32);
    EXPECT_EQ(text.text, "0.50dB");
}

// Some cores write texts far longer than a VST field holds. Whatever a core writes into the
// plug-in's buffers (up to their 1024 bytes), what the host sees is cut: display texts to 16
// characters, units to 63, names to the length asked for.
TEST_F(PluginEndToEnd, OverlongCoreTextsAreCut)
{
    // 900 characters and the terminator make 901 bytes, far more than the fields are cut to but
    // still within the 1024 bytes of the plug-in's buffers.
    const std::string longText(900, 'x');
    core.log.dispatchHook = [&](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr,
                                void* ptr, float, VstIntPtr& result)
    {
        // Returning false leaves the call to the test core. Returning true, after result is set,
        // answers in its place, so just these four text requests are overridden.
        if (opcode != effGetParamLabel && opcode != effGetParamName && opcode != effGetParamDisplay &&
            opcode != effGetProgramName)
            return false;
        std::memcpy(ptr, longText.c_str(), longText.size() + 1);
        result = 0;
        return true;
    };
    // Made after the hook is in place, so the texts asked for during initialisation are overlong
    // too.
    auto& instance = newInstance();
    HostString text;
    // The host allows 1000 characters, so its own limit can't be what shortens the text. The 79
    // that remain come from the plug-in's two cuts.
    ASSERT_EQ(instance.effect()->GetParameterStringFromValue("0", 0.5, &text, 1000), 0);
    EXPECT_EQ(text.text, std::string(16 + 63, 'x')) << "16 display characters, then the unit's 63";
    HostString name;
    ASSERT_EQ(instance.effect()->GetParameterName("1", &name), 0);
    // The number prefix has to survive the cut: the core's text is what gets shortened, and the
    // whole name stays within 31 characters.
    EXPECT_EQ(name.text.rfind("1: xxx", 0), 0u);
    EXPECT_LE(name.text.size(), 31u);
    std::vector<aaxhost::Chunk> chunks;
    // Saving has to succeed while the hook still answers with the long texts.
    EXPECT_TRUE(instance.saveChunks(chunks));
}

TEST_F(PluginEndToEnd, RendersBlocksWithMidiAndTransport)
{
    std::vector<double> tempos, positions;
    std::vector<VstInt32> playingFlags;
    // Runs inside the core's process call and asks the host for the time from there, as a real
    // core does. It sees the transport as it stands during that block.
    core.log.processHook = [&](AEffect* effect, audioMasterCallback callback, VstInt32)
    {
        const auto* info =
            reinterpret_cast<const VstTimeInfo*>(callback(effect, audioMasterGetTime, 0, 0, nullptr, 0));
        // A fatal failure in a lambda returns from the lambda only, not from the test. The
        // comparisons with three entries further down also fail if a block recorded nothing.
        ASSERT_NE(info, nullptr);
        tempos.push_back(info->tempo);
        positions.push_back(info->ppqPos);
        playingFlags.push_back(info->flags & kVstTransportPlaying);
    };
    auto& instance = newInstance();
    // Drops the calls made by the initialisation, including its block size, so that the counts
    // below cover the three renders alone.
    core.log.clear();

    auto& transport = *instance.transport();
    auto state = transport.state();
    state.playing = true;
    state.tempo = 96.0;
    // AAX counts 960000 ticks to a quarter note, so this is the position 2.0 that the core is
    // expected to see. Nothing moves the transport between the renders, hence the same value three
    // times.
    state.tickPosition = 2 * 960000;
    transport.setState(state);

    for (int32_t samples : {512, 512, 1024})
    {
        instance.inputs()[0].assign(static_cast<std::size_t>(samples), 0.25f);
        instance.inputs()[1].assign(static_cast<std::size_t>(samples), -0.5f);
        // The second event lies beyond even the longest block. Both events still have to arrive in
        // a single effProcessEvents call per render.
        instance.setMidi({{5, 3, {0x90, 60, 100, 0}, 0}, {9000, 3, {0x80, 60, 0, 0}, 0}});
        ASSERT_TRUE(instance.render(samples));
        // The test core passes its input through. Reading the first sample of one channel and the
        // last of the other, with different values, shows swapped channels as well as a block that
        // stopped short.
        EXPECT_EQ(instance.outputs()[0][0], 0.25f);
        EXPECT_EQ(instance.outputs()[1][static_cast<std::size_t>(samples - 1)], -0.5f);
    }

    const auto calls = core.log.calls();
    EXPECT_EQ(countOf(calls, TestCoreCall::processReplacing), 3);
    EXPECT_EQ(countOf(calls, TestCoreCall::dispatcher, effProcessEvents), 3);
    // Prepared again only when the length changed: 1024 (initialisation) -> 512 -> 512 -> 1024.
    std::vector<VstIntPtr> blockSizes;
    for (const auto& call : calls)
        if (call.kind == TestCoreCall::dispatcher && call.opcode == effSetBlockSize)
            blockSizes.push_back(call.value);
    // Three renders give two entries, because the second block of 512 needs no new preparation.
    EXPECT_EQ(blockSizes, (std::vector<VstIntPtr>{512, 1024}));
    EXPECT_EQ(tempos, (std::vector<double>{96.0, 96.0, 96.0}));
    EXPECT_EQ(positions, (std::vector<double>{2.0, 2.0, 2.0}));
    EXPECT_EQ(playingFlags,
              (std::vector<VstInt32>{kVstTransportPlaying, kVstTransportPlaying, kVstTransportPlaying}));
}

TEST_F(PluginEndToEnd, MidiEventsReachTheCoreClampedToTheBlock)
{
    std::vector<std::vector<int32_t>> deltas;
    core.log.dispatchHook =
        [&](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float, VstIntPtr&)
    {
        // Only observes: the positions are noted and the hook returns false, so the core still
        // handles the events itself.
        if (opcode == effProcessEvents)
        {
            const auto* events = static_cast<const VstEvents*>(ptr);
            std::vector<int32_t> block;
            for (int i = 0; i < events->numEvents; ++i)
                block.push_back(events->events[i]->deltaFrames);
            deltas.push_back(block);
        }
        return false;
    };
    auto& instance = newInstance();
    // A length above the packet's 4 data bytes keeps the whole message they hold; a negative
    // timestamp lands at 0.
    instance.setMidi(
        {{0x80000000u, 3, {0x90, 1, 2, 0}, 0}, {100, 9, {0xB0, 7, 64, 0}, 0}, {5000, 2, {0xD0, 9, 0, 0}, 0}});
    ASSERT_TRUE(instance.render(512));
    // One call carries all three events; the index below relies on it.
    ASSERT_EQ(deltas.size(), 1u);
    // The block's samples run from 0 to 511, so the event at 5000 is moved to the last one, and
    // 100 lies inside and stays. The order of the events is kept.
    EXPECT_EQ(deltas[0], (std::vector<int32_t>{0, 100, 511}));
}

// A packet carries 4 message bytes. Up to 4 claimed bytes it goes on as JUCE reads it; beyond 4 it
// was cut off and goes on only when those 4 bytes are a whole message. Each packet is followed by a
// timing clock, which must arrive whatever became of the packet before it.
TEST_F(PluginEndToEnd, MidiPacketsReachTheCoreOnlyAsWholeMessages)
{
    using Bytes = std::vector<uint8_t>;
    // One packet as the host hands it over and what should become of it. The claimed length is
    // separate from the four bytes because it may be larger than what the packet can carry.
    struct Case
    {
        const char* description;
        uint32_t length;
        Bytes packet;    // the 4 bytes the packet carries
        Bytes delivered; // what reaches the core; empty: dropped
    };
    // For the cut packets the status byte decides how many bytes are needed: 0xB0 needs 3, so 07
    // and 40 go along and the fourth byte is left out, while 0xC0 needs 2. System exclusive is
    // whole only if 0xF7 turns up: F0 7E F7 00 yields three bytes, F0 7E 01 02 has no end and is
    // dropped. A byte below 0x80 is no status, so nothing can be told from it and it is dropped.
    const Case cases[] = {
        {"note on", 3, {0x90, 0x3C, 0x64, 0x00}, {0x90, 0x3C, 0x64}},
        {"program change", 2, {0xC0, 0x05, 0x00, 0x00}, {0xC0, 0x05}},
        {"clock", 1, {0xF8, 0x00, 0x00, 0x00}, {0xF8}},
        {"4 bytes of a 3-byte message", 4, {0x90, 0x3C, 0x64, 0x7F}, {0x90, 0x3C, 0x64}},
        {"short system exclusive", 4, {0xF0, 0x7E, 0xF7, 0x00}, {0xF0, 0x7E, 0xF7}},
        {"empty packet", 0, {0xF0, 0x7E, 0xF7, 0x00}, {}},
        {"cut: system-exclusive start", 6, {0xF0, 0x7E, 0x01, 0x02}, {}},
        {"cut: system-exclusive continuation", 5, {0xF7, 0x01, 0x02, 0x03}, {}},
        {"cut: system exclusive ending within", 5, {0xF0, 0x7E, 0xF7, 0x00}, {0xF0, 0x7E, 0xF7}},
        {"cut: 4-byte system exclusive", 9, {0xF0, 0x01, 0x02, 0xF7}, {0xF0, 0x01, 0x02, 0xF7}},
        {"cut: control change", 9, {0xB0, 0x07, 0x40, 0x00}, {0xB0, 0x07, 0x40}},
        {"cut: program change", 5, {0xC0, 0x05, 0x06, 0x07}, {0xC0, 0x05}},
        {"cut: channel pressure", 5, {0xDF, 0x09, 0x0A, 0x0B}, {0xDF, 0x09}},
        {"cut: pitch bend", 5, {0xE3, 0x00, 0x40, 0x01}, {0xE3, 0x00, 0x40}},
        {"cut: time code quarter frame", 5, {0xF1, 0x23, 0x01, 0x02}, {0xF1, 0x23}},
        {"cut: song position", 5, {0xF2, 0x01, 0x02, 0x03}, {0xF2, 0x01, 0x02}},
        {"cut: song select", 5, {0xF3, 0x04, 0x05, 0x06}, {0xF3, 0x04}},
        {"cut: tune request", 5, {0xF6, 0x01, 0x02, 0x03}, {0xF6}},
        {"cut: active sensing", 5, {0xFE, 0x01, 0x02, 0x03}, {0xFE}},
        {"cut: system reset", 5, {0xFF, 0x00, 0x00, 0x00}, {0xFF}},
        {"cut: undefined system common", 5, {0xF4, 0x01, 0x02, 0x03}, {}},
        {"cut: data byte without status", 5, {0x3C, 0x64, 0x00, 0x00}, {}},
    };

    std::vector<std::pair<int32_t, Bytes>> received;
    core.log.dispatchHook =
        [&](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float, VstIntPtr&)
    {
        if (opcode != effProcessEvents)
            return false;
        const auto* events = static_cast<const VstEvents*>(ptr);
        for (int i = 0; i < events->numEvents; ++i)
        {
            const auto* event = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
            // Read as unsigned, since midiData may be signed char and a status such as 0x90 would
            // then be negative. All four bytes are kept, which also shows whether the unused ones
            // are zero.
            const auto* data = reinterpret_cast<const uint8_t*>(event->midiData);
            received.emplace_back(event->deltaFrames, Bytes(data, data + 4));
        }
        return false;
    };
    auto& instance = newInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        // The packet sits at sample 10 and the clock at 20, so the two can be told apart even in
        // the case where the packet is a clock itself.
        AAX_CMidiPacket packet{10, c.length, {}, 0};
        std::copy(c.packet.begin(), c.packet.end(), packet.mData);
        instance.setMidi({packet, {20, 1, {0xF8, 0, 0, 0}, 0}});
        // The hook and the instance are shared by all cases, so what the previous case delivered
        // has to go before this render.
        received.clear();
        ASSERT_TRUE(instance.render(64));

        // A dropped packet leaves just the clock. A delivered one comes first, filled up with
        // zeros to the four bytes that the hook records: C0 05 is expected as C0 05 00 00.
        std::vector<std::pair<int32_t, Bytes>> expected;
        if (!c.delivered.empty())
        {
            Bytes padded = c.delivered;
            padded.resize(4, 0);
            expected.emplace_back(10, padded);
        }
        expected.emplace_back(20, Bytes{0xF8, 0, 0, 0});
        EXPECT_EQ(received, expected);
    }
}

TEST_F(PluginEndToEnd, BypassTravelsAsAPacketThroughGenerateCoefficients)
{
    auto& instance = newInstance();
    core.log.clear();
    instance.inputs()[0].assign(64, 0.5f);
    ASSERT_TRUE(instance.render(64));
    // The starting point: without the bypass the core is called once, so the 0 further down is due
    // to the bypass and not to a render that never reaches the core.
    EXPECT_EQ(countOf(core.log.calls(), TestCoreCall::processReplacing), 1);

    ASSERT_EQ(instance.effect()->SetParameterNormalizedValue("MasterBypassID", 1.0), 0);
    // Cleared before the render, so the count covers this one block.
    core.log.clear();
    ASSERT_TRUE(instance.render(64));
    EXPECT_EQ(countOf(core.log.calls(), TestCoreCall::processReplacing), 0)
        << "bypassed: the core is not called";
    EXPECT_EQ(instance.outputs()[0][10], 0.5f) << "the input passes";

    // The last packet is the one that matters, as earlier values may have been posted too. Its
    // field index has to match the data-in port of the registered layout.
    const auto packets = instance.controller()->packets();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.back().fieldIndex, 3u);
    int32_t posted = 0;
    // Copied out byte by byte, because the payload is raw bytes and need not be aligned for an
    // int32_t.
    std::memcpy(&posted, packets.back().payload.data(), sizeof(posted));
    EXPECT_EQ(posted, 1);

    // Switching the bypass off has to bring the core back within the next block.
    ASSERT_EQ(instance.effect()->SetParameterNormalizedValue("MasterBypassID", 0.0), 0);
    core.log.clear();
    ASSERT_TRUE(instance.render(64));
    EXPECT_EQ(countOf(core.log.calls(), TestCoreCall::processReplacing), 1);
}

// Mono in, stereo out, bypassed: the core is not called, the input passes to output 1 untouched and
// output 2 is cleared (JUCE's default bypass clears the outputs without an input), whatever the
// host left in its buffer.
TEST_F(PluginEndToEnd, BypassedMonoToStereoPassesTheInputAndSilencesTheSecondOutput)
{
    // Component 1 is the layout with one input and two outputs, the only one here with an output
    // that has no matching input.
    auto& instance = newInstance(1);
    ASSERT_EQ(instance.inputs().size(), 1u);
    ASSERT_EQ(instance.outputs().size(), 2u);
    ASSERT_EQ(instance.effect()->SetParameterNormalizedValue("MasterBypassID", 1.0), 0);
    core.log.clear();

    constexpr std::size_t kSamples = 96;
    std::vector<float> input(kSamples);
    // A changing signal rather than a constant, so a shifted or scaled copy would be noticed.
    for (std::size_t i = 0; i < kSamples; ++i)
        input[i] = std::sin(0.37f * static_cast<float>(i)) * 0.8f;
    input[0] = 1.0e-39f; // a denormal passes unchanged too
    instance.inputs()[0] = input;
    instance.outputs()[0].assign(kSamples, 0.25f);
    instance.outputs()[1].assign(kSamples, -0.75f); // the host's stale content
    ASSERT_TRUE(instance.render(static_cast<int32_t>(kSamples)));

    EXPECT_EQ(countOf(core.log.calls(), TestCoreCall::processReplacing), 0);
    // Compared as bytes, because a float comparison can't tell 0.0 from -0.0 and may treat a
    // denormal as zero where the processor is set to do so.
    EXPECT_EQ(std::memcmp(instance.outputs()[0].data(), input.data(), kSamples * sizeof(float)), 0)
        << "output 1 is the input, bit for bit";
    const std::vector<float> silence(kSamples, 0.0f);
    // Silence here means positive zeros throughout, which also rules out that the -0.75 left by
    // the host was merely scaled down.
    EXPECT_EQ(std::memcmp(instance.outputs()[1].data(), silence.data(), kSamples * sizeof(float)), 0)
        << "output 2 is silent";
}

TEST_F(PluginEndToEnd, CoreGesturesAndChangesReachTheHostAndComeBack)
{
    auto& instance = newInstance();
    ASSERT_NE(coreHost, nullptr);
    // Forgets what the initialisation sent to the automation side, so the sequence below can only
    // come from the gesture.
    instance.automation()->clearCalls();

    // The three reports a core makes for one drag of a control in its editor: begin, change, end.
    callHostAsCore(audioMasterBeginEdit, 1);
    callHostAsCore(audioMasterAutomate, 1, 0.25f);
    callHostAsCore(audioMasterEndEdit, 1);

    const auto calls = instance.automation()->calls();
    // Touch and release carry no value and are recorded with 0.0. The value 0.25 is exact in
    // binary, so it survives the way from float to double and can be compared for equality.
    EXPECT_TRUE(containsInOrder(calls, {{AutomationCall::Kind::Touch, "1", 0.0},
                                        {AutomationCall::Kind::SetValueRequest, "1", 0.25},
                                        {AutomationCall::Kind::CurrentValue, "1", 0.25},
                                        {AutomationCall::Kind::Release, "1", 0.0}}))
        << "touch, request, the applied value posted back, release";
    HostString text;
    instance.effect()->GetParameterValueString("1", &text, 32);
    EXPECT_EQ(text.text, "0.25dB") << "the host applied the value to the AAX parameter";
}

TEST_F(PluginEndToEnd, DisplayUpdateResyncsThroughTheRealTimer)
{
    auto& instance = newInstance();
    // Before the first resync, host values stay in the processor.
    core.log.clear();
    // The host's value is taken, but the count of 0 shows that it isn't handed to the core yet.
    instance.effect()->SetParameterNormalizedValue("0", 0.7);
    EXPECT_EQ(countOf(core.log.calls(), TestCoreCall::setParameter), 0);

    // The core's report only starts the resync. The work itself is done later on the main thread,
    // so the test has to pump before it can expect anything.
    callHostAsCore(audioMasterUpdateDisplay);
    ASSERT_TRUE(
        pumpUntil([&] { return countOf(core.log.calls(), TestCoreCall::dispatcher, effGetProgram) > 0; }))
        << "the resync follows on the host's main thread";

    // The resync makes calls of its own, so the log is emptied before the host's value is sent
    // again.
    core.log.clear();
    instance.effect()->SetParameterNormalizedValue("0", 0.7);
    // At least one, not exactly one, since one host change can be handed to the core more than
    // once. The value equals the one set before, which must not keep it from being passed on.
    EXPECT_GE(countOf(core.log.calls(), TestCoreCall::setParameter), 1) << "now host values reach the core";
}

TEST_F(PluginEndToEnd, SavedChunksRestoreTheCoreIntoAFreshInstance)
{
    auto& first = newInstance();
    // Kept now, because coreEffect gives the second core once another instance exists.
    AEffect* firstCore = coreEffect();
    for (int program = 0; program < 3; ++program)
    {
        // setParameter acts on the current program, so each program is selected before it is
        // filled. Program 0 gets 0.1 to 0.4 and program 2 gets 0.5 to 0.8: all within 0 to 1, and
        // each program's set is different, so mixed-up programs would show.
        firstCore->dispatcher(firstCore, effSetProgram, 0, program, nullptr, 0.0f);
        for (int p = 0; p < 4; ++p)
            firstCore->setParameter(firstCore, p,
                                    0.1f * static_cast<float>(p + 1) + 0.2f * static_cast<float>(program));
    }
    // Leaves program 1 selected, neither the first nor the last one written, so the check after
    // restoring can't pass by leaving the core on either of those.
    firstCore->dispatcher(firstCore, effSetProgram, 0, 1, nullptr, 0.0f);

    std::vector<aaxhost::Chunk> chunks;
    ASSERT_TRUE(first.saveChunks(chunks));
    // The base's controls chunk and the state chunk.
    ASSERT_EQ(chunks.size(), 2u);

    auto& second = newInstance();
    AEffect* secondCore = coreEffect();
    // With one shared record the comparisons below would compare a core with itself.
    ASSERT_NE(secondCore, firstCore);
    ASSERT_TRUE(second.restoreChunks(chunks));

    // Has to be checked before the loop, which switches programs on both cores.
    EXPECT_EQ(secondCore->dispatcher(secondCore, effGetProgram, 0, 0, nullptr, 0.0f), 1);
    for (int program = 0; program < 3; ++program)
    {
        // Both cores are switched together, since getParameter answers for the current program
        // only. The values are compared for exact equality: the state must restore the floats
        // without rounding.
        firstCore->dispatcher(firstCore, effSetProgram, 0, program, nullptr, 0.0f);
        secondCore->dispatcher(secondCore, effSetProgram, 0, program, nullptr, 0.0f);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(secondCore->getParameter(secondCore, p), firstCore->getParameter(firstCore, p))
                << "program " << program << " parameter " << p;
    }
}

// The state chunk sits after the base's controls chunk; every other index, ID and null pointer
// gets the base's answer, except a state chunk to restore that is null, which restores nothing.
TEST_F(PluginEndToEnd, ChunkRequestsAnswerBadIndicesIDsAndNullPointers)
{
    auto& instance = newInstance();
    auto* effect = instance.effect();
    const uint32_t controls = fourCC("elck");
    const uint32_t state = fourCC("All ");
    const uint32_t other = fourCC("xxxx");

    int32_t count = 0;
    EXPECT_EQ(effect->GetNumberOfChunks(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(effect->GetNumberOfChunks(nullptr), AAX_ERROR_NULL_OBJECT);

    const struct
    {
        int32_t index;
        AAX_Result answer;
        uint32_t chunkID;
    } indices[] = {{-1, AAX_ERROR_INVALID_CHUNK_INDEX, 0},
                   {0, AAX_SUCCESS, controls},
                   {1, AAX_SUCCESS, state},
                   {2, AAX_ERROR_INVALID_CHUNK_INDEX, 0}};
    for (const auto& c : indices)
    {
        SCOPED_TRACE("index " + std::to_string(c.index));
        // Starts as neither 0 nor a chunk ID, so a bad index must actually write the 0 that is
        // expected.
        uint32_t chunkID = 99;
        EXPECT_EQ(effect->GetChunkIDFromIndex(c.index, &chunkID), c.answer);
        EXPECT_EQ(chunkID, c.chunkID);
        // A null output is noticed before the index is judged: -1 with null gives the null error,
        // not the index error.
        EXPECT_EQ(effect->GetChunkIDFromIndex(c.index, nullptr), AAX_ERROR_NULL_OBJECT);
    }

    // Room for the chunk's header and 64 bytes of data, all zero, as the record is variable in
    // length.
    std::vector<char> record(sizeof(AAX_SPlugInChunk) + 64, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    const struct
    {
        uint32_t chunkID;
        AAX_Result sizeWithoutOutput, dataWithoutRecord, restoreWithoutRecord;
    } ids[] = {{controls, AAX_ERROR_NULL_OBJECT, AAX_ERROR_NULL_OBJECT, AAX_ERROR_NULL_OBJECT},
               {state, AAX_ERROR_NULL_OBJECT, AAX_ERROR_NULL_OBJECT, AAX_SUCCESS},
               {other, AAX_ERROR_NULL_OBJECT, AAX_ERROR_INVALID_CHUNK_ID, AAX_ERROR_INVALID_CHUNK_ID}};
    for (const auto& c : ids)
    {
        SCOPED_TRACE(c.chunkID == controls ? "'elck'" : c.chunkID == state ? "'All '" : "'xxxx'");
        EXPECT_EQ(effect->GetChunkSize(c.chunkID, nullptr), c.sizeWithoutOutput);
        EXPECT_EQ(effect->GetChunk(c.chunkID, nullptr), c.dataWithoutRecord);
        EXPECT_EQ(effect->SetChunk(c.chunkID, nullptr), c.restoreWithoutRecord);
    }
    uint32_t size = 99;
    EXPECT_EQ(effect->GetChunkSize(other, &size), AAX_ERROR_INVALID_CHUNK_ID);
    // An unknown ID also sets the size to 0, so a host that ignores the result doesn't go on with
    // the old 99.
    EXPECT_EQ(size, 0u);
    // A known size in the header, so the check below notices if a refused request wrote to it.
    chunk->fSize = 64;
    EXPECT_EQ(effect->GetChunk(other, chunk), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(effect->SetChunk(other, chunk), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(chunk->fSize, 64) << "nothing written";

    // After them the state still saves and restores.
    std::vector<aaxhost::Chunk> chunks;
    ASSERT_TRUE(instance.saveChunks(chunks));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_TRUE(instance.restoreChunks(chunks));
}

TEST_F(PluginEndToEnd, EditorOpensInANativeWindowAndFollowsResizeRequests)
{
    // The window is larger than the core's editor, so the 500 by 300 read below can't be the
    // parent's own size.
    auto parent = TestParentWindow::create(640, 480);
    if (!parent)
        GTEST_SKIP() << "no display to open a window on";
    // effEditOpen carries the parent window in its pointer argument. Noting it shows that the
    // host's handle reaches the core unchanged.
    void* openedWith = nullptr;
    core.log.dispatchHook =
        [&](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float, VstIntPtr&)
    {
        if (opcode == effEditOpen)
            openedWith = ptr;
        return false;
    };
    auto& instance = newInstance();
    ASSERT_TRUE(
        instance.openEditor({aaxhost::ContainerMode::View, AAX_eViewContainer_Type_HWND, parent->handle()}));
    EXPECT_EQ(openedWith, parent->handle());
    AAX_Point size{0, 0};
    ASSERT_TRUE(instance.editor()->viewSize(size));
    EXPECT_EQ(size.horz, 500.0f);
    EXPECT_EQ(size.vert, 300.0f);

    // The request is sent with width and height 0, so the 500 in the container's request comes
    // from the core's rectangle and not from the arguments. It is carried out at the editor's next
    // timer wake-up.
    callHostAsCore(audioMasterSizeWindow);
    ASSERT_TRUE(instance.editor()->timerWakeup());
    const auto requests = instance.editor()->viewContainer()->sizeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].horz, 500.0f);

    core.log.clear();
    ASSERT_TRUE(instance.closeEditor());
    EXPECT_GE(countOf(core.log.calls(), TestCoreCall::dispatcher, effEditClose), 1);
}

TEST_F(PluginEndToEnd, AResizeRequestWithoutAContainerAsksTheRectangleAndIsConsumed)
{
    // No window attached: the wake-up after the core's request still asks the core's rectangle,
    // in place of the idle, and the request is gone after it.
    auto& instance = newInstance();
    ASSERT_TRUE(instance.openEditor({aaxhost::ContainerMode::None, AAX_eViewContainer_Type_HWND, nullptr}));
    core.log.clear();
    // 1 tells the core that the request was taken. The width of 300 plays no part in what follows;
    // the wake-up asks the core itself.
    EXPECT_EQ(callHostAsCore(audioMasterSizeWindow, 300), 1);
    ASSERT_TRUE(instance.editor()->timerWakeup());
    // The whole list is compared, so an idle call beside the rectangle request would fail too.
    // That is why the log is cleared before each wake-up.
    EXPECT_EQ(core.log.opcodes(), (std::vector<VstInt32>{effEditGetRect}));
    core.log.clear();
    ASSERT_TRUE(instance.editor()->timerWakeup());
    EXPECT_EQ(core.log.opcodes(), (std::vector<VstInt32>{effEditIdle}));
    EXPECT_TRUE(instance.closeEditor());
}

TEST_F(PluginEndToEnd, ShutsDownCleanly)
{
    // The instance is left alive on purpose, so that it has to be dealt with during the shut-down.
    auto& instance = newInstance();
    ASSERT_TRUE(instance.render(128));
    ASSERT_TRUE(host.shutDown());
    // 0 means that no object of the module outlived the shut-down.
    EXPECT_EQ(host.unloadAnswer(), 0);
}

// ---- Failure paths ----------------------------------------------------------------------------

namespace
{

// An instance over the core staged beside the module lives with the master bypass alone, passes
// audio through, and the module shows exactly one message, which starts with `message`.
void expectInstanceWithoutCore(const std::string& coreSource, const std::string& message)
{
    StagedBundle bundle(coreSource);
    platform::takeMessageBoxes();
    // Where failures can be injected, the messages come out on standard error, and capturing has
    // to begin before the host exists to catch those from loading on.
    if (platform::canInjectFailures())
        testing::internal::CaptureStderr();
    aaxhost::Host host;
    ASSERT_TRUE(host.load(bundle.modulePath()));
    ASSERT_TRUE(host.startUp());
    ASSERT_TRUE(host.registerPlugin());
    aaxhost::Instance* instance = nullptr;
    ASSERT_TRUE(host.createInstance(instance, {}));
    ASSERT_TRUE(instance->initialize());
    std::string messages;
    if (platform::canInjectFailures())
    {
        // The module's message boxes are lines on standard error here.
        messages = testing::internal::GetCapturedStderr();
    }
    else
    {
        // Puts each message into the form it has on standard error, one tagged line, so the checks
        // below serve both platforms.
        for (const auto& box : platform::takeMessageBoxes())
            messages += "[message box] " + box.text + "\n";
    }
    // Position 0 means the output begins with the expected message; what follows it, such as a
    // detail of the system's error, is left open.
    EXPECT_EQ(messages.find("[message box] " + message), 0u) << messages;
    // Each message ends in one newline, so counting newlines counts messages. This holds only for
    // texts of a single line.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << "one message";

    int32_t count = 0;
    instance->effect()->GetNumberOfParameters(&count);
    // The bypass has to exist even though no core supplied any parameters.
    EXPECT_EQ(count, 1);
    instance->inputs()[0].assign(64, 0.5f);
    ASSERT_TRUE(instance->render(64));
    EXPECT_EQ(instance->outputs()[0][3], 0.5f);
    ASSERT_TRUE(host.shutDown());
}

} // namespace

TEST(PluginFailures, WithoutACoreTheInstanceKeepsOnlyTheBypass)
{
    // The module itself loads and registers without its core; the failure shows up as this message
    // while the instance is still usable.
    expectInstanceWithoutCore("", "Cant Load LKH Ombrette.dll code=126");
}

// A library that exports neither "main" nor "Main" loads, but gives no core.
TEST(PluginFailures, ALibraryWithoutEntryLeavesTheInstanceWithoutACore)
{
    // Here the library is found and loaded, so the message is a different one, but the instance
    // has to behave just as without a library.
    expectInstanceWithoutCore(StagedBundle::testCore("none"), "Plug-in core lib failed to load.");
}

TEST(PluginFailures, HostWithoutComponentFactory)
{
    StagedBundle bundle(StagedBundle::testCore("main"));
    aaxhost::HostOptions options;
    // Loading and start-up don't depend on the component factory, so both still succeed and the
    // refusal comes from the registration alone.
    options.componentFactory = false;
    aaxhost::Host host(options);
    ASSERT_TRUE(host.load(bundle.modulePath()));
    ASSERT_TRUE(host.startUp());
    const auto status = host.registerPlugin();
    EXPECT_FALSE(status);
    EXPECT_EQ(status.code(), -20004);
}

namespace
{

// A host unknown that claims to have a component factory but hands back no object.
class LyingHostUnknown final : public IACFUnknown
{
public:
    // Success together with a null object: a caller that checks the result alone goes on with a
    // null pointer.
    acfRESULT QueryInterface(const acfIID&, void** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return ACF_OK;
    }
    // The object lives on the test's stack, so the reference counts are constants and Release
    // never deletes anything.
    acfUInt32 AddRef() override { return 1; }
    acfUInt32 Release() override { return 1; }
};

} // namespace

TEST(PluginFailures, ExceptionInsideTheDescriptionIsCaughtAtTheEntryPoint)
{
    StagedBundle bundle(StagedBundle::testCore("main"));
    aaxhost::Host host;
    ASSERT_TRUE(host.load(bundle.modulePath()));
    // The entry point is called directly, because the host's own registerPlugin would pass the
    // host's real unknown instead of this one.
    auto registerPlugin = host.bundle().symbol<ACFRegisterPluginProc>(acfentry::kRegisterPlugin);
    ASSERT_NE(registerPlugin, nullptr);
    LyingHostUnknown lying;
    IACFUnknown* definition = nullptr;
    // The exception has to end inside the module and come back as an error result, since the
    // caller reaches the function only through its exported entry. The cast is needed because the
    // literal doesn't fit a signed 32-bit type.
    EXPECT_EQ(registerPlugin(&lying, &definition), static_cast<acfRESULT>(0x8000FFFF));
}

// Calls the exported functions one by one on a loaded module in which no plug-in has been
// registered.
TEST(PluginEntryPoints, AnswerAsTheHostExpects)
{
    StagedBundle bundle(StagedBundle::testCore("main"));
    aaxhost::Host host;
    ASSERT_TRUE(host.load(bundle.modulePath()));
    const auto& module = host.bundle();

    uint64_t version = 0;
    EXPECT_EQ(module.symbol<ACFGetSDKVersionProc>(acfentry::kGetSDKVersion)(&version), 0);
    EXPECT_EQ(version, 0x00000201007756BFull);

    // Points at something real beforehand, so the null afterwards proves that the refusing entry
    // point cleared the output itself.
    void* factory = &version;
    EXPECT_EQ(module.symbol<ACFGetClassFactoryProc>(acfentry::kGetClassFactory)(
                  host.hostUnknown(), IID_IACFUnknown, IID_IACFUnknown, &factory),
              -20009);
    EXPECT_EQ(factory, nullptr);

    // The same check for an entry point that reports success: nothing is registered, and the
    // output must be null rather than left as it was.
    IACFUnknown* component = reinterpret_cast<IACFUnknown*>(&version);
    EXPECT_EQ(module.symbol<ACFRegisterComponentProc>(acfentry::kRegisterComponent)(host.hostUnknown(), 0,
                                                                                    &component),
              0);
    EXPECT_EQ(component, nullptr);

    // Start-up keeps the first host services: traces reach the host that started the module.
    ASSERT_TRUE(host.startUp());
    EXPECT_EQ(module.symbol<ACFStartupProc>(acfentry::kStartup)(nullptr), 0) << "null: the services go";
    EXPECT_EQ(module.symbol<ACFShutdownProc>(acfentry::kShutdown)(nullptr), 0)
        << "and a second shut-down is harmless";
    // This entry point also takes a null host unknown, and after the shut-down it reports nothing
    // left alive.
    EXPECT_EQ(module.symbol<ACFCanUnloadNowProc>(acfentry::kCanUnloadNow)(nullptr), 0);
}
