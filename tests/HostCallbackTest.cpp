/*
 * Checks the callback through which a core questions and notifies its host. Without a processor
 * behind the AEffect record the callback gives fixed answers and changes nothing. Once a processor
 * has been built, the record's resvd1 holds its address, and the same opcodes read that
 * processor's state or reach its listeners. The tests with a processor call build() first and then
 * send opcodes through callHost; the construction test sets its hooks before build(), because the
 * core already calls back while it is being constructed.
 */
#include "core_host/HostCallback.h"
#include "core_host/CanDoTable.h"
#include "core_host/VstOpcodes.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using corehost::hostCallback;

namespace
{

// The index is varied only for audioMasterPinConnected, where pins 0 and 1 answer 0 and pins 2 and
// 7 answer 1. The other rows pass 0.
struct NoProcessorRow
{
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr expected;
};

// Answers without a processor; the same rows hold for a null record and for resvd1 still 0.
const NoProcessorRow kNoProcessorRows[] = {
    {audioMasterAutomate, 0, 0},
    {audioMasterVersion, 0, 2},
    {audioMasterCurrentId, 0, 0x4C4B6F4D},
    {audioMasterPinConnected, 0, 0},
    {audioMasterPinConnected, 1, 0},
    {audioMasterPinConnected, 2, 1},
    {audioMasterPinConnected, 7, 1},
    {audioMasterGetTime, 0, 0},
    {audioMasterSizeWindow, 0, 1},
    {audioMasterGetSampleRate, 0, 44100},
    {audioMasterGetBlockSize, 0, 1024},
    {audioMasterVendorSpecific, 0, 1},
    {audioMasterGetDirectory, 0, 0},
    {audioMasterUpdateDisplay, 0, 0},
    {audioMasterBeginEdit, 0, 0},
    {audioMasterEndEdit, 0, 0},
    {audioMasterIdle, 0, 0},
    {audioMasterWantMidi, 0, 0},
    {audioMasterProcessEvents, 0, 0},
    {audioMasterIOChanged, 0, 0},
    {audioMasterGetInputLatency, 0, 0},
    {audioMasterGetOutputLatency, 0, 0},
    {audioMasterGetCurrentProcessLevel, 0, 0},
    {audioMasterGetAutomationState, 0, 0},
    {audioMasterGetVendorVersion, 0, 0},
    {audioMasterGetLanguage, 0, 0},
    {audioMasterOpenFileSelector, 0, 0},
    {audioMasterCloseFileSelector, 0, 0},
    {9999, 0, 0},
};

} // namespace

TEST(HostCallback, AnswersWithoutAProcessor)
{
    // A record not bound: resvd1 still 0, or whatever a core that never set it left there (the
    // callback must not take that for a processor).
    AEffect unbound{};
    AEffect garbage{};
    garbage.resvd1 = static_cast<VstIntPtr>(0x5A5A5A5A5A5A5A5Aull);
    for (AEffect* effect : {static_cast<AEffect*>(nullptr), &unbound, &garbage})
    {
        for (const auto& row : kNoProcessorRows)
        {
            SCOPED_TRACE("opcode " + std::to_string(row.opcode) + " index " + std::to_string(row.index) +
                         (effect == nullptr    ? " (null record)"
                          : effect == &unbound ? " (resvd1 0)"
                                               : " (resvd1 garbage)"));
            // The value 0.5 lies inside the range that automation accepts, so a wrongly assumed
            // processor would be used here rather than skipped for a bad value.
            EXPECT_EQ(hostCallback(effect, row.opcode, row.index, 0, nullptr, 0.5f), row.expected);
        }
    }
}

TEST(HostCallback, IdentityStrings)
{
    char vendor[64];
    std::memset(vendor, 'x', sizeof(vendor));
    // The answer is 0 even though the text was written, the same as for a null buffer below, so a
    // caller cannot learn from the result whether it got a name.
    EXPECT_EQ(hostCallback(nullptr, audioMasterGetVendorString, 0, 0, vendor, 0.0f), 0);
    EXPECT_STREQ(vendor, "Larkhollow");
    // The ten letters take indexes 0 to 9 and the NUL index 10, so 11 is the first byte that has
    // to keep its fill.
    EXPECT_EQ(vendor[11], 'x') << "only the text and its NUL are written";

    char product[64];
    std::memset(product, 'x', sizeof(product));
    EXPECT_EQ(hostCallback(nullptr, audioMasterGetProductString, 0, 0, product, 0.0f), 0);
    EXPECT_STREQ(product, "LKH_AAX");

    // A null buffer copies nothing and does not crash.
    EXPECT_EQ(hostCallback(nullptr, audioMasterGetVendorString, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(hostCallback(nullptr, audioMasterGetProductString, 0, 0, nullptr, 0.0f), 0);
}

TEST(HostCallback, CanDoTable)
{
    // Names are compared whole and with their letter case: supplyIdle answers 1, but the same name
    // with a trailing space answers 0, as does SendVstTimeInfo with a capital S. A known name the
    // host does not support and an unknown one both give 0.
    const struct
    {
        const char* name;
        VstIntPtr answer;
    } cases[] = {
        {"sendVstEvents", 1},
        {"sendVstMidiEvent", 1},
        {"sendVstTimeInfo", 1},
        {"receiveVstEvents", 0},
        {"receiveVstMidiEvent", 0},
        {"receiveVstTimeInfo", 0},
        {"reportConnectionChanges", 0},
        {"acceptIOChanges", 0},
        {"sizeWindow", 0},
        {"asyncProcessing", 0},
        {"offline", 0},
        {"supplyIdle", 1},
        {"supportShell", 0},
        {"<end>", 0},
        {"SendVstTimeInfo", 0},
        {"supplyIdle ", 0},
        {"", 0},
        {"openCloseAnyThread", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The callback takes a non-const pointer, so the literal is copied to a writable array;
        // the longest name here has 23 characters.
        char text[64];
        std::strcpy(text, c.name);
        EXPECT_EQ(hostCallback(nullptr, audioMasterCanDo, 0, 0, text, 0.0f), c.answer);
    }
    EXPECT_EQ(hostCallback(nullptr, audioMasterCanDo, 0, 0, nullptr, 0.0f), 0);
}

// GoogleTest makes a new object for each test, so the core, its log and the listener start afresh
// every time.
class HostCallbackWithProcessor : public ::testing::Test, protected ProcessorFixture
{
};

TEST_F(HostCallbackWithProcessor, SampleRateAndBlockSizeFollowTheProcessor)
{
    auto& processor = build();
    // With a processor the fallback values 44100 and 1024 no longer apply: an unprepared processor
    // reports its own zeros.
    EXPECT_EQ(callHost(audioMasterGetSampleRate), 0) << "before the host prepared the processor";
    EXPECT_EQ(callHost(audioMasterGetBlockSize), 0);

    // This stores the two values without running prepareToPlay, so the callback has to read them
    // at the time of the call and not from a copy made when playback was prepared.
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    EXPECT_EQ(callHost(audioMasterGetSampleRate), 48000);
    EXPECT_EQ(callHost(audioMasterGetBlockSize), 512);

    // Rounding to nearest would give 44101.
    processor.setRateAndBufferSizeDetails(44100.9, 64);
    EXPECT_EQ(callHost(audioMasterGetSampleRate), 44100) << "truncated toward zero";
}

TEST_F(HostCallbackWithProcessor, GetTimeAnswersTheProcessorsRecordWhateverTheFilter)
{
    auto& processor = build();
    // The answer is the address of the processor's own time record, carried as an integer. The
    // core therefore reads the record the processor updates, not a snapshot.
    const auto expected = reinterpret_cast<VstIntPtr>(processor.getTimeInfo());
    EXPECT_EQ(callHost(audioMasterGetTime), expected);
    EXPECT_EQ(callHost(audioMasterGetTime, 0, 0xFFFF), expected);
    const auto* info = processor.getTimeInfo();
    EXPECT_EQ(info->sampleRate, 44100.0);
    EXPECT_EQ(info->tempo, 120.0);
    EXPECT_EQ(info->timeSigNumerator, 4);
    EXPECT_EQ(info->timeSigDenominator, 4);
    // 0x600 is the tempo bit 0x400 plus the position bit 0x200. The 4/4 signature is filled in,
    // but its valid bit is not set.
    EXPECT_EQ(info->flags, 0x600);
}

TEST_F(HostCallbackWithProcessor, AutomateReachesTheListenersOnlyInsideTheUnitRange)
{
    build();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both ends of the range count as inside. NaN fails every comparison, so the check must accept
    // what is proven to be within 0 to 1; one that rejects values below 0 or above 1 would let NaN
    // through.
    const struct
    {
        float value;
        bool reaches;
    } cases[] = {{0.0f, true},
                 {1.0f, true},
                 {0.25f, true},
                 {-0.01f, false},
                 {1.01f, false},
                 {nan, false},
                 {-std::numeric_limits<float>::infinity(), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        listener.clear();
        // The answer is 0 whether or not the value is passed on, so only the listener's events
        // tell the cases apart.
        EXPECT_EQ(callHost(audioMasterAutomate, 1, 0, nullptr, c.value), 0);
        const auto events = listener.events();
        if (c.reaches)
        {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].kind, ListenerEvent::parameterChanged);
            EXPECT_EQ(events[0].index, 1);
            EXPECT_EQ(events[0].value, c.value);
        }
        else
        {
            EXPECT_TRUE(events.empty());
        }
    }
    listener.clear();
    // The value is valid in both calls, which leaves the index as the sole reason to drop them: 4
    // is the first one past the end and -1 lies before the start.
    callHost(audioMasterAutomate, 4, 0, nullptr, 0.5f); // the core has parameters 0..3
    callHost(audioMasterAutomate, -1, 0, nullptr, 0.5f);
    EXPECT_TRUE(listener.events().empty());
}

TEST_F(HostCallbackWithProcessor, EditGesturesBecomeListenerGestures)
{
    build();
    EXPECT_EQ(callHost(audioMasterBeginEdit, 2), 0);
    EXPECT_EQ(callHost(audioMasterEndEdit, 2), 0);
    callHost(audioMasterBeginEdit, 4); // out of range: ignored
    callHost(audioMasterEndEdit, -1);
    const auto events = listener.events();
    // Four calls were made and two events remain, so the out-of-range indexes left no trace.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ListenerEvent::gestureBegin);
    EXPECT_EQ(events[0].index, 2);
    EXPECT_EQ(events[1].kind, ListenerEvent::gestureEnd);
    EXPECT_EQ(events[1].index, 2);
}

TEST_F(HostCallbackWithProcessor, SizeWindowAndUpdateDisplayOnceReady)
{
    auto& processor = build();
    EXPECT_FALSE(processor.takeResizeRequest());
    // The answer would be 1 without a processor too; the request flag is what shows that the call
    // arrived.
    EXPECT_EQ(callHost(audioMasterSizeWindow, 640, 480), 1);
    EXPECT_TRUE(processor.takeResizeRequest());
    EXPECT_FALSE(processor.takeResizeRequest()) << "taking the request clears it";

    // The countdown rests at -1 while no resync is pending, and a display update starts it at 3.
    EXPECT_EQ(processor.getResyncCountdown(), -1);
    EXPECT_EQ(callHost(audioMasterUpdateDisplay), 0);
    EXPECT_EQ(processor.getResyncCountdown(), 3);
}

TEST_F(HostCallbackWithProcessor, CallsDuringConstructionChangeNothing)
{
    // The core asks for a resize and a display update from inside effMainsChanged and reads the
    // host's answers from inside its entry, before the processor is known; its record's resvd1
    // then holds 0 or whatever the core left there.
    for (const VstIntPtr leftInResvd1 : {VstIntPtr{0}, static_cast<VstIntPtr>(0x5A5A5A5A5A5A5A5Aull)})
    {
        SCOPED_TRACE(leftInResvd1);
        // Hooks have to be in place before build(), since both the core's entry and the
        // effMainsChanged call happen during construction.
        core.log.shape = [leftInResvd1](AEffect& effect) { effect.resvd1 = leftInResvd1; };
        std::vector<VstIntPtr> entryAnswers;
        core.log.entryHook = [&](AEffect* effect, audioMasterCallback host)
        {
            for (VstInt32 opcode :
                 {audioMasterGetSampleRate, audioMasterGetBlockSize, audioMasterGetTime, audioMasterVersion})
                entryAnswers.push_back(host(effect, opcode, 0, 0, nullptr, 0.0f));
            entryAnswers.push_back(host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f));
        };
        core.log.dispatchHook = [](AEffect* effect, audioMasterCallback host, VstInt32 opcode, VstInt32,
                                   VstIntPtr, void*, float, VstIntPtr&)
        {
            if (opcode == effMainsChanged)
            {
                host(effect, audioMasterSizeWindow, 100, 100, nullptr, 0.0f);
                host(effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
            }
            return false;
        };
        auto& processor = build();
        // These are the no-processor answers in the order asked: rate, block size, time, version,
        // then version with a null record. A nonzero resvd1 must not alter them.
        EXPECT_EQ(entryAnswers, (std::vector<VstIntPtr>{44100, 1024, 0, 2, 2}));
        EXPECT_FALSE(processor.takeResizeRequest());
        EXPECT_EQ(processor.getResyncCountdown(), -1);

        // Once construction is complete, the same calls take effect.
        processor.prepareToPlay(44100.0, 512);
        // prepareToPlay sends effMainsChanged again, so the dispatch hook repeats both requests,
        // this time with a bound record.
        EXPECT_TRUE(processor.takeResizeRequest());
        EXPECT_EQ(processor.getResyncCountdown(), 3);
        // The hook refers to this round's entryAnswers and is dropped before that vector goes out
        // of scope.
        core.log.entryHook = nullptr;
    }
}

TEST_F(HostCallbackWithProcessor, Resvd1HoldsTheProcessorsAddress)
{
    auto& processor = build();
    ASSERT_NE(processor.getCoreEffect(), nullptr);
    EXPECT_EQ(processor.getCoreEffect()->resvd1, reinterpret_cast<VstIntPtr>(&processor));
    // The processor and the core share one record, so the pointer the core passes back leads to
    // this processor.
    EXPECT_EQ(processor.getCoreEffect(), core.log.lastEffect());
}
