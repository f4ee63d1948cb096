// The bank chunk: announced with the chunk flag, a round trip that renders bit for bit the same,
// and damaged chunks refused without any change.
#include "DemoCoreHost.h"
#include "Settings.h"
#include "Signals.h"
#include "cores/demo/ChunkFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{

using namespace demo_values;
namespace layout = demo::chunk;

// A state far from the factory's: another program, edited values and a new name.
void makeDistinctState(DemoCoreHost& host)
{
    // Program 6 takes the edits and the name, then program 3 becomes current and takes only the
    // output change. Edits thus sit in two programs, and the current one is not the renamed one,
    // so a chunk holding just the current program could not restore this state.
    host.dispatch(effSetProgram, 0, 6);
    // Setters take normalized values: 5.5 Hz becomes log(110) / log(400), about 0.785, and the 45
    // degrees below become 0.25.
    host.set(rate, rateHz(5.5));
    host.set(depth, 0.83f);
    host.set(stereoPhase, degrees(45.0));
    host.set(mix, 0.9f);
    char name[64] = "Round Trip";
    host.dispatch(effSetProgramName, 0, 0, name);
    host.dispatch(effSetProgram, 0, 3);
    host.set(output, decibels(-3.5));
}

// Suspends and resumes first, so both cores enter the render through the same calls. The channels
// carry different tones, so swapped channels would show, and the right output is appended to the
// left so that one comparison covers both. The 20000 frames make 39 blocks of 512 and a last one
// of 32.
std::vector<float> renderBoth(DemoCoreHost& host)
{
    host.resume();
    const auto left = signals::sine(440.0, DemoCoreHost::kSampleRate, 20000, 0.5f);
    const auto right = signals::sine(330.0, DemoCoreHost::kSampleRate, 20000, 0.4f);
    std::vector<float> outLeft, outRight;
    host.render(left, right, outLeft, outRight);
    outLeft.insert(outLeft.end(), outRight.begin(), outRight.end());
    return outLeft;
}

TEST(Chunk, RoundTripRestoresEverythingAndRendersIdentically)
{
    DemoCoreHost source;
    EXPECT_NE(source.effect().flags & effFlagsProgramChunks, 0);
    makeDistinctState(source);
    const std::vector<std::uint8_t> bytes = source.chunk();
    ASSERT_FALSE(bytes.empty());

    DemoCoreHost target;
    // Drops what the core called during construction, so the single display update counted below
    // comes from setChunk.
    target.clearCalls();
    ASSERT_TRUE(target.setChunk(bytes));
    EXPECT_EQ(target.count(audioMasterUpdateDisplay), 1);
    EXPECT_EQ(target.dispatch(effGetProgram), 3);
    // Parameter reads reach only the current program; comparing the whole chunk covers the other
    // programs and the names too.
    EXPECT_EQ(target.chunk(), bytes);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(target.get(i), source.get(i)) << i;
    EXPECT_EQ(renderBoth(target), renderBoth(source));

    // Program 3 was current until here, so this shows that the edits and the name stored in a
    // program that was not selected came through as well.
    target.dispatch(effSetProgram, 0, 6);
    EXPECT_EQ(target.programName(), "Round Trip");
    EXPECT_EQ(target.get(depth), 0.83f);
}

// Assembles a little-endian word from its highest byte down, whatever the machine's own byte
// order: 08 00 00 00 gives 8. There is no bounds check, so four bytes must exist from the offset
// on.
std::uint32_t word(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

// The inverse of word(), lowest byte first, with the same need for four existing bytes.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Stores the float's bit pattern, not its rounded value: 1.5f is 0x3FC00000 and lands as 00 00 C0
// 3F.
void putFloat(std::vector<std::uint8_t>& bytes, std::size_t offset, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    putWord(bytes, offset, bits);
}

// Makes a damaged chunk look intact to the checksum, so that the field checks are what refuse it.
void reseal(std::vector<std::uint8_t>& bytes)
{
    // Has to come after the last edit of the checksummed bytes, since it sums them as they are
    // now.
    putWord(bytes, layout::kChecksumOffset,
            layout::checksum(&bytes[layout::kChecksummedFrom], bytes.size() - layout::kChecksummedFrom));
}

// One way to spoil a valid chunk: a label for the failure trace and an edit made in place, which
// may also change the size.
struct Damage
{
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
};

// The edits use fixed offsets, so each expects a full-size valid chunk. Entries that call reseal()
// reach the field checks; the others leave the stored checksum as it was or damage it.
std::vector<Damage> damages()
{
    std::vector<Damage> list{
        {"empty", [](auto& b) { b.clear(); }},
        {"one byte more", [](auto& b) { b.push_back(0); }},
        {"wrong magic", [](auto& b) { b[layout::kMagicOffset] = 'X'; }},
        {"next version",
         [](auto& b) { putWord(b, layout::kVersionOffset, word(b, layout::kVersionOffset) + 1); }},
        {"size field", [](auto& b) { putWord(b, layout::kSizeOffset, word(b, layout::kSizeOffset) - 4); }},
        {"checksum", [](auto& b) { b[layout::kChecksumOffset] ^= 1; }},
        {"payload bit without checksum", [](auto& b) { b[layout::valueOffset(2, depth)] ^= 0x10; }},
        {"seven programs",
         [](auto& b)
         {
             putWord(b, layout::kProgramCountOffset, 7);
             reseal(b);
         }},
        {"nine parameters",
         [](auto& b)
         {
             putWord(b, layout::kParameterCountOffset, 9);
             reseal(b);
         }},
        {"current program 8",
         [](auto& b)
         {
             // Eight programs have the indices 0 to 7, so 8 is the first one out of range.
             putWord(b, layout::kCurrentProgramOffset, 8);
             reseal(b);
         }},
        {"value above 1",
         [](auto& b)
         {
             putFloat(b, layout::valueOffset(7, output), 1.5f);
             reseal(b);
         }},
        {"value below 0",
         [](auto& b)
         {
             putFloat(b, layout::valueOffset(0, rate), -0.01f);
             reseal(b);
         }},
        {"NaN value",
         [](auto& b)
         {
             // NaN compares false with both limits, so a check that merely rejects values below 0
             // or above 1 would let it pass.
             putFloat(b, layout::valueOffset(4, mix), std::nanf(""));
             reseal(b);
         }},
        {"name without NUL",
         [](auto& b)
         {
             // Fills the whole name field, leaving no terminator for a string read to stop at.
             std::memset(&b[layout::programOffset(5)], 'A', demo::kProgramNameSize);
             reseal(b);
         }},
    };
    // Covers every shorter length from 1 up; length 0 is the "empty" entry. The size is captured
    // by value because the lambda runs after the loop has ended.
    for (std::size_t size = 1; size < layout::kChunkSize; ++size)
        list.push_back({"truncated", [size](auto& b) { b.resize(size); }});
    return list;
}

TEST(Chunk, DamagedChunksAreRefusedAndChangeNothing)
{
    DemoCoreHost source;
    makeDistinctState(source);
    const std::vector<std::uint8_t> valid = source.chunk();
    // Stops here on a wrong size, because the damages index into the chunk without checking.
    ASSERT_EQ(valid.size(), layout::kChunkSize);

    DemoCoreHost target;
    // Program 1 and this depth differ from the state in the valid chunk, so a partly applied load
    // would be noticed.
    target.dispatch(effSetProgram, 0, 1);
    target.set(depth, 0.31f);
    const std::vector<std::uint8_t> before = target.chunk();
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(target.get(i));
    target.clearCalls();

    for (const Damage& damage : damages())
    {
        // Starts from a fresh copy each time, so damages do not add up.
        std::vector<std::uint8_t> bytes = valid;
        damage.apply(bytes);
        // The truncated entries share one label; the byte count tells them apart.
        SCOPED_TRACE(std::string(damage.what) + ", " + std::to_string(bytes.size()) + " bytes");
        EXPECT_FALSE(target.setChunk(bytes));
        EXPECT_EQ(target.dispatch(effGetProgram), 1);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(target.get(i), values[static_cast<std::size_t>(i)]) << i;
        // ASSERT ends the test at the first change, since the same target serves all damages and
        // later mismatches would only repeat it.
        ASSERT_EQ(target.chunk(), before);
    }
    EXPECT_EQ(target.count(audioMasterUpdateDisplay), 0);

    // The same core still takes the intact chunk.
    EXPECT_TRUE(target.setChunk(valid));
    EXPECT_EQ(target.chunk(), valid);
}

TEST(Chunk, LayoutIsTheDocumentedOne)
{
    DemoCoreHost host;
    const std::vector<std::uint8_t> bytes = host.chunk();
    ASSERT_EQ(bytes.size(), layout::kChunkSize);
    // Spelled out as literals, here and in the counts below, so that changing a constant in the
    // layout header cannot silently change the stored format.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OMBR");
    EXPECT_EQ(word(bytes, layout::kVersionOffset), 1u);
    EXPECT_EQ(word(bytes, layout::kSizeOffset), layout::kChunkSize);
    EXPECT_EQ(word(bytes, layout::kProgramCountOffset), 8u);
    EXPECT_EQ(word(bytes, layout::kParameterCountOffset), 8u);
    // Reads up to the first NUL, so the name has to begin at the program's offset and be
    // terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[layout::programOffset(0)])), "Gentle Tremolo");
    float depthValue = 0.0f;
    const std::uint32_t bits = word(bytes, layout::valueOffset(0, depth));
    std::memcpy(&depthValue, &bits, sizeof(depthValue));
    EXPECT_EQ(depthValue, host.get(depth));
}

} // namespace
