/*
 * Checks how parameter values, names, texts and programs pass between the host, the processor and
 * the core. Hooks on the core's log supply the answers a test needs, and the recorded calls show
 * what was sent and in which order. Two ways of writing a value differ: setParameter is held back
 * until the first resync has run, while setCoreParameter reaches the core at once for any index
 * the core has. Tests that need forwarding therefore run resyncFromCore first and clear the logs
 * before they count anything. The scan tests cover the stored rows of value texts, one row per
 * core parameter.
 */
#include "core_host/VstOpcodes.h"
#include "platform/PlatformTesting.h"
#include "support/CoreCallQueries.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

OMBRETTE_BEGIN_INDEX_PARAMETER_API

namespace
{

// Reads the entry up to its first NUL, so it relies on the entry being terminated. The step is not
// checked and must lie within the row, 0 to 100.
std::string rowText(const CorvelAudioProcessor::ValueTextRow& row, int step)
{
    return std::string(row[static_cast<std::size_t>(step)]);
}

// A listener that runs an action on every parameter change, as the AAX client does when it
// hands the change on to the host, which applies it and passes the value back to the processor.
class ActingListener : public juce::AudioProcessorListener
{
public:
    // Runs inside the processor's own notification, so an action may call back into the processor
    // while it is still at work. A test that adds such a listener as a local must remove it before
    // returning, because the processor belongs to the fixture and outlives it.
    std::function<void(int, float)> onChange;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        // Calling an empty std::function throws, so a listener without an action does nothing.
        if (onChange)
            onChange(index, value);
    }
    // Pure virtual in JUCE, so it needs a body even though these tests ignore it.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
};

} // namespace

class ProcessorParameters : public ::testing::Test, protected ProcessorFixture
{
protected:
    void SetUp() override { platform::takeMessageBoxes(); }
    // Some tests raise a box and do not read it, such as the one whose core entry returns null.
    // Draining here keeps it from showing up in a later test.
    void TearDown() override { platform::takeMessageBoxes(); }

    // What the core does to get its values to the host: a display update, then three timer ticks.
    void resyncFromCore()
    {
        // Needs an earlier build(), since it uses the fixture's processor pointer. The update
        // restarts the countdown, so this number of ticks ends in exactly one resync.
        callHost(audioMasterUpdateDisplay);
        for (int tick = 0; tick < CorvelAudioProcessor::resyncDelayTicks; ++tick)
            processor->timerCallback();
    }

    // Returns the writes recorded so far in the order they were made, so callers clear the log
    // first to count only their own.
    std::vector<RecordedCall> setParameterCalls() const
    {
        return callsOfKind(core.log, TestCoreCall::setParameter);
    }
};

TEST_F(ProcessorParameters, AutomatableUnlessTheCoresNameIsEmptyOrStartsWithMinusOrTilde)
{
    // Only the first character decides. A "-" or "~" further on, as in "x-" or "Gain~", does no
    // harm, and leading blanks are not skipped, so " Gain" and a name starting with a tab are
    // automatable.
    const struct
    {
        const char* name;
        bool automatable;
    } cases[] = {{"Gain", true},     {"", false},     {"-", false},    {"-Gain", false},
                 {"~Hidden", false}, {" Gain", true}, {"x-", true},    {"~", false},
                 {"Q", true},        {"--", false},   {"\tTab", true}, {"Gain~", true}};
    // The hook refers to this pointer, so changing it changes the core's answer without installing
    // a new hook. It starts as a valid empty string in case a name is asked for before the loop.
    const char* current = "";
    core.log.nameHook = [&](int, char* text) { std::strcpy(text, current); };
    auto& processor = build();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("name '") + c.name + "'");
        current = c.name;
        core.log.clear();
        EXPECT_EQ(processor.isParameterAutomatable(2), c.automatable);
        const auto asked = opcodeCalls(core.log, effGetParamName);
        // The core is asked once for each query, so the answer follows a name that changes and is
        // not remembered from the time of construction.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].index, 2);
    }

    // Indices outside the core's are false without asking the core.
    for (int index : {-1, 4, INT_MIN, INT_MAX})
    {
        // The core has parameters 0 to 3, so 4 is the first index past the end. The extreme values
        // would show up any arithmetic done on an index before it is checked.
        SCOPED_TRACE(index);
        core.log.clear();
        EXPECT_FALSE(processor.isParameterAutomatable(index));
        EXPECT_TRUE(core.log.calls().empty());
    }
}

TEST_F(ProcessorParameters, NameIsTheIndexAndTheCoresNameAndJuceCutsItToTheAskedLength)
{
    const std::string longName = "A very long parameter name from the core";
    // Sixteen parameters make room for a two-digit index, 12, and put the first invalid index at
    // 16.
    core.log.shape = [](AEffect& effect) { effect.numParams = 16; };
    core.log.nameHook = [&](int index, char* text)
    {
        if (index == 3)
            std::strcpy(text, "Gain");
        else if (index == 12)
            std::strcpy(text, "Q");
        else if (index == 7)
            std::strcpy(text, longName.c_str());
        else if (index == 9)
            std::memcpy(text, "abc", 3); // no NUL: the rest of the buffer must read as empty
        // other indices: the core writes nothing, the buffer stays empty
    };
    auto& processor = build();
    const struct
    {
        int index;
        // The limit applies to the finished text, with the index in front included. "3: Gain" cut
        // to 4 characters leaves "3: G", and "9: abc" leaves "9: a".
        int maximumLength; // 0: the full name
        std::string expected;
    } cases[] = {
        {3, 0, "3: Gain"},
        {3, 4, "3: G"},
        {12, 0, "12: Q"},
        {12, 31, "12: Q"},
        {7, 0, "7: " + longName},
        {7, 31, ("7: " + longName).substr(0, 31)},
        {5, 0, "5: "},
        {9, 0, "9: abc"},
        {9, 31, "9: abc"},
        {9, 4, "9: a"},
        {16, 31, ""}, // outside the core's count JUCE answers nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("index " + std::to_string(c.index) + " length " + std::to_string(c.maximumLength));
        // The table's 0 selects the overload without a limit; it is not passed on as a length.
        const auto name = c.maximumLength == 0 ? processor.getParameterName(c.index)
                                               : processor.getParameterName(c.index, c.maximumLength);
        EXPECT_EQ(name.toStdString(), c.expected);
    }
    // The core's name has 40 characters and the "7: " prefix makes it 43, so the cut at 31 really
    // takes effect.
    EXPECT_EQ(processor.getParameterName(7, 31).length(), 31);
}

TEST_F(ProcessorParameters, ValueAndTextComeFromTheCoreUncutUnlessJuceIsAskedToCut)
{
    // The text contains the index and value the core was given, so a match shows that both belong
    // to the parameter asked for. At 29 characters it would also show up a short fixed limit on
    // the way.
    core.log.displayHook = [](int index, float value, char* text)
    { std::snprintf(text, 64, "%d is %.3f and some more text", index, static_cast<double>(value)); };
    auto& processor = build();
    // Works before any resync, when setParameter would still be held back. 0.25 is exact in
    // binary, so the comparisons below need no tolerance.
    processor.setCoreParameter(1, 0.25f);
    core.log.clear();
    EXPECT_EQ(processor.getParameter(1), 0.25f);
    EXPECT_EQ(processor.getParameterText(1), "1 is 0.250 and some more text");
    EXPECT_EQ(processor.getParameterText(1, 6), "1 is 0");
    const auto calls = core.log.calls();
    // One value read and two display requests: the shortened text is fetched from the core again
    // and then cut, not taken from the earlier answer.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, TestCoreCall::getParameter);
    EXPECT_EQ(calls[0].index, 1);
    EXPECT_EQ(calls[1].opcode, effGetParamDisplay);
    EXPECT_EQ(calls[1].index, 1);

    // These are fixed answers. They are asked for after the log was copied, so this test says
    // nothing about whether they reach the core.
    EXPECT_EQ(processor.getParameterDefaultValue(1), 0.0f);
    EXPECT_EQ(processor.getParameterLabel(1), "");
    EXPECT_FALSE(processor.isParameterOrientationInverted(1));
    EXPECT_FALSE(processor.isMetaParameter(1));
}

TEST_F(ProcessorParameters, WithoutACoreEveryOperationGivesItsEmptyAnswerAndSendsNothing)
{
    // Has to come before build(), because the entry function is called during construction.
    core.log.returnNull = true;
    auto& processor = build();
    // Fatal, because the expectations below mean nothing if a core was loaded after all.
    ASSERT_EQ(processor.getCoreEffect(), nullptr);
    core.log.clear();

    EXPECT_EQ(processor.getNumParameters(), 0);
    EXPECT_EQ(processor.getParameterName(0), "");
    EXPECT_EQ(processor.getParameter(0), 0.0f);
    EXPECT_EQ(processor.getParameterText(0), "");
    // The calls without a result, like this one, are judged by the empty log and the empty
    // listener record at the end.
    processor.setParameter(0, 0.5f);
    EXPECT_FALSE(processor.isParameterAutomatable(0));
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    processor.setCurrentProgram(3);
    EXPECT_EQ(processor.getProgramName(0), "");
    processor.changeProgramName(0, "Renamed");

    char text[64];
    // The three operations share one signature, so a member pointer can run the same check on
    // each.
    for (auto operation :
         {&CorvelAudioProcessor::getCoreParameterLabel, &CorvelAudioProcessor::getCoreParameterName,
          &CorvelAudioProcessor::getCoreParameterDisplay})
    {
        // With the buffer full of x, the text can only be empty if the operation itself wrote a
        // terminator at the start.
        std::memset(text, 'x', sizeof(text));
        (processor.*operation)(0, text);
        EXPECT_STREQ(text, "");
    }
    VstParameterProperties properties{};
    EXPECT_FALSE(processor.getCoreParameterProperties(0, &properties));
    EXPECT_EQ(processor.getCoreParameter(0), 0.0f);
    processor.setCoreParameter(0, 0.5f);
    EXPECT_FALSE(processor.canCoreParameterBeAutomated(0));
    processor.setCoreSpeakerArrangement();
    // With no core there is no valid index either, so even a change reported by the core must not
    // reach the listeners.
    processor.parameterChangedByCore(0, 0.5f);
    processor.resyncParametersFromCore();

    // There is no value-text row to scan into: no steps, and nothing written anywhere.
    EXPECT_EQ(processor.getParameterNumSteps(0), 0);
    EXPECT_EQ(processor.scanParameterSteps(0), 0);

    // The log was cleared after construction, so one check covers all the operations above.
    EXPECT_TRUE(core.log.calls().empty());
    EXPECT_TRUE(listener.events().empty());
    EXPECT_EQ(processor.getValueTextRow(0), nullptr);
}

TEST_F(ProcessorParameters, OwnForwardingOperationsSendNothingOutsideTheCoresIndices)
{
    auto& processor = build(); // the core has parameters 0 .. 3
    for (int index : {-1, 4, 5, INT_MIN, INT_MAX})
    {
        SCOPED_TRACE(index);
        // Cleared for each index, so that a failure names the index that caused it. The listener's
        // record is not cleared, since it must stay empty throughout.
        core.log.clear();
        char text[64];
        for (auto operation :
             {&CorvelAudioProcessor::getCoreParameterLabel, &CorvelAudioProcessor::getCoreParameterName,
              &CorvelAudioProcessor::getCoreParameterDisplay})
        {
            std::memset(text, 'x', sizeof(text));
            (processor.*operation)(index, text);
            EXPECT_STREQ(text, "") << "the caller's buffer is made empty";
        }
        VstParameterProperties properties{};
        EXPECT_FALSE(processor.getCoreParameterProperties(index, &properties));
        EXPECT_EQ(processor.getCoreParameter(index), 0.0f);
        processor.setCoreParameter(index, 0.5f);
        EXPECT_FALSE(processor.canCoreParameterBeAutomated(index));
        // An invalid index is dropped completely: nothing is written to the core and no listener
        // is told.
        processor.parameterChangedByCore(index, 0.5f);
        EXPECT_TRUE(core.log.calls().empty());
        EXPECT_TRUE(listener.events().empty());
    }
}

TEST_F(ProcessorParameters, OwnForwardingOperationsReachTheCoreInRange)
{
    VstParameterProperties* askedRecord = nullptr;
    // Returning true makes the hook's result the core's answer. Returning false leaves the opcode
    // to the test core, which is how the label and name requests below still get their usual
    // texts.
    core.log.dispatchHook = [&](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32 index, VstIntPtr,
                                void* ptr, float, VstIntPtr& result)
    {
        if (opcode == effGetParameterProperties)
        {
            askedRecord = static_cast<VstParameterProperties*>(ptr);
            askedRecord->flags = kVstParameterIsSwitch;
            // The flags are filled in for any index, but only index 3 reports success. The return
            // value must therefore come from the core's answer and not from the record's contents.
            result = index == 3 ? 1 : 0;
            return true;
        }
        if (opcode == effCanBeAutomated)
        {
            // 7 and not 1, to show that any nonzero answer counts as true.
            result = index == 3 ? 7 : 0;
            return true;
        }
        return false;
    };
    auto& processor = build();
    // Makes sure forwarding is still suspended. Otherwise the write below would not prove that
    // setCoreParameter goes past the suspension.
    ASSERT_TRUE(processor.isForwardingSuspended());
    core.log.clear();

    char text[1024];
    processor.getCoreParameterLabel(3, text);
    EXPECT_STREQ(text, "dB");
    processor.getCoreParameterName(3, text);
    EXPECT_STREQ(text, "Param 3");
    processor.setCoreParameter(3, 0.75f); // not held back by the suspended forwarding
    EXPECT_EQ(processor.getCoreParameter(3), 0.75f);
    processor.getCoreParameterDisplay(3, text);
    EXPECT_STREQ(text, "0.75");

    VstParameterProperties properties{};
    EXPECT_TRUE(processor.getCoreParameterProperties(3, &properties));
    EXPECT_EQ(askedRecord, &properties) << "the core fills the caller's record";
    EXPECT_EQ(properties.flags, kVstParameterIsSwitch);
    EXPECT_FALSE(processor.getCoreParameterProperties(2, &properties)) << "the core answered 0";
    EXPECT_TRUE(processor.canCoreParameterBeAutomated(3));
    EXPECT_FALSE(processor.canCoreParameterBeAutomated(2));

    // The one explicit write is the only one: reading the label, name, display and properties
    // changes nothing in the core.
    const auto writes = setParameterCalls();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].index, 3);
    EXPECT_EQ(writes[0].opt, 0.75f);
    for (VstInt32 opcode : {effGetParamLabel, effGetParamName, effGetParamDisplay})
    {
        const auto asked = opcodeCalls(core.log, opcode);
        // Each text was requested once, with the caller's index passed on unchanged.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].index, 3);
    }
}

TEST_F(ProcessorParameters, SpeakerArrangementSendsTwoRecordsOfTwoChannels)
{
    // The hook copies the records while the call is running, so the test does not depend on how
    // long the processor keeps them.
    VstSpeakerArrangement input{}, output{};
    bool sent = false;
    core.log.dispatchHook = [&](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr value,
                                void* ptr, float, VstIntPtr&)
    {
        if (opcode == effSetSpeakerArrangement)
        {
            sent = true;
            // The opcode has two pointers to pass: the input record goes as an integer in value,
            // the output record in ptr.
            input = *reinterpret_cast<const VstSpeakerArrangement*>(value);
            output = *static_cast<const VstSpeakerArrangement*>(ptr);
        }
        return false;
    };
    build().setCoreSpeakerArrangement();
    // Separates an opcode that was not sent from one that was sent with empty records.
    ASSERT_TRUE(sent);
    EXPECT_EQ(input.numChannels, 2);
    EXPECT_EQ(output.numChannels, 2);
}

// The count is the number of runs of equal, non-empty texts over 101 steps. With "A" below 0.3 and
// above 0.6 and "B" between, steps 0 to 29, 30 to 60 and 61 to 100 make three runs, although there
// are only two different texts. A run of empty texts is stored but not counted, so "" up to step
// 29 followed by "Loud" gives 1.
TEST_F(ProcessorParameters, ScanCountsRunsOfEqualTextsAndStoresTheirFirstSixteenCharacters)
{
    using Display = std::function<std::string(float)>;
    const struct
    {
        const char* name;
        Display display;
        // Texts are compared in full but stored cut to 16 characters. Two texts that differ only
        // from the 17th on count as 2, even though the stored entries look the same. Bytes after a
        // NUL are not part of the text, so "On" followed by changing digits stays a single run.
        int count;
        std::function<std::string(int)> stored; // the expected entry for step s
    } cases[] = {
        {"every step ---", [](float) { return "---"; }, 1, [](int) { return "---"; }},
        {"every step empty", [](float) { return ""; }, 0, [](int) { return ""; }},
        {"two-state switch", [](float v) { return v < 0.5f ? "Off" : "On"; }, 2,
         [](int s) { return s < 50 ? "Off" : "On"; }},
        {"continuous", [](float v) { return std::to_string(static_cast<int>(v * 100.0f + 0.5f)) + " %"; },
         101, [](int s) { return std::to_string(s) + " %"; }},
        {"leading empty run", [](float v) { return v < 0.3f ? "" : "Loud"; }, 1,
         [](int s) { return s < 30 ? "" : "Loud"; }},
        {"a text that comes back is a new run", [](float v) { return v < 0.3f || v > 0.6f ? "A" : "B"; }, 3,
         [](int s) { return s < 30 || s > 60 ? "A" : "B"; }},
        {"20 characters", [](float) { return "ABCDEFGHIJKLMNOPQRST"; }, 1,
         [](int) { return "ABCDEFGHIJKLMNOP"; }},
        {"differs after the 16th character",
         [](float v) { return v < 0.5f ? "ABCDEFGHIJKLMNOP-low" : "ABCDEFGHIJKLMNOP-high"; }, 2,
         [](int) { return "ABCDEFGHIJKLMNOP"; }},
        {"exactly 16 characters", [](float) { return "0123456789abcdef"; }, 1,
         [](int) { return "0123456789abcdef"; }},
        {"bytes after the text's end change with the value",
         [](float v) { return std::string("On\0", 3) + std::to_string(static_cast<int>(v * 100.0f)); }, 1,
         [](int) { return "On"; }},
    };
    // Null until the loop below sets it, so the core must not be asked for a display before then.
    // Building the processor does not ask for one.
    const Display* current = nullptr;
    // Everything the display gives is written, bytes after a NUL included.
    core.log.displayHook = [&](int, float value, char* text)
    {
        const std::string shown = (*current)(value);
        // Copies by size and not with strcpy, which would stop at the first NUL and lose the
        // changing bytes that one of the cases depends on. The extra byte is the final terminator.
        std::memcpy(text, shown.c_str(), shown.size() + 1);
    };
    auto& processor = build();
    // Fetched once and used for all cases, which works because a scan rewrites the row in place.
    const auto* row = processor.getValueTextRow(1);
    ASSERT_NE(row, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        current = &c.display;
        EXPECT_EQ(processor.scanParameterSteps(1), c.count);
        for (int step = 0; step < CorvelAudioProcessor::valueTextSteps; ++step)
        {
            SCOPED_TRACE(step);
            const auto& entry = (*row)[static_cast<std::size_t>(step)];
            // The cases share one row, so a scan has to replace all 101 entries. A shorter text
            // must also leave nothing behind of the longer one before it, which the padding check
            // below would show.
            EXPECT_EQ(rowText(*row, step), c.stored(step));
            // NUL-padded to the entry's 17 bytes.
            for (std::size_t byte = std::strlen(entry); byte < CorvelAudioProcessor::valueTextSize; ++byte)
                EXPECT_EQ(entry[byte], '\0');
        }
    }
    // getParameterNumSteps is the scan.
    current = &cases[2].display;
    // cases[2] is the two-state switch: "Off" for steps 0 to 49 and "On" from step 50, hence 2.
    EXPECT_EQ(processor.getParameterNumSteps(1), 2);
    // The other rows were not touched.
    for (int index : {0, 2, 3})
        EXPECT_EQ(rowText(*processor.getValueTextRow(index), 50), "---");
}

TEST_F(ProcessorParameters, ScanVisitsEveryStepAndRestoresTheExactValue)
{
    auto& processor = build();
    // NaN is not equal to itself, so the floats are compared by their bits. memcpy is the
    // well-defined way to read them.
    const auto bitsOf = [](float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    // Not one of the 101 steps; and values a core may hold that no host parameter can: the core
    // gets back exactly the float it gave, whatever it is.
    for (const float saved : {0.123456789f, 1.5f, -3.0f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(saved);
        // Infinity, NaN and values outside 0 to 1 go to the core unchanged, so the scan really has
        // them to save and restore.
        processor.setCoreParameter(2, saved);
        // Clears after the write above, which would otherwise be counted with those of the scan.
        core.log.clear();
        processor.scanParameterSteps(2);
        const auto reads = callsOfKind(core.log, TestCoreCall::getParameter);
        const auto writes = setParameterCalls();
        const auto displays = opcodeCalls(core.log, effGetParamDisplay);
        ASSERT_EQ(reads.size(), 1u);
        // 101 steps plus the write that restores the value. The single read is the one that saved
        // it.
        ASSERT_EQ(writes.size(), 102u);
        ASSERT_EQ(displays.size(), 101u);
        for (int step = 0; step < 101; ++step)
        {
            SCOPED_TRACE(step);
            EXPECT_EQ(writes[static_cast<std::size_t>(step)].index, 2);
            // The product is formed in double and then rounded to float, as the exact comparison
            // requires. Multiplying in float could differ in the last bit.
            EXPECT_EQ(writes[static_cast<std::size_t>(step)].opt, static_cast<float>(step * 0.01));
            EXPECT_EQ(displays[static_cast<std::size_t>(step)].index, 2);
        }
        EXPECT_EQ(bitsOf(writes.back().opt), bitsOf(saved));
        // Every write but the last is followed by its display request.
        const auto calls = core.log.calls();
        ASSERT_EQ(calls.size(), 1u + 102u + 101u);
        EXPECT_EQ(calls.front().kind, TestCoreCall::getParameter);
        // Of the 204 calls, the first is the saving read and the last the restoring write. Between
        // them i takes 1, 3, up to 201, each time at a write with its display request right behind
        // it. The order matters, because the display text describes the value the core holds at
        // that moment.
        for (std::size_t i = 1; i + 1 < calls.size(); i += 2)
        {
            EXPECT_EQ(calls[i].kind, TestCoreCall::setParameter);
            EXPECT_EQ(calls[i + 1].opcode, effGetParamDisplay);
        }
        EXPECT_EQ(bitsOf(processor.getCoreParameter(2)), bitsOf(saved));
    }
}

TEST_F(ProcessorParameters, ValueTextRowsAreOnePerCoreParameterAndNeverMove)
{
    core.log.shape = [](AEffect& effect) { effect.numParams = 5; };
    auto& processor = build();
    // Keeps the plain addresses, so the comparison further down finds a row that was moved or
    // allocated anew.
    std::vector<const CorvelAudioProcessor::ValueTextRow*> rows;
    for (int index = 0; index < 5; ++index)
    {
        rows.push_back(processor.getValueTextRow(index));
        ASSERT_NE(rows.back(), nullptr);
        for (int step = 0; step < CorvelAudioProcessor::valueTextSteps; ++step)
            EXPECT_EQ(rowText(*rows.back(), step), "---");
    }
    // With five parameters, 5 is one past the last index. It gives null and not a neighbouring
    // row, and so does -1.
    EXPECT_EQ(processor.getValueTextRow(5), nullptr);
    EXPECT_EQ(processor.getValueTextRow(-1), nullptr);

    // Scans, a resync, a state round trip and a preparation leave every row where it was.
    for (int index = 0; index < 5; ++index)
        processor.scanParameterSteps(index);
    resyncFromCore();
    // Takes a snapshot of the state and restores it at once, so the values stay the same and only
    // the effect on the rows is tested.
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    processor.setRateAndBufferSizeDetails(48000.0, 256);
    processor.prepareToPlay(48000.0, 256);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(processor.getValueTextRow(index), rows[static_cast<std::size_t>(index)]);
    // The contents survive as well as the address: step 100 still holds the text that the scan
    // stored for the value 1.
    EXPECT_EQ(rowText(*rows[4], 100), "1.00");
}

TEST_F(ProcessorParameters, ProgramOperationsForwardToTheCore)
{
    core.log.shape = [](AEffect& effect) { effect.numPrograms = 7; };
    auto& processor = build();
    EXPECT_EQ(processor.getNumPrograms(), 7);

    core.log.clear();
    processor.setCurrentProgram(2);
    // The program asked for is 5, but the answer names program 2, because the core is asked for
    // its current program's name.
    EXPECT_EQ(processor.getProgramName(5), "Program 2")
        << "the current program's name, whatever the argument";
    EXPECT_EQ(processor.getCurrentProgram(), 2);
    processor.changeProgramName(2, "Renamed");
    processor.setCurrentProgram(9); // no range check: the core decides
    const auto calls = core.log.calls();
    // Five operations but only four calls: changeProgramName sends nothing to the core.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].opcode, effSetProgram);
    EXPECT_EQ(calls[0].value, 2);
    EXPECT_EQ(calls[1].opcode, effGetProgramName);
    EXPECT_EQ(calls[2].opcode, effGetProgram);
    EXPECT_EQ(calls[3].opcode, effSetProgram);
    EXPECT_EQ(calls[3].value, 9);
    // The test core ignored the request for program 9, so the name still belongs to program 2.
    EXPECT_EQ(processor.getProgramName(0), "Program 2") << "the core kept program 2";

    // getCurrentProgram answers whatever the core answers.
    core.log.dispatchHook = [](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr, void*,
                               float, VstIntPtr& result)
    {
        // Only this opcode is replaced; the others keep the test core's own answers.
        if (opcode != effGetProgram)
            return false;
        // 42 is beyond the core's 7 programs, so getting it back shows that the answer is not
        // limited to the program count.
        result = 42;
        return true;
    };
    EXPECT_EQ(processor.getCurrentProgram(), 42);
}

TEST_F(ProcessorParameters, HostValuesReachTheCoreOnlyOnceTheFirstResyncHasRun)
{
    auto& processor = build();
    core.log.clear();
    processor.setParameter(0, 0.5f);
    // JUCE's notifying variant ends in setParameter as well, so it is held back in the same way.
    processor.setParameterNotifyingHost(1, 0.5f);
    EXPECT_TRUE(setParameterCalls().empty()) << "held back before the first resync";
    // Asks the core directly: the held-back 0.5 has not changed its value.
    EXPECT_EQ(processor.getCoreParameter(0), 0.0f);

    // A display update alone is not enough: the resync runs three ticks later.
    callHost(audioMasterUpdateDisplay);
    // Two of the three ticks. Host values must still be held back here, and only the third tick
    // runs the resync and releases them.
    processor.timerCallback();
    processor.timerCallback();
    processor.setParameter(0, 0.5f);
    EXPECT_TRUE(setParameterCalls().empty());
    processor.timerCallback();
    EXPECT_FALSE(processor.isForwardingSuspended());

    // Drops the calls made by the resync, so that just the next two writes are counted.
    core.log.clear();
    processor.setParameter(0, 0.5f);
    processor.setParameter(7, 0.25f); // unchecked: passed on as it comes
    const auto writes = setParameterCalls();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].index, 0);
    EXPECT_EQ(writes[0].opt, 0.5f);
    // The core has parameters 0 to 3, yet index 7 arrives. The host's path does no range check,
    // unlike setCoreParameter, which drops such an index.
    EXPECT_EQ(writes[1].index, 7);
    EXPECT_EQ(processor.getCoreParameter(0), 0.5f);
}

TEST_F(ProcessorParameters, EveryResyncPushesCoreValuesWithoutSendingHostEchoesBack)
{
    auto& processor = build();
    resyncFromCore(); // forwarding runs from here on
    // Gives the four parameters the distinct values 0.1 to 0.4, so a value reported for the wrong
    // index would be noticed.
    for (int index = 0; index < 4; ++index)
        processor.setCoreParameter(index, 0.1f * static_cast<float>(index + 1));

    // The client hands each change to the host, which passes it back to the processor at once.
    ActingListener echo;
    std::vector<bool> suspendedDuringEcho;
    echo.onChange = [&](int index, float value)
    {
        // Records the state at the moment of the echo, since forwarding is running again by the
        // time resyncFromCore returns.
        suspendedDuringEcho.push_back(processor.isForwardingSuspended());
        processor.setParameter(index, value);
    };
    processor.addListener(&echo);
    // The first resync filled both records, so both are cleared before the one under test.
    core.log.clear();
    listener.clear();
    resyncFromCore();
    // The listener is a local, so it has to be taken off the processor before it goes out of
    // scope.
    processor.removeListener(&echo);

    EXPECT_TRUE(setParameterCalls().empty()) << "the core's own values are not sent back during a resync";
    // One entry per parameter, all true. A later resync suspends forwarding again for its whole
    // duration, although it was running before. Otherwise each echo would write the value back to
    // the core.
    EXPECT_EQ(suspendedDuringEcho, std::vector<bool>(4, true));
    const auto events = listener.events();
    ASSERT_EQ(events.size(), 4u);
    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(events[static_cast<std::size_t>(index)].kind, ListenerEvent::parameterChanged);
        EXPECT_EQ(events[static_cast<std::size_t>(index)].index, index);
        EXPECT_EQ(events[static_cast<std::size_t>(index)].value, 0.1f * static_cast<float>(index + 1));
    }
    // Values read one by one, then the program.
    const auto calls = core.log.calls();
    ASSERT_FALSE(calls.empty());
    // The program is asked for last, which is why other tests can take this opcode as the sign of
    // a finished resync.
    EXPECT_EQ(calls.back().opcode, effGetProgram);
    EXPECT_EQ(callsOfKind(core.log, TestCoreCall::getParameter).size(), 4u);
    EXPECT_FALSE(processor.isForwardingSuspended());

    processor.setParameter(2, 0.9f);
    EXPECT_EQ(setParameterCalls().size(), 1u) << "forwarding resumes after the resync";
}

TEST_F(ProcessorParameters, ResyncStartedDuringAResyncIsDropped)
{
    auto& processor = build();
    ActingListener reentering;
    // Asks for a new resync from inside the notification of the running one. If the request were
    // not dropped, the calls would nest without end.
    reentering.onChange = [&](int, float) { processor.resyncParametersFromCore(); };
    processor.addListener(&reentering);
    core.log.clear();
    listener.clear();
    // Called directly, without an update or ticks, because the countdown plays no part here.
    processor.resyncParametersFromCore();
    processor.removeListener(&reentering);
    // Each of the four notifications tried to start another resync, yet there are four events and
    // one program request, as from a single run.
    EXPECT_EQ(listener.events().size(), 4u);
    EXPECT_EQ(opcodeCalls(core.log, effGetProgram).size(), 1u);
}

TEST_F(ProcessorParameters, ParameterChangedByCoreNotifiesAndSendsTheValueBackOnceResynced)
{
    auto& processor = build();
    // The listener sees how far the core got when it is told.
    std::vector<std::size_t> coreWritesWhenTold;
    ActingListener watcher;
    // Stores how many writes the core has received when the listener is called, which turns the
    // order of the two steps into a number.
    watcher.onChange = [&](int, float) { coreWritesWhenTold.push_back(setParameterCalls().size()); };
    processor.addListener(&watcher);

    core.log.clear();
    processor.parameterChangedByCore(2, 0.25f);
    // While forwarding is suspended the value is not sent back to the core, but the listeners are
    // told all the same.
    EXPECT_TRUE(setParameterCalls().empty()) << "forwarding is still suspended";
    auto events = listener.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ListenerEvent::parameterChanged);
    EXPECT_EQ(events[0].index, 2);
    EXPECT_EQ(events[0].value, 0.25f);

    resyncFromCore();
    core.log.clear();
    listener.clear();
    // Drops the counts from the first notification and from the resync, which also calls the
    // watcher.
    coreWritesWhenTold.clear();
    processor.parameterChangedByCore(2, 0.25f);
    const auto writes = setParameterCalls();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].index, 2);
    EXPECT_EQ(writes[0].opt, 0.25f);
    // A 1 means the write had already reached the core when the listener was told. Had the
    // listeners come first, this would be 0.
    EXPECT_EQ(coreWritesWhenTold, std::vector<std::size_t>{1}) << "the core first, then the listeners";
    events = listener.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].index, 2);
    EXPECT_EQ(events[0].value, 0.25f);
    processor.removeListener(&watcher);
}

TEST_F(ProcessorParameters, CoreEditBecomesGestureChangeAndReleaseForTheListeners)
{
    build();
    // Plays the core's side of a mouse edit: begin, two moves and end, with the value of each move
    // in opt. No resync comes first, because the listeners are told whether or not forwarding is
    // suspended.
    callHost(audioMasterBeginEdit, 1);
    callHost(audioMasterAutomate, 1, 0, nullptr, 0.6f);
    callHost(audioMasterAutomate, 1, 0, nullptr, 0.7f);
    callHost(audioMasterEndEdit, 1);
    const auto events = listener.events();
    // The two moves are not merged into one change, and they arrive between the gesture's begin
    // and end in the order the core sent them.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, ListenerEvent::gestureBegin);
    EXPECT_EQ(events[1].kind, ListenerEvent::parameterChanged);
    EXPECT_EQ(events[1].value, 0.6f);
    EXPECT_EQ(events[2].kind, ListenerEvent::parameterChanged);
    EXPECT_EQ(events[2].value, 0.7f);
    EXPECT_EQ(events[3].kind, ListenerEvent::gestureEnd);
    // The gesture events must carry the parameter's index too, so that begin and end are matched
    // to the changes between them.
    for (const auto& event : events)
        EXPECT_EQ(event.index, 1);
}

OMBRETTE_END_INDEX_PARAMETER_API
