/*
 * Checks how the processor saves and loads its state through a test core whose calls are logged. A
 * core with the chunk flag gets its own chunk followed by a trailer, another core a dump of
 * parameter and program counts, one record per program, a marker and the selected program. Most
 * tests install hooks, build a core, clear the log, save or load a blob, then compare bytes or the
 * order of calls. Blobs are also cut short or given false counts, to show that incomplete records
 * are left out and that unknown markers cause no calls.
 */
#include "core_host/VstOpcodes.h"
#include "platform/PlatformTesting.h"
#include "support/CoreCallQueries.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Builds blobs the way a saved project holds them: big-endian words and floats.
struct BlobWriter
{
    Bytes bytes;

    // Appends the most significant byte first, whatever the byte order of the machine: 0x2001
    // becomes 00 00 20 01. Returning the writer lets a whole blob be written as one chain.
    BlobWriter& word(std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        return *this;
    }
    BlobWriter& value(float value)
    {
        // The bits are copied instead of converting the number, so 0.5f is written as 3F 00 00 00,
        // and negative zero or NaN would keep their patterns too.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return word(bits);
    }
    BlobWriter& name(const std::string& text)
    {
        // The field starts as 64 NULs and the text is copied over its front, so the text may have
        // at most 64 bytes. With exactly 64 no NUL is left in the field.
        Bytes field(64, 0);
        std::memcpy(field.data(), text.data(), text.size());
        bytes.insert(bytes.end(), field.begin(), field.end());
        return *this;
    }
};

Bytes bytesOf(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::uint8_t*>(block.getData());
    return Bytes(data, data + block.getSize());
}

// The first word lies where a dump has its marker, eight bytes before the end, and the second
// where a dump has its program number. A loader can therefore find the marker from the end without
// knowing the length of the chunk.
const Bytes kChunkTrailer = {0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x30, 0x00};

// The values the dump tests give a core of 3 parameters and 2 programs.
const float kValues[2][3] = {{0.5f, 1.0f, 0.25f}, {0.0f, 0.75f, 0.125f}};

// The dump of that core with program 1 current: 168 bytes.
Bytes threeByTwoDump(std::uint32_t marker = 0x2001, std::uint32_t current = 1)
{
    // Two count words, two records of 64 + 3 * 4 = 76 bytes and two closing words give 8 + 152 + 8
    // = 168 bytes. The arguments only change the closing words, so tests can vary the marker or
    // the program and keep the records valid.
    BlobWriter blob;
    blob.word(3).word(2);
    for (int program = 0; program < 2; ++program)
    {
        blob.name("Program " + std::to_string(program));
        for (float v : kValues[program])
            blob.value(v);
    }
    blob.word(marker).word(current);
    return blob.bytes;
}

} // namespace

// Adds to the fixture the two kinds of core, the blob helpers and a readable form of the call log.
// Both build helpers set the shape before build() and clear the log after it, so a test sees only
// the calls it causes itself.
class ProcessorState : public ::testing::Test, protected ProcessorFixture
{
protected:
    void SetUp() override { platform::takeMessageBoxes(); }
    void TearDown() override { platform::takeMessageBoxes(); }

    CorvelAudioProcessor& buildDumpCore(int params = 3, int programs = 2)
    {
        // The counts are captured by value because the hook stays in the log object after this
        // function has returned.
        core.log.shape = [params, programs](AEffect& effect)
        {
            effect.numParams = params;
            effect.numPrograms = programs;
        };
        build();
        core.log.clear();
        return *processor;
    }

    CorvelAudioProcessor& buildChunkCore()
    {
        // The flag is added to those the effect already has, and the parameter and program counts
        // are left as they were.
        core.log.shape = [](AEffect& effect) { effect.flags |= effFlagsProgramChunks; };
        build();
        core.log.clear();
        return *processor;
    }

    // The core delivers these bytes for effGetChunk.
    void deliverChunk(const Bytes& chunk)
    {
        // The bytes are captured by reference, so the vector must stay alive for as long as the
        // hook can be called. A temporary must not be passed here.
        core.log.dispatchHook = [&chunk](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr,
                                         void* ptr, float, VstIntPtr& result)
        {
            // For effGetChunk the pointer argument is the address where the core stores a pointer
            // to its data, and the result is the size in bytes. Returning false leaves other
            // opcodes unanswered by this hook.
            if (opcode != effGetChunk)
                return false;
            *static_cast<const void**>(ptr) = chunk.data();
            result = static_cast<VstIntPtr>(chunk.size());
            return true;
        };
    }

    void load(const Bytes& blob)
    {
        processor->setStateInformation(blob.data(), static_cast<int>(blob.size()));
    }

    Bytes save()
    {
        // Each save needs a fresh block, because getStateInformation appends to what the block
        // already holds.
        juce::MemoryBlock block;
        processor->getStateInformation(block);
        return bytesOf(block);
    }

    // Gives the core the dump tests' values, leaving program `current` selected.
    void setDumpValues(int current)
    {
        for (int program = 0; program < 2; ++program)
        {
            // setCoreParameter writes into the selected program, so the selection has to come
            // before the three values.
            processor->setCurrentProgram(program);
            for (int p = 0; p < 3; ++p)
                processor->setCoreParameter(p, kValues[program][p]);
        }
        // The loop ends on program 1 whatever the caller asked for, hence this last selection.
        processor->setCurrentProgram(current);
    }

    // The calls a load of `programs` records of the dump tests' values makes, then the program
    // selection; as readable lines so that a mismatch shows where.
    static std::vector<std::string> expectedDumpLoad(int programs, int params, int current,
                                                     const std::vector<std::string>& names = {"Program 0",
                                                                                              "Program 1"})
    {
        // Each record gives a selection, a name and its values, in that order, since the name and
        // the values go to the selected program. For 2 programs, 3 parameters and current 1 that
        // is 2 * 5 + 1 = 11 lines. The names list needs at least as many entries as there are
        // programs.
        std::vector<std::string> lines;
        for (int g = 0; g < programs; ++g)
        {
            lines.push_back("setProgram " + std::to_string(g));
            lines.push_back("setProgramName " + names[static_cast<std::size_t>(g)]);
            // std::to_string writes six decimals, here and in recordedLines, so 0.125 reads
            // 0.125000 on both sides. The bit-exact comparison is left to the test of the float
            // patterns.
            for (int p = 0; p < params; ++p)
                lines.push_back("setParameter " + std::to_string(p) + " " +
                                std::to_string(kValues[g % 2][p % 3]));
        }
        lines.push_back("setProgram " + std::to_string(current));
        return lines;
    }

    // Calls that do not belong to a plain dump load are kept as "other call" lines with their kind
    // and opcode, not skipped. An unexpected call thus makes the comparison with expectedDumpLoad
    // fail.
    std::vector<std::string> recordedLines() const
    {
        std::vector<std::string> lines;
        for (const auto& call : core.log.calls())
        {
            if (call.kind == TestCoreCall::setParameter)
                lines.push_back("setParameter " + std::to_string(call.index) + " " +
                                std::to_string(call.opt));
            else if (call.kind == TestCoreCall::dispatcher && call.opcode == effSetProgram)
                lines.push_back("setProgram " + std::to_string(call.value));
            else if (call.kind == TestCoreCall::dispatcher && call.opcode == effSetProgramName)
                lines.push_back("setProgramName " + call.text);
            else
                lines.push_back("other call " + std::to_string(call.kind) + "/" +
                                std::to_string(call.opcode));
        }
        return lines;
    }
};

TEST_F(ProcessorState, ChunkFormIsTheCoresChunkFollowedByTwo0x3000Words)
{
    Bytes chunk(1000);
    // Since 7 and 256 have no common factor, the pattern repeats only after 256 bytes, so bytes
    // that are shifted or dropped show up in the comparison.
    for (std::size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<std::uint8_t>(i * 7 + 3);
    deliverChunk(chunk);
    auto& processor = buildChunkCore();
    core.log.clear();

    juce::MemoryBlock block("ab", 2); // what the block held before stays in front
    processor.getStateInformation(block);
    const auto blob = bytesOf(block);
    ASSERT_EQ(blob.size(), 2u + 1008u);
    EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 2), (Bytes{'a', 'b'}));
    EXPECT_EQ(Bytes(blob.begin() + 2, blob.begin() + 1002), chunk);
    EXPECT_EQ(Bytes(blob.begin() + 1002, blob.end()), kChunkTrailer);
    // One save asks for the chunk twice, with the program query in between. The test of
    // disagreeing sizes shows that the second answer is the one stored.
    EXPECT_EQ(core.log.opcodes(), (std::vector<VstInt32>{effGetChunk, effGetProgram, effGetChunk}));
}

TEST_F(ProcessorState, ChunkBlobLoadsAsTheChunkAndKeepsTheProgramTheCoreRestored)
{
    auto& processor = buildChunkCore();
    // The processor knows program 2 from a resync; the chunk then restores the core onto program 5,
    // which a program selection after it would undo.
    AEffect* effect = processor.getCoreEffect();
    // The selection goes straight to the core's dispatcher, past the processor, which therefore
    // has to learn of program 2 through the resync requested next.
    effect->dispatcher(effect, effSetProgram, 0, 2, nullptr, 0.0f);
    callHost(audioMasterUpdateDisplay);
    for (int tick = 0; tick < 3; ++tick)
        processor.timerCallback();

    Bytes blob(1000);
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<std::uint8_t>(255 - i % 256);
    blob.insert(blob.end(), kChunkTrailer.begin(), kChunkTrailer.end());
    core.log.clear();
    listener.clear();
    // Makes the core report program 5, as if the chunk had brought it there. It differs from the 2
    // known before, so the processor can only get it by asking after the load.
    core.log.dispatchHook = [](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr, void*,
                               float, VstIntPtr& result)
    {
        if (opcode != effGetProgram)
            return false;
        result = 5;
        return true;
    };
    load(blob);

    const auto calls = core.log.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].opcode, effSetChunk);
    EXPECT_EQ(calls[0].index, 0);
    EXPECT_EQ(calls[0].value, 1000) << "the trailer is not part of the chunk";
    // The core is handed the caller's own memory, not a copy. The size alone, 1008 - 8 = 1000,
    // keeps the trailer out.
    EXPECT_EQ(calls[0].ptr, blob.data());
    EXPECT_EQ(calls[0].text, std::string(blob.begin(), blob.begin() + 1000));
    EXPECT_EQ(calls[1].opcode, effGetProgram) << "no program is selected over the restored chunk";
    EXPECT_EQ(processor.getCurrentProgram(), 5);
    EXPECT_TRUE(listener.events().empty()) << "loading does not notify the listeners";

    // The core stored the chunk: the next save gives the same blob back.
    core.log.dispatchHook = nullptr;
    // With the hook gone the test core answers for itself, so this covers the whole round trip
    // from load to save.
    EXPECT_EQ(save(), blob);
}

TEST_F(ProcessorState, ChunkSizesThatDisagreeYieldTheDeliveredBytesAndTheTrailer)
{
    // The core's answers to the two effGetChunk requests of one save.
    struct Answer
    {
        // The size the core claims, kept apart from what it holds so that the two can disagree.
        VstIntPtr size;
        std::size_t bytes; // how many bytes it really holds; 0 with a null pointer
    };
    // The delivered count follows the second answer: its size if that is positive and comes with a
    // pointer, otherwise 0. In "grows" the first answer says 10 and the second 1000, so 1000 bytes
    // are saved.
    const struct
    {
        const char* name;
        Answer first;
        Answer second;
        std::size_t delivered;
    } cases[] = {
        {"grows", {10, 10}, {1000, 1000}, 1000},
        {"shrinks", {1000, 1000}, {10, 10}, 10},
        {"second has no pointer", {50, 50}, {50, 0}, 0},
        {"second answers size 0", {50, 50}, {0, 50}, 0},
        {"second answers a negative size", {50, 50}, {-4, 50}, 0},
        {"first announces a negative size", {-100, 0}, {20, 20}, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each answer lives in a buffer of exactly its size, so reading further is caught.
        std::vector<Bytes> buffers;
        for (const auto& answer : {c.first, c.second})
        {
            Bytes bytes(answer.bytes);
            // The first buffer holds bytes from 0xA0 to 0xAF and the second from 0xB0 to 0xBF, so
            // a byte taken from the wrong answer is recognised in the blob.
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<std::uint8_t>(0xA0 + buffers.size() * 16 + i % 16);
            buffers.push_back(std::move(bytes));
        }
        int request = 0;
        core.log.dispatchHook = [&](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr,
                                    void* ptr, float, VstIntPtr& result)
        {
            if (opcode != effGetChunk)
                return false;
            // The first request gets answer 0 and later ones answer 1. The counter itself runs on,
            // so the check for exactly 2 requests below also notices an extra one.
            const auto index = static_cast<std::size_t>(std::min(request++, 1));
            const Answer& answer = index == 0 ? c.first : c.second;
            *static_cast<const void**>(ptr) = buffers[index].empty() ? nullptr : buffers[index].data();
            result = answer.size;
            return true;
        };
        // The hook is already in place during the build, so a chunk request made while binding
        // would be counted as well.
        buildChunkCore();
        const auto blob = save();
        EXPECT_EQ(request, 2);
        Bytes expected(buffers[1].begin(), buffers[1].begin() + static_cast<std::ptrdiff_t>(c.delivered));
        expected.insert(expected.end(), kChunkTrailer.begin(), kChunkTrailer.end());
        EXPECT_EQ(blob, expected);
        destroy();
        // The hook refers to the buffers and the counter of this round, so it is removed before
        // they go out of scope.
        core.log.dispatchHook = nullptr;
    }
}

TEST_F(ProcessorState, ParameterDumpHoldsCountsNamesBigEndianValuesMarkerAndProgram)
{
    auto& processor = buildDumpCore();
    setDumpValues(1);
    core.log.clear();
    const auto blob = save();

    // The 64-byte name fields: the name, then NULs.
    const auto nameField = [](const char* text)
    {
        Bytes field(64, 0);
        std::memcpy(field.data(), text, std::strlen(text));
        return field;
    };
    // The expected bytes are spelled out instead of being built with BlobWriter, so a mistake in
    // the writer cannot hide the same mistake in the save.
    Bytes expected = {0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02};
    for (const Bytes& part : {nameField("Program 0"),
                              Bytes{0x3F, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0x3E, 0x80, 0x00, 0x00},
                              nameField("Program 1"),
                              Bytes{0x00, 0x00, 0x00, 0x00, 0x3F, 0x40, 0x00, 0x00, 0x3E, 0x00, 0x00, 0x00},
                              Bytes{0x00, 0x00, 0x20, 0x01, 0x00, 0x00, 0x00, 0x01}})
        expected.insert(expected.end(), part.begin(), part.end());
    ASSERT_EQ(expected.size(), 168u);
    EXPECT_EQ(blob, expected);
    // This ties the builder to the spelled-out bytes, and the load tests that use threeByTwoDump
    // rest on it.
    EXPECT_EQ(blob, threeByTwoDump());

    // Every program is visited, then the core goes back to its current one.
    std::vector<std::string> calls;
    for (const auto& call : core.log.calls())
        calls.push_back(call.kind == TestCoreCall::getParameter
                            ? "get " + std::to_string(call.index)
                            : std::to_string(call.opcode) + " " + std::to_string(call.value));
    const std::string setProgram = std::to_string(effSetProgram) + " ";
    const std::string getName = std::to_string(effGetProgramName) + " 0";
    // The name and values are read after selecting their program, because the core answers for its
    // selected one. The program is asked for first, so that the last call can return to it.
    EXPECT_EQ(calls, (std::vector<std::string>{std::to_string(effGetProgram) + " 0", setProgram + "0",
                                               getName, "get 0", "get 1", "get 2", setProgram + "1", getName,
                                               "get 0", "get 1", "get 2", setProgram + "1"}));

    // JUCE's current-program state is the same blob.
    juce::MemoryBlock programState;
    processor.getCurrentProgramStateInformation(programState);
    EXPECT_EQ(bytesOf(programState), expected);
}

TEST_F(ProcessorState, ValuesAreBigEndianFloatBitPatternsBothWays)
{
    const struct
    {
        float value;
        Bytes bytes;
    } cases[] = {{0.5f, {0x3F, 0x00, 0x00, 0x00}},
                 {1.0f, {0x3F, 0x80, 0x00, 0x00}},
                 {0.0f, {0x00, 0x00, 0x00, 0x00}},
                 {0.1f, {0x3D, 0xCC, 0xCC, 0xCD}},
                 {-0.0f, {0x80, 0x00, 0x00, 0x00}},
                 {0.123456789f, {0x3D, 0xFC, 0xD6, 0xEA}},
                 {1.0e-40f, {0x00, 0x01, 0x16, 0xC2}}, // subnormal
                 // Values no host parameter can hold: the dump keeps the core's own float, NaN
                 // included, since only this core's loader reads it back.
                 {1.5f, {0x3F, 0xC0, 0x00, 0x00}},
                 {-3.0f, {0xC0, 0x40, 0x00, 0x00}},
                 {std::numeric_limits<float>::infinity(), {0x7F, 0x80, 0x00, 0x00}},
                 {std::numeric_limits<float>::quiet_NaN(), {0x7F, 0xC0, 0x00, 0x00}}};
    auto& processor = buildDumpCore(1, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        processor.setCoreParameter(0, c.value);
        const auto blob = save();
        // One record of 64 + 4 = 68 bytes lies between 8 bytes of counts and 8 closing bytes,
        // which puts the value at offset 8 + 64 = 72.
        ASSERT_EQ(blob.size(), 16u + 68u);
        EXPECT_EQ(Bytes(blob.begin() + 72, blob.begin() + 76), c.bytes);

        // Moves the core away from the saved value, to one that none of the cases use, before the
        // blob is loaded.
        processor.setCoreParameter(0, 0.75f);
        core.log.clear();
        load(blob);
        const auto writes = callsOfKind(core.log, TestCoreCall::setParameter);
        ASSERT_EQ(writes.size(), 1u);
        std::uint32_t sent, wanted;
        // The bits are compared because a float comparison would fail for NaN, which is unequal to
        // itself, and would take negative zero for zero.
        std::memcpy(&sent, &writes[0].opt, 4);
        std::memcpy(&wanted, &c.value, 4);
        EXPECT_EQ(sent, wanted) << "the exact bits come back";
    }
}

TEST_F(ProcessorState, DumpLoadSetsEachProgramsNameAndValuesThenSelectsTheStoredProgram)
{
    auto& processor = buildDumpCore();
    BlobWriter blob;
    blob.word(3).word(2);
    blob.name("Warm pad").value(0.5f).value(1.0f).value(0.25f);
    blob.name("Bright lead").value(0.0f).value(0.75f).value(0.125f);
    blob.word(0x2001).word(1);
    // Starts on program 0, so that ending on program 1 must come from the blob.
    processor.setCurrentProgram(0);
    core.log.clear();
    load(blob.bytes);
    EXPECT_EQ(recordedLines(), expectedDumpLoad(2, 3, 1, {"Warm pad", "Bright lead"}));
    EXPECT_TRUE(listener.events().empty()) << "loading does not notify the listeners";
    // Program 1 is selected after the load, and the name given for index 0 is that of the selected
    // program.
    EXPECT_EQ(processor.getProgramName(0), "Bright lead");

    // What the core now holds saves back to the same blob.
    EXPECT_EQ(save(), blob.bytes);
}

TEST_F(ProcessorState, AStoredProgramTheCoreDoesNotHaveIsNeverSelected)
{
    // A damaged or foreign project: the core goes back to the program it had before the load.
    auto& processor = buildDumpCore();
    // The core has programs 0 and 1. The values are -1 when read as signed, the first number past
    // the end, and the largest and smallest signed numbers.
    for (const std::uint32_t stored : {0xFFFFFFFFu, 2u, 0x7FFFFFFFu, 0x80000000u})
    {
        SCOPED_TRACE(stored);
        processor.setCurrentProgram(1);
        core.log.clear();
        load(threeByTwoDump(0x2001, stored));
        auto expected = expectedDumpLoad(2, 3, 1);
        // The query comes before the first record because the records themselves move the core
        // through programs 0 and 1. Asked afterwards, it would report where the load had left the
        // core.
        expected.insert(expected.begin(), "other call 1/" + std::to_string(effGetProgram));
        EXPECT_EQ(recordedLines(), expected);
        EXPECT_EQ(processor.getCurrentProgram(), 1);
    }
}

TEST_F(ProcessorState, OlderMarker0x2000LoadsExactlyLike0x2001)
{
    buildDumpCore();
    load(threeByTwoDump(0x2001, 1));
    const auto withCurrentMarker = recordedLines();
    core.log.clear();
    load(threeByTwoDump(0x2000, 1));
    EXPECT_EQ(recordedLines(), withCurrentMarker);
    // Comparing with the full list as well keeps two equally empty logs from passing.
    EXPECT_EQ(withCurrentMarker, expectedDumpLoad(2, 3, 1));
}

TEST_F(ProcessorState, StoredCountsAreCutToTheCoresAndRecordsKeepTheirStoredStride)
{
    // Saved from a core with 5 parameters and 4 programs.
    BlobWriter blob;
    // A stored record takes 64 + 5 * 4 = 84 bytes, so the second starts at 8 + 84 = 92. Stepping
    // by the core's own 76 bytes would start reading "Second" inside the values of "First".
    blob.word(5).word(4);
    const char* names[] = {"First", "Second", "Third", "Fourth"};
    for (int g = 0; g < 4; ++g)
    {
        blob.name(names[g]);
        for (int p = 0; p < 5; ++p)
            blob.value(kValues[g % 2][p % 3]);
    }
    blob.word(0x2001).word(1);
    buildDumpCore(3, 2);
    core.log.clear();
    load(blob.bytes);
    EXPECT_EQ(recordedLines(), expectedDumpLoad(2, 3, 1, {"First", "Second"}));
}

TEST_F(ProcessorState, ChunkMarkerOnACoreWithoutChunksIsReadAsADump)
{
    buildDumpCore();
    load(threeByTwoDump(0x3000, 0));
    // The form follows the core and not the marker alone: without the chunk flag, the last word is
    // still the program to select, here 0.
    EXPECT_EQ(recordedLines(), expectedDumpLoad(2, 3, 0));
}

TEST_F(ProcessorState, ACoreWithoutProgramsGetsProgramZeroAndOnlyAnotherNumberIsAskedFirst)
{
    // A core that declares no programs stands on program 0: its own state selects that, exactly
    // as any stored program the core has; only a number it cannot have asks the core first.
    const struct
    {
        // A stored number is selected directly if it is 0 or below the core's program count. With
        // 3 programs, 2 passes without a query, while 3 makes the load ask the core, which answers
        // 0.
        int programs;
        std::uint32_t stored;
        bool asksTheCore;
        int selected;
    } cases[] = {{0, 0, false, 0}, {3, 2, false, 2}, {0, 1, true, 0}, {3, 3, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.programs) + " programs, stored " + std::to_string(c.stored));
        buildDumpCore(2, c.programs);
        auto blob = save();
        ASSERT_EQ(blob.size(), 16u + static_cast<std::size_t>(c.programs) * (64u + 8u));
        EXPECT_EQ(Bytes(blob.end() - 4, blob.end()), (Bytes{0, 0, 0, 0})) << "the core's program 0";
        // Replaces only the last word, most significant byte first, so a stored 2 becomes 00 00 00
        // 02 and the rest of the saved blob stays valid.
        for (std::size_t b = 0; b < 4; ++b)
            blob[blob.size() - 4 + b] = static_cast<std::uint8_t>(c.stored >> (24 - 8 * b));
        core.log.clear();
        load(blob);
        auto lines = recordedLines();
        const auto asked =
            std::count(lines.begin(), lines.end(), "other call 1/" + std::to_string(effGetProgram));
        EXPECT_EQ(asked, c.asksTheCore ? 1 : 0);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "setProgram " + std::to_string(c.selected));
        if (c.programs == 0)
        {
            EXPECT_EQ(lines.size(), c.asksTheCore ? 2u : 1u) << "no program records to load";
        }
    }
}

TEST_F(ProcessorState, TheFormFollowsTheFlagsTheCoreHadAtBinding)
{
    // A core that sets or clears effFlagsProgramChunks after binding does not change the form,
    // whether it saves or loads.
    for (const bool chunks : {false, true})
    {
        SCOPED_TRACE(chunks ? "bound with chunks, cleared later" : "bound without chunks, set later");
        auto& processor = chunks ? buildChunkCore() : buildDumpCore();
        Bytes chunk(100, 0x5A);
        deliverChunk(chunk);
        // Flips the flag after binding, which clears it for the chunk core and sets it for the
        // dump core.
        processor.getCoreEffect()->flags ^= effFlagsProgramChunks;
        const auto blob = save();
        EXPECT_EQ(Bytes(blob.end() - 8, blob.end() - 4),
                  chunks ? Bytes({0x00, 0x00, 0x30, 0x00}) : Bytes({0x00, 0x00, 0x20, 0x01}));
        core.log.clear();
        // The core bound without chunks gets a blob with the chunk marker. If the load looked at
        // the flag as it is now, it would send effSetChunk.
        load(chunks ? blob : threeByTwoDump(0x3000, 0));
        const auto opcodes = core.log.opcodes();
        EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), effSetChunk), chunks ? 1 : 0);
    }
}

TEST_F(ProcessorState, SixteenByteBlobWithoutProgramsOnlySelectsItsProgram)
{
    buildDumpCore(3, 8);
    // With both counts 0 the closing words follow at once, so this is the smallest complete dump:
    // 16 bytes. The core has 8 programs, so program 4 can be selected without a query.
    const auto blob = BlobWriter().word(0).word(0).word(0x2001).word(4).bytes;
    ASSERT_EQ(blob.size(), 16u);
    load(blob);
    EXPECT_EQ(recordedLines(), (std::vector<std::string>{"setProgram 4"}));
}

TEST_F(ProcessorState, UnrecognisedMarkerChangesNothingAndTheNextResyncRuns)
{
    auto& processor = buildDumpCore();
    // The first three are direct neighbours of the known markers, and 0x01200000 is 0x2001 with
    // its bytes reversed, which a reader with the wrong byte order would accept.
    for (std::uint32_t marker : {0x2002u, 0x1FFFu, 0x3001u, 0x0u, 0x01200000u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(marker);
        core.log.clear();
        load(threeByTwoDump(marker, 1));
        EXPECT_TRUE(core.log.calls().empty());
    }
    listener.clear();
    callHost(audioMasterUpdateDisplay);
    for (int tick = 0; tick < 3; ++tick)
        processor.timerCallback();
    // Resyncs are dropped while a load is running, so one event for each of the 3 parameters shows
    // that the rejected blobs did not leave the processor in that state.
    EXPECT_EQ(listener.events().size(), 3u);
    EXPECT_EQ(opcodeCalls(core.log, effGetProgram).size(), 1u);
}

TEST_F(ProcessorState, ResyncFallingDueDuringALoadIsDropped)
{
    for (bool chunks : {false, true})
    {
        SCOPED_TRACE(chunks ? "chunk form" : "parameter dump");
        auto& processor = chunks ? buildChunkCore() : buildDumpCore();
        // The timer fires while the core takes the state.
        core.log.dispatchHook =
            [&](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr, void*, float, VstIntPtr&)
        {
            // The resync is called directly from inside the load, on the one opcode that each form
            // is sure to send. A dump of two programs triggers it twice.
            if (opcode == effSetChunk || opcode == effSetProgramName)
                processor.resyncParametersFromCore();
            return false;
        };
        core.log.clear();
        listener.clear();
        // In the chunk form only the marker matters, and the 160 bytes before the closing words
        // simply serve as the chunk.
        Bytes blob = threeByTwoDump(chunks ? 0x3000 : 0x2001, 1);
        load(blob);
        EXPECT_TRUE(listener.events().empty());
        // After a chunk the load itself asks the core for its program; the resync asked nothing.
        EXPECT_EQ(opcodeCalls(core.log, effGetProgram).size(), chunks ? 1u : 0u);
        EXPECT_TRUE(processor.isForwardingSuspended()) << "the dropped resync did not run";

        core.log.dispatchHook = nullptr;
        processor.resyncParametersFromCore();
        EXPECT_FALSE(listener.events().empty()) << "the next resync runs";
        destroy();
    }
}

TEST_F(ProcessorState, ShortBlobsAreIgnoredAndAProcessorWithoutCoreIgnoresEveryBlob)
{
    auto& processor = buildDumpCore();
    const auto valid = threeByTwoDump();
    // The last 11 bytes of a valid blob, the 8 bytes a processor without core writes, nothing.
    const Bytes tail(valid.end() - 11, valid.end());
    // A blob needs at least 12 bytes to be read, so 11 is the largest size that is refused.
    // Negative sizes must not turn into huge unsigned lengths.
    for (int size : {11, 8, 1, 0, -1, -168, INT_MIN})
    {
        SCOPED_TRACE(size);
        core.log.clear();
        processor.setStateInformation(tail.data(), size);
        EXPECT_TRUE(core.log.calls().empty());
    }
    // A believable size does not help when there is no data: the null pointer has to be noticed
    // before anything is read.
    processor.setStateInformation(nullptr, 168);
    EXPECT_TRUE(core.log.calls().empty());
    destroy();

    // The core's entry now returns no effect, so the build leaves a processor without a core.
    core.log.returnNull = true;
    build();
    core.log.clear();
    const auto empty = save();
    EXPECT_EQ(empty.size(), 8u) << "appended without a core, below what a loader reads";
    load(valid);
    load(BlobWriter().word(0).word(0).word(0x2001).word(4).bytes);
    EXPECT_TRUE(core.log.calls().empty());
}

TEST_F(ProcessorState, DumpCutAnywhereLoadsOnlyTheCompleteProgramRecordsItHolds)
{
    buildDumpCore();
    const auto valid = threeByTwoDump();
    const Bytes trailer(valid.end() - 8, valid.end());
    const std::size_t body = valid.size() - 8; // counts and records

    // The records cut at every length, the trailer kept: each blob lives in a buffer of exactly
    // its size, so any read past it is caught by the sanitizer build.
    for (std::size_t length = 0; length <= body; ++length)
    {
        SCOPED_TRACE("records cut to " + std::to_string(length) + " bytes");
        Bytes blob(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length));
        blob.insert(blob.end(), trailer.begin(), trailer.end());
        core.log.clear();
        load(blob);
        // The 8 closing bytes are kept, so only cuts to fewer than 4 bytes fall below the 12-byte
        // minimum.
        if (blob.size() < 12)
        {
            EXPECT_TRUE(core.log.calls().empty());
            continue;
        }
        // A record counts only if all of its 76 bytes are there: a cut at 83 gives 0 records, at
        // 84 one and at 160 two. The stored program is selected in each case, because it is read
        // from the end.
        const int complete = length < 8 ? 0 : std::min(2, static_cast<int>((length - 8) / 76));
        EXPECT_EQ(recordedLines(), expectedDumpLoad(complete, 3, 1));
    }

    // The whole blob cut at every length: the trailer is then read from wherever the end falls.
    for (std::size_t length = 0; length < valid.size(); ++length)
    {
        SCOPED_TRACE("blob cut to " + std::to_string(length) + " bytes");
        // At 167 bytes, for example, the marker is read one byte too early, as 00 00 00 20, which
        // is no known marker.
        const Bytes blob(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length));
        core.log.clear();
        load(blob);
        EXPECT_TRUE(core.log.calls().empty()) << "no cut falls on a known marker";
    }
}

TEST_F(ProcessorState, StoredCountsThatDoNotMatchTheBytesLoadNoIncompleteProgram)
{
    // The 152 bytes of records decide how many programs fit. With 4 parameters a record takes 80
    // bytes, so one fits. 0x3FFFFFF0 * 4 + 64 is exactly 2 to the power of 32, which becomes 0 in
    // 32 bits, and -16 gives 64 - 64 = 0. Neither may be used as a divisor or a step.
    const struct
    {
        const char* name;
        std::int32_t params;
        std::int32_t programs;
        int loadedPrograms;
        int loadedParams; // per loaded program
    } cases[] = {
        {"as stored", 3, 2, 2, 3},
        {"more programs than records", 3, 4, 2, 3},
        {"huge program count", 3, INT_MAX, 2, 3},
        {"records wider than stored: one fits", 4, 2, 1, 3},
        {"records wider still: one fits", 5, 2, 1, 3},
        {"records wider than the blob", 38, 2, 0, 0},
        {"huge parameter count", INT_MAX, 2, 0, 0},
        {"parameter count whose record size wraps to 0 in 32 bits", 0x3FFFFFF0, 2, 0, 0},
        {"parameter count whose record size wraps to 64 in 32 bits", 0x40000000, 2, 0, 0},
        {"no parameters: names only", 0, 2, 2, 0},
        {"negative parameter count", -1, 2, 0, 0},
        {"parameter count whose record size is 0", -16, 2, 0, 0},
        {"negative program count", 3, -1, 0, 0},
        {"both most negative", INT_MIN, INT_MIN, 0, 0},
    };
    // The core has more programs than the blob has records, so the limit of 2 must come from the
    // bytes and not from the core.
    buildDumpCore(3, 4);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto blob = threeByTwoDump();
        BlobWriter counts;
        counts.word(static_cast<std::uint32_t>(c.params)).word(static_cast<std::uint32_t>(c.programs));
        // Only the two count words are replaced. The records and the closing words stay as they
        // were for 3 parameters and 2 programs.
        std::copy(counts.bytes.begin(), counts.bytes.end(), blob.begin());
        core.log.clear();
        load(blob);
        EXPECT_EQ(opcodeCalls(core.log, effSetProgramName).size(),
                  static_cast<std::size_t>(c.loadedPrograms));
        const auto writes = callsOfKind(core.log, TestCoreCall::setParameter);
        ASSERT_EQ(writes.size(), static_cast<std::size_t>(c.loadedPrograms * c.loadedParams));
        // The values loaded are the first ones of each record.
        if (c.params == 3)
        {
            // The lines are compared in full only where the stored width is the true one. With
            // another width a second record would start in the wrong place, so those cases check
            // just the number of calls.
            EXPECT_EQ(recordedLines(), expectedDumpLoad(c.loadedPrograms, c.loadedParams, 1));
        }
        const auto programs = opcodeCalls(core.log, effSetProgram);
        ASSERT_FALSE(programs.empty());
        EXPECT_EQ(programs.back().value, 1) << "the stored program is selected in every case";
    }
}

TEST_F(ProcessorState, ProgramNamesFillTheirWholeFieldAndNoMore)
{
    // A core that writes a name longer than the field: the field keeps the first 63 characters
    // and its NUL, and the values after it are intact.
    const std::string longName(100, 'N');
    core.log.dispatchHook =
        [&](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float, VstIntPtr&)
    {
        if (opcode != effGetProgramName)
            return false;
        // This writes 101 bytes with the NUL, so the processor has to receive names in a buffer
        // larger than the 64-byte field and cut them afterwards.
        std::strcpy(static_cast<char*>(ptr), longName.c_str());
        return true;
    };
    auto& processor = buildDumpCore(1, 1);
    processor.setCoreParameter(0, 0.5f);
    const auto blob = save();
    ASSERT_EQ(blob.size(), 16u + 68u);
    // The name field covers offsets 8 to 71: 63 characters up to 70, the NUL at 71 and the value
    // from 72.
    EXPECT_EQ(std::string(blob.begin() + 8, blob.begin() + 71), longName.substr(0, 63));
    EXPECT_EQ(blob[71], 0);
    EXPECT_EQ(Bytes(blob.begin() + 72, blob.begin() + 76), (Bytes{0x3F, 0x00, 0x00, 0x00}));

    // A stored name that fills all 64 bytes reaches the core whole, and terminated.
    core.log.dispatchHook = nullptr;
    const std::string fullName(64, 'F');
    BlobWriter stored;
    stored.word(1).word(1);
    // The name is inserted without any NUL. The next byte in the blob is the 0x3E that begins
    // 0.25f, so a load that passed on a pointer into the blob would give the core a longer name.
    stored.bytes.insert(stored.bytes.end(), fullName.begin(), fullName.end());
    stored.value(0.25f).word(0x2001).word(0);
    core.log.clear();
    load(stored.bytes);
    const auto names = opcodeCalls(core.log, effSetProgramName);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].text, fullName);
}
