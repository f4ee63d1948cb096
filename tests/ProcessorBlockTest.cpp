/*
 * Runs blocks through the processor with a recording test core and checks what the core receives.
 * MIDI messages become records in a list sent with effProcessEvents; the transport goes into a
 * time record that the core fetches through the host callback; audio is passed as pointers into
 * the caller's own buffer. Events go out before the transport is refreshed and before
 * processReplacing. Tests build a processor, set the play head and any hooks, run a block, then
 * compare the core's log with the processor's event list and time record.
 */
#include "core_host/VstOpcodes.h"
#include "platform/PlatformTesting.h"
#include "support/CoreCallQueries.h"
#include "support/MidiStream.h"
#include "support/ProcessorFixture.h"
#include "support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<juce::uint8>;

// What the core found in the event list when effProcessEvents reached it.
struct DeliveredEvents
{
    int calls = 0;
    // Kept for its address only, to compare with the processor's own list.
    const void* list = nullptr;
    // Copies of the records, so they survive both the scribbling and the reuse of the list by a
    // later block.
    std::vector<VstMidiEvent> events;
    // Starts at a position no test here sends before the events, so a hook that did not run cannot
    // pass for 0.0.
    double ppqSeenByCore = -1.0;
    bool scribble = false; // the core overwrites every record it was given, as a careless core may
};

// Compares the whole record, not just the MIDI bytes, so stale content in any field shows. Bytes
// past the end of the message must be 0: for {0xF8} the data has to read F8 00 00 00.
void expectEvent(const VstMidiEvent& event, int deltaFrames, const Bytes& bytes)
{
    EXPECT_EQ(event.type, kVstMidiType);
    // 32 is the size of a whole VstMidiEvent record.
    EXPECT_EQ(event.byteSize, 32);
    EXPECT_EQ(event.deltaFrames, deltaFrames);
    EXPECT_EQ(event.flags, 0);
    EXPECT_EQ(event.noteLength, 0);
    EXPECT_EQ(event.noteOffset, 0);
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE("midiData byte " + std::to_string(i));
        // midiData holds plain char, which may be signed; without the cast 0x90 would compare as
        // -112.
        EXPECT_EQ(static_cast<juce::uint8>(event.midiData[i]), i < bytes.size() ? bytes[i] : 0);
    }
    EXPECT_EQ(event.detune, 0);
    EXPECT_EQ(event.noteOffVelocity, 0);
    EXPECT_EQ(event.reserved1, 0);
    EXPECT_EQ(event.reserved2, 0);
}

// A failed ASSERT leaves just this helper, and the calling test carries on.
void addMessage(juce::MidiBuffer& midi, const Bytes& bytes, int position)
{
    ASSERT_TRUE(midi.addEvent(bytes.data(), static_cast<int>(bytes.size()), position));
}

// Writes a ramp, so that neighbouring samples differ and a shifted or swapped channel is noticed;
// a step of 0 gives a constant.
void fill(juce::AudioBuffer<float>& buffer, int channel, float first, float step)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample(channel, i, first + step * static_cast<float>(i));
}

} // namespace

// buildFor must come before runBlock, which uses the processor built there. captureEvents may
// follow buildFor, since its hook looks at effProcessEvents alone.
class ProcessorBlocks : public ::testing::Test, protected ProcessorFixture
{
protected:
    ScriptedPlayHead playHead;

    // Starts from a stopped transport at position 0 and 120 bpm, and drops message boxes recorded
    // before the test.
    void SetUp() override
    {
        platform::takeMessageBoxes();
        playHead.set(120.0, 0.0, false);
    }
    void TearDown() override { platform::takeMessageBoxes(); }

    // Sets the channel counts and the rate directly, without prepareToPlay. The processor keeps a
    // pointer to playHead, so a test can change the transport between blocks by editing that
    // member.
    CorvelAudioProcessor& buildFor(int inputs, int outputs, double rate = 44100.0)
    {
        auto& processor = build();
        processor.setPlayConfigDetails(inputs, outputs, rate, 64);
        processor.setPlayHead(&playHead);
        return processor;
    }

    // The audio is two silent channels, enough for tests that look at events and transport and not
    // at samples.
    void runBlock(juce::MidiBuffer midi = {}, int numSamples = 64)
    {
        juce::AudioBuffer<float> buffer(2, numSamples);
        buffer.clear();
        processor->processBlock(buffer, midi);
    }

    // The hook holds a reference to delivered, so blocks with events may be run only while that
    // object is alive. Returning false for other opcodes leaves them unrecorded here.
    void captureEvents(DeliveredEvents& delivered)
    {
        core.log.dispatchHook = [&delivered](AEffect* effect, audioMasterCallback host, VstInt32 opcode,
                                             VstInt32, VstIntPtr, void* ptr, float, VstIntPtr&)
        {
            if (opcode != effProcessEvents)
                return false;
            ++delivered.calls;
            delivered.list = ptr;
            const auto* list = static_cast<const VstEvents*>(ptr);
            // Cleared per call, so the vector holds the latest list alone. A block that sends no
            // list leaves the previous content in place.
            delivered.events.clear();
            for (int i = 0; i < list->numEvents; ++i)
            {
                // VstEvents declares a short pointer array, but the real list runs on to numEvents
                // entries in the same block of memory.
                auto* event = reinterpret_cast<VstMidiEvent*>(list->events[i]);
                // The copy has to be taken before the record is overwritten below.
                delivered.events.push_back(*event);
                if (delivered.scribble)
                    std::memset(event, 0x55, sizeof(*event));
            }
            // The time is asked for while effProcessEvents is still running, which shows what the
            // core can see at that moment.
            const auto* info =
                reinterpret_cast<const VstTimeInfo*>(host(effect, audioMasterGetTime, 0, 0, nullptr, 0.0f));
            delivered.ppqSeenByCore = info->ppqPos;
            return false;
        };
    }
};

TEST_F(ProcessorBlocks, BlockWithoutEventsSendsNoEventListButIsProcessed)
{
    buildFor(2, 2);
    juce::MidiBuffer withEvents;
    withEvents.addEvent(juce::MidiMessage::noteOn(1, 60, 0.5f), 3);
    // This block leaves one event in the list, so the zero checked at the end proves that the next
    // block emptied it. Clearing the log then removes this block's calls and those of
    // construction.
    runBlock(withEvents);
    core.log.clear();

    runBlock({}, 48);
    const auto calls = core.log.calls();
    ASSERT_EQ(calls.size(), 1u) << "no effProcessEvents, and nothing else but the block";
    EXPECT_EQ(calls[0].kind, TestCoreCall::processReplacing);
    EXPECT_EQ(calls[0].value, 48);
    EXPECT_EQ(processor->getEventBlock()->numEvents, 0) << "the list is emptied for every block";
}

TEST_F(ProcessorBlocks, EventsArriveInBufferOrderBeforeTheTransportIsRefreshed)
{
    buildFor(2, 2);
    DeliveredEvents delivered;
    captureEvents(delivered);
    juce::MidiBuffer midi;
    addMessage(midi, {0x80, 0x3C, 0x00}, 10); // inserted first, but after the event at 0
    addMessage(midi, {0x90, 0x3C, 0x64}, 0);
    addMessage(midi, {0xB0, 0x07, 0x7F}, 10); // same position: after the one inserted earlier
    const juce::MidiBuffer original = midi;
    // The record still holds position 0 from construction, so 4.0 can appear in it only once this
    // block's transport has been taken over.
    playHead.set(120.0, 4.0, true);
    core.log.clear();
    runBlock(midi);

    ASSERT_EQ(delivered.calls, 1);
    // The core gets the processor's own list, not a copy.
    EXPECT_EQ(delivered.list, processor->getEventBlock());
    ASSERT_EQ(delivered.events.size(), 3u);
    expectEvent(delivered.events[0], 0, {0x90, 0x3C, 0x64});
    expectEvent(delivered.events[1], 10, {0x80, 0x3C, 0x00});
    expectEvent(delivered.events[2], 10, {0xB0, 0x07, 0x7F});
    EXPECT_EQ(delivered.ppqSeenByCore, 0.0) << "the core gets the events before this block's transport";
    EXPECT_EQ(processor->getTimeInfo()->ppqPos, 4.0);
    const auto calls = core.log.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].opcode, effProcessEvents);
    EXPECT_EQ(calls[1].kind, TestCoreCall::processReplacing);
    EXPECT_TRUE(midi.data == original.data) << "the MIDI buffer is read, not changed";
}

TEST_F(ProcessorBlocks, OnlyMessagesOfOneToFourBytesReachTheCoreInRecordsZeroedForEachEvent)
{
    // Length alone decides: midiData has room for four bytes, so a four-byte message passes
    // whatever its status byte, and a longer one is dropped whole instead of being cut.
    const struct
    {
        const char* name;
        Bytes bytes;
        bool reaches;
    } cases[] = {
        {"clock, 1 byte", {0xF8}, true},
        {"program change, 2 bytes", {0xC5, 0x05}, true},
        {"channel pressure, 2 bytes", {0xD0, 0x40}, true},
        {"control change, 3 bytes", {0xB3, 0x40, 0x7F}, true},
        {"pitch bend, 3 bytes", {0xE0, 0x00, 0x40}, true},
        {"song position, system common", {0xF2, 0x10, 0x20}, true},
        {"4 bytes", {0xFF, 0x02, 0xAA, 0xBB}, true},
        {"5 bytes", {0xFF, 0x03, 0x01, 0x02, 0x03}, false},
        {"system exclusive", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, false},
    };
    buildFor(2, 2);
    DeliveredEvents delivered;
    captureEvents(delivered);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A block before leaves every record it used scribbled over by the core.
        delivered.scribble = true;
        // Three events mark the first three records with 0x55, the same records the next block
        // uses. If they were not zeroed again, the one-byte clock message would still carry 0x55
        // in its other data bytes.
        runBlock(midistream::shortEvents(3, 64));
        delivered.scribble = false;

        juce::MidiBuffer midi;
        addMessage(midi, {0x90, 0x3C, 0x64}, 0);
        addMessage(midi, c.bytes, 5);
        addMessage(midi, {0xF8}, 9);
        // Makes sure the buffer accepted all three messages, so that one absent later was dropped
        // by the processor.
        ASSERT_EQ(midi.getNumEvents(), 3);
        runBlock(midi);
        // A refused message leaves no gap: the clock message at 9 moves up to the second place.
        ASSERT_EQ(delivered.events.size(), c.reaches ? 3u : 2u);
        expectEvent(delivered.events[0], 0, {0x90, 0x3C, 0x64});
        if (c.reaches)
            expectEvent(delivered.events[1], 5, c.bytes);
        // The last event is a single byte, the case where leftovers of a longer message would be
        // easiest to see.
        expectEvent(delivered.events.back(), 9, {0xF8});
    }
}

TEST_F(ProcessorBlocks, AtMost65536EventsReachTheCoreInOneBlock)
{
    buildFor(2, 2);
    DeliveredEvents delivered;
    captureEvents(delivered);
    // The counts lie just below, at, just above and well above the limit. With 65537 or 70000
    // messages the first 65536 are delivered and the rest dropped.
    for (int count : {65535, 65536, 65537, 70000})
    {
        SCOPED_TRACE(count);
        const auto midi = midistream::shortEvents(count, 4096);
        runBlock(midi, 4096);
        const auto expected = std::min(count, CorvelAudioProcessor::maxBlockEvents);
        ASSERT_EQ(delivered.events.size(), static_cast<std::size_t>(expected));
        EXPECT_EQ(processor->getEventBlock()->numEvents, expected);
        // Samples the start, the middle and the last record delivered, instead of comparing all of
        // them.
        for (int i : {0, 1, 30000, expected - 1})
        {
            SCOPED_TRACE(i);
            juce::uint8 bytes[3];
            midistream::shortMessage(i, bytes);
            // Events are spread evenly over the block: with 65536 of them, number 30000 falls on
            // sample 30000 * 4096 / 65536 = 1875.
            expectEvent(delivered.events[static_cast<std::size_t>(i)],
                        static_cast<int>(static_cast<juce::int64>(i) * 4096 / count),
                        {bytes[0], bytes[1], bytes[2]});
        }
        // The two spare pointer slots after the records stay empty.
        const auto* slots = reinterpret_cast<VstEvent* const*>(
            reinterpret_cast<const char*>(processor->getEventBlock()) + offsetof(VstEvents, events));
        EXPECT_EQ(slots[CorvelAudioProcessor::maxBlockEvents], nullptr);
        EXPECT_EQ(slots[CorvelAudioProcessor::maxBlockEvents + 1], nullptr);
    }
    // A small block after a full one must deliver just its own three events, with nothing left
    // over from the thousands before.
    runBlock(midistream::shortEvents(3, 64));
    EXPECT_EQ(delivered.events.size(), 3u);
}

TEST_F(ProcessorBlocks, TempoTakesOnlyRatesStrictlyBetween5And1000Bpm)
{
    buildFor(2, 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each block's bpm and the tempo the core reads afterwards; the tempo carries over.
    const struct
    {
        double bpm;
        double tempo;
    } steps[] = {{5.0, 120.0},         {5.5, 5.5},         {1000.0, 5.5},     {999.0, 999.0},
                 {nan, 999.0},         {-90.0, 999.0},     {inf, 999.0},      {0.0, 999.0},
                 {5.000001, 5.000001}, {999.999, 999.999}, {1000.5, 999.999}, {128.25, 128.25}};
    // The rows depend on their order: 5.0 is refused and leaves the initial 120, 5.5 is taken, and
    // 1000.0 is refused and leaves 5.5. Moving a row changes what the following ones expect.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.bpm);
        playHead.bpm = step.bpm;
        runBlock();
        // Exact comparison works because an accepted tempo is stored unchanged.
        EXPECT_EQ(processor->getTimeInfo()->tempo, step.tempo);
        EXPECT_NE(processor->getTimeInfo()->flags & kVstTempoValid, 0) << "never cleared";
    }
}

TEST_F(ProcessorBlocks, FlagsFollowThePositionAndThePlayingState)
{
    buildFor(2, 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The flags add up from tempo 0x400, position 0x200, playing 0x2 and changed 0x1. Starting at
    // 1 ppq gives 0x400 + 0x200 + 0x2 + 0x1 = 0x603. The position bit is set when the position
    // differs from 0, which NaN does and negative zero does not. The changed bit appears with the
    // first start and stays set in all later rows, even when the playing state is the same as
    // before.
    const struct
    {
        const char* name;
        double ppq;
        bool playing;
        VstInt32 flags;
    } steps[] = {
        {"stopped at 0", 0.0, false, 0x400},
        {"starts at 1 ppq", 1.0, true, 0x603},
        {"plays on", 2.0, true, 0x603},
        {"stops elsewhere than 0", 2.5, false, 0x601},
        {"stopped, back to 0: the changed bit stays", 0.0, false, 0x401},
        {"starts at 0", 0.0, true, 0x403},
        {"a position that is not a number is valid", nan, true, 0x603},
        {"negative position", -1.0, true, 0x603},
        {"negative zero is zero", -0.0, true, 0x403},
    };
    // One processor runs through all rows, so each starts from the flags the row before left. The
    // first clears the position bit that the record had from construction, 0x600, and leaves
    // 0x400.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        playHead.ppqPosition = step.ppq;
        playHead.isPlaying = step.playing;
        runBlock();
        const auto* info = processor->getTimeInfo();
        EXPECT_EQ(info->flags, step.flags);
        // NaN is not equal to itself, so it needs its own check.
        if (std::isnan(step.ppq))
        {
            EXPECT_TRUE(std::isnan(info->ppqPos));
        }
        else
        {
            EXPECT_EQ(info->ppqPos, step.ppq) << "taken always";
        }
    }
}

TEST_F(ProcessorBlocks, UnsetPlayHeadFieldsReadAsStoppedAtZeroAnd120Bpm)
{
    buildFor(2, 2);
    playHead.set(140.0, 3.0, true);
    runBlock();
    ASSERT_EQ(processor->getTimeInfo()->flags, 0x603);

    // Unlike a tempo out of range, which keeps the previous value, a missing one reads as 120: the
    // 140 from the block before is replaced. The flags fall from 0x603 to 0x401, as playing and
    // position go and the changed bit stays.
    playHead.hasPosition = false; // no position at all
    runBlock();
    EXPECT_EQ(processor->getTimeInfo()->tempo, 120.0);
    EXPECT_EQ(processor->getTimeInfo()->ppqPos, 0.0);
    EXPECT_EQ(processor->getTimeInfo()->flags, 0x401);

    playHead.set(140.0, 3.0, true);
    runBlock();
    // The playing state is still given, so its bit remains and the result is 0x403 instead of
    // 0x401.
    playHead.bpm.reset(); // a position with the playing state only
    playHead.ppqPosition.reset();
    runBlock();
    EXPECT_EQ(processor->getTimeInfo()->tempo, 120.0);
    EXPECT_EQ(processor->getTimeInfo()->ppqPos, 0.0);
    EXPECT_EQ(processor->getTimeInfo()->flags, 0x403);
}

TEST_F(ProcessorBlocks, TheRestOfTheTimeRecordKeepsItsConstructionValues)
{
    // A rate other than 44100 is chosen so that a record following the processor's rate would be
    // noticed.
    buildFor(2, 2, 96000.0);
    playHead.set(90.0, 7.5, true);
    runBlock();
    playHead.set(90.0, 8.0, false);
    runBlock();
    const auto* info = processor->getTimeInfo();
    EXPECT_EQ(info->sampleRate, 44100.0) << "not the processing rate";
    // The sample position stays at 0 although the musical position has moved to 8.0, so a core
    // cannot use it to follow the song.
    EXPECT_EQ(info->samplePos, 0.0);
    EXPECT_EQ(info->nanoSeconds, 0.0);
    EXPECT_EQ(info->barStartPos, 0.0);
    EXPECT_EQ(info->cycleStartPos, 0.0);
    EXPECT_EQ(info->cycleEndPos, 0.0);
    EXPECT_EQ(info->timeSigNumerator, 4);
    EXPECT_EQ(info->timeSigDenominator, 4);
    EXPECT_EQ(info->smpteOffset, 0);
    EXPECT_EQ(info->smpteFrameRate, 0);
    EXPECT_EQ(info->samplesToNextClock, 0);
    // Tempo 0x400, position 0x200 for the nonzero 8.0, and changed 0x1 from the start in the first
    // block; playing is gone after the stop.
    EXPECT_EQ(info->flags, 0x601) << "no time-signature bit";
}

TEST_F(ProcessorBlocks, CoreProcessesTheBufferInPlaceThroughFixedPointerArrays)
{
    // Entries without a channel of their own point to channel 0. With mono in and stereo out,
    // input 1 is therefore channel 0 again and not the second channel, which is an output there.
    const struct
    {
        const char* name;
        int inputs;
        int outputs;
        std::array<int, 4> inputChannels;
        std::array<int, 2> outputChannels;
    } cases[] = {
        {"mono in, stereo out", 1, 2, {0, 0, 0, 0}, {0, 1}},
        {"stereo in, stereo out", 2, 2, {0, 1, 0, 0}, {0, 1}},
        {"mono in, mono out", 1, 1, {0, 0, 0, 0}, {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        buildFor(c.inputs, c.outputs);
        // The buffer is shared by inputs and outputs, so it needs the larger of the two counts:
        // two channels for mono in, stereo out.
        const int channels = std::max(c.inputs, c.outputs);
        juce::AudioBuffer<float> buffer(channels, 37);
        for (int channel = 0; channel < channels; ++channel)
            fill(buffer, channel, 1.0f + static_cast<float>(channel), 0.5f);
        // A separate copy of the samples, needed because the core writes its results over the
        // inputs.
        const juce::AudioBuffer<float> before = buffer;

        std::array<const float*, 4> inputs{};
        std::array<const float*, 2> outputs{};
        std::vector<std::vector<float>> seenByCore;
        VstIntPtr sampleFrames = 0;
        // The hook runs before the test core copies anything, so it sees the samples as they were
        // handed over. Both pointers and samples are stored here, as the buffer changes right
        // after.
        core.log.callHook = [&](const TestCoreCall& call)
        {
            if (call.kind != TestCoreCall::processReplacing)
                return;
            sampleFrames = call.value;
            for (std::size_t i = 0; i < 4; ++i)
                inputs[i] = static_cast<float**>(call.ptr)[i];
            for (std::size_t i = 0; i < 2; ++i)
                outputs[i] = static_cast<float**>(call.outputs)[i];
            for (int channel = 0; channel < channels; ++channel)
                seenByCore.emplace_back(buffer.getReadPointer(channel), buffer.getReadPointer(channel) + 37);
        };
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        // The hook refers to variables of this round, so it is removed before they go out of
        // scope.
        core.log.callHook = nullptr;

        // One entry is added per channel and call, so a second processReplacing would double the
        // size. The check also protects the indexing below.
        ASSERT_EQ(seenByCore.size(), static_cast<std::size_t>(channels)) << "processReplacing ran once";
        EXPECT_EQ(sampleFrames, 37);
        // Comparing addresses shows that the core works on the caller's buffer and not on a copy.
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(inputs[i], buffer.getReadPointer(c.inputChannels[i])) << "input " << i;
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(outputs[i], buffer.getReadPointer(c.outputChannels[i])) << "output " << i;
        for (int channel = 0; channel < channels; ++channel)
        {
            SCOPED_TRACE(channel);
            for (int i = 0; i < 37; ++i)
            {
                // The outputs beyond the inputs are zeroed before the core sees them.
                const float expected = channel < c.inputs ? before.getSample(channel, i) : 0.0f;
                ASSERT_EQ(seenByCore[static_cast<std::size_t>(channel)][static_cast<std::size_t>(i)],
                          expected);
            }
        }
        // The test core copies inputs 0 and 1 to outputs 0 and 1: in place, the buffer shows it.
        for (int i = 0; i < 37; ++i)
            EXPECT_EQ(buffer.getSample(c.outputChannels[1], i), before.getSample(c.inputChannels[1], i));
        // Ends this processor before the next row builds one with other channel counts.
        destroy();
    }
}

TEST_F(ProcessorBlocks, WithoutACoreTheAudioPassesThroughApartFromTheClearedOutput)
{
    // The core's entry now returns null, so the processor is built without a record.
    core.log.returnNull = true;
    buildFor(1, 2);
    ASSERT_EQ(processor->getCoreEffect(), nullptr);
    // Drops the calls made during construction, so that the final check covers the block alone.
    core.log.clear();
    juce::AudioBuffer<float> buffer(2, 64);
    fill(buffer, 0, 0.25f, 0.01f);
    // The second channel starts at a loud constant, because a buffer that was already silent could
    // not show that it gets cleared.
    fill(buffer, 1, 7.0f, 0.0f);
    const juce::AudioBuffer<float> before = buffer;
    juce::MidiBuffer midi;
    addMessage(midi, {0x90, 0x40, 0x40}, 1);
    addMessage(midi, {0x80, 0x40, 0x00}, 2);
    playHead.set(140.0, 2.0, true);
    processor->processBlock(buffer, midi);

    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ(buffer.getSample(0, i), before.getSample(0, i));
        ASSERT_EQ(buffer.getSample(1, i), 0.0f);
    }
    EXPECT_EQ(processor->getEventBlock()->numEvents, 2) << "the list is still built";
    EXPECT_EQ(processor->getTimeInfo()->tempo, 140.0);
    EXPECT_EQ(processor->getTimeInfo()->flags, 0x603);
    EXPECT_TRUE(core.log.calls().empty());
}

// A core that declares more channels than the fixed pointer arrays carry reads silence from the
// extra inputs and writes its extra outputs into scratch, never through missing entries.
TEST(ProcessorWideCore, ExtraChannelsUseScratchBuffers)
{
    // Used as a local object, with its members reached through it, where the tests above inherit
    // from it.
    ProcessorFixture fixture;
    // The channel counts have to be in place before build(). Against four fixed input and two
    // output entries, a core with 6 and 5 channels leaves inputs 4 and 5 and outputs 2 to 4 to be
    // filled from scratch.
    fixture.core.log.shape = [](AEffect& effect)
    {
        effect.numInputs = 6;
        effect.numOutputs = 5;
    };
    auto& processor = fixture.build();
    processor.setPlayConfigDetails(2, 2, 48000.0, 64);
    processor.prepareToPlay(48000.0, 64);
    // Scratch prepared for 64 samples must serve a block of 300 as well.
    for (int samples : {64, 300}) // the second block is longer than prepared
    {
        juce::AudioBuffer<float> buffer(2, samples);
        for (int i = 0; i < samples; ++i)
        {
            buffer.setSample(0, i, 0.5f);
            buffer.setSample(1, i, -0.25f);
        }
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
        // The test core copies inputs 0 and 1 onto the same channels, so both keep their values;
        // scratch mixed up with the real channels would change them.
        EXPECT_EQ(buffer.getSample(0, samples - 1), 0.5f);
        EXPECT_EQ(buffer.getSample(1, samples - 1), -0.25f);
    }
    const auto calls = fixture.core.log.calls();
    // Searching from the end finds the call for the 300-sample block.
    const auto last =
        std::find_if(calls.rbegin(), calls.rend(),
                     [](const RecordedCall& call) { return call.kind == TestCoreCall::processReplacing; });
    ASSERT_NE(last, calls.rend());
    // The pointer arrays are read after the block has ended, so this relies on the processor and
    // its arrays still being alive.
    auto** inputs = static_cast<float**>(last->ptr);
    auto** outputs = static_cast<float**>(last->outputs);
    EXPECT_EQ(inputs[2], inputs[0]) << "the fixed entries stay as they are";
    EXPECT_EQ(inputs[3], inputs[0]);
    EXPECT_NE(inputs[4], inputs[0]);
    // Index 299 is the last sample of the longer block, well past the 64 that were prepared.
    EXPECT_EQ(inputs[4][299], 0.0f) << "extra inputs are silent";
    // Output 2 must lie apart from both real channels, or the core's extra output would overwrite
    // audio.
    EXPECT_NE(outputs[2], outputs[0]);
    EXPECT_NE(outputs[2], outputs[1]);
}
