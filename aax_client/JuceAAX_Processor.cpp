#include "JuceAAX_Processor.h"

#include "EffectsLeftBehind.h"
#include "StemFormats.h"
#include "aax_support/AAX_CBinary2TaperDelegate.h"
#include "aax_support/AAX_CBinaryDisplayDelegate.h"
#include "aax_support/AAX_CBinaryTaperDelegate.h"
#include "aax_support/AAX_CLinearTaperNoRounding.h"
#include "aax_support/AAX_CParameter.h"
#include "aax_support/AAX_CString.h"
#include "aax_support/AAX_CUnitDisplayDelegateDecorator.h"
#include "aax_support/AAX_CVSTDisplayDelegate.h"
#include "processor/JuceBridge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace AAXClasses
{

namespace
{

constexpr const char* kMasterBypassName = "Master Bypass";
constexpr int kNameLength = 31;
constexpr int kShortNameLength = 4;
constexpr int kUnitBufferSize = 64;
// The core writes its label into a text-sized buffer, however long the label it writes; the unit
// keeps the first characters that fit its own 64 bytes.
constexpr int kCoreTextBufferSize = 1024;
constexpr uint32_t kContinuousSteps = 100;
constexpr int32_t kTypeDiscrete = 0;
constexpr int32_t kTypeContinuous = 1;
constexpr int kTrueTextStep = 99;
constexpr int32_t kNoStemFormat = static_cast<int32_t>(0xFF9C0000u);

bool isMasterBypass(AAX_CParamID parameterID)
{
    return parameterID != nullptr && std::strcmp(parameterID, AAX_CEffectParameters::kMasterBypassID) == 0;
}

// The master bypass's names by the length the host allows.
const char* masterBypassNameOfLength(int32_t maxLength)
{
    if (maxLength >= 13)
        return kMasterBypassName;
    if (maxLength >= 8)
        return "Mast Byp";
    if (maxLength >= 6)
        return "MstByp";
    return "MByp";
}

// A core's value as the host may hold it: normalised and finite (a NaN becomes 0).
float hostValue(float coreValue)
{
    return std::isnan(coreValue) ? 0.0f : std::clamp(coreValue, 0.0f, 1.0f);
}

void setText(AAX_IString* target, const juce::String& text)
{
    if (target != nullptr)
        target->Set(text.toRawUTF8());
}

} // namespace

OMBRETTE_BEGIN_INDEX_PARAMETER_API

std::string parameterIdFromIndex(int index)
{
    return std::to_string(index);
}

JuceAAX_Processor::JuceAAX_Processor()
{
    deleteEffectsReportsHaveLeft();
    // JUCE records which kind of wrapper made the processor while it is constructed.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_AAX);
    processor = std::make_unique<CorvelAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor->setPlayHead(this);
    // The core's reports reach this object's parameters from EffectInit to the start of
    // Uninitialize or destruction; a core's thread may report already.
    processor->stopCoreReports();
    processor->addListener(this);
    stateChunkIndex = 1; // the base's controls-state chunk has index 0
}

JuceAAX_Processor::~JuceAAX_Processor()
{
    // The core may still report while the processor suspends and closes it, from inside those
    // opcodes or from its own threads: none of it reaches this object any more.
    processor->stopCoreReports();
    processor->removeListener(this);
    chunkStore.reset();
    channelPointers = {};
    midiEvents = {};
    processor.reset();
}

bool JuceAAX_Processor::coreIndexOf(AAX_CParamID parameterID, int& index) const
{
    if (parameterID == nullptr || isMasterBypass(parameterID))
        return false;
    index = std::atoi(parameterID);
    // An index from an identifier the effect never published must not reach the core.
    return index >= 0 && index < processor->getNumParameters();
}

// ---- Initialisation -------------------------------------------------------------------------

AAX_Result JuceAAX_Processor::EffectInit()
{
    // While the parameters are being built, the reports the core makes from inside the calls this
    // thread makes (a scan that moves a linked parameter, say) reach the host for each parameter
    // already added; the core's other threads wait until the list is complete, since nothing
    // guards it while it grows.
    processor->startCoreReportsOnThisThread();
    if (AAX_IController* controller = Controller())
        controller->GetSampleRate(&hostSampleRate);
    prepareProcessor();
    addMasterBypassParameter();
    addCoreParameters();
    processor->startCoreReports();
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::Uninitialize()
{
    // A report that has not left by then is held up in a host call, most likely one that waits for
    // this very thread (hosts that serve automation on their main thread): waiting on would never
    // end. The parameters and host wrappers it is among stay until the object goes (the base's
    // destruction uninitialises then).
    if (!processor->stopCoreReportsWithin(kReportsLeaveWithin))
        return AAX_SUCCESS;
    return AAX_CEffectParameters::Uninitialize();
}

void JuceAAX_Processor::DeleteThis()
{
    if (processor->stopCoreReportsWithin(kReportsLeaveWithin))
    {
        delete this;
        return;
    }
    // A report is held up inside this object: it goes once the report has left.
    processor->stopTimer();
    keepUntilReportsLeave(this);
}

AAX_Result JuceAAX_Processor::prepareProcessor()
{
    AAX_IController* controller = Controller();
    int32_t inputFormat = kNoStemFormat;
    int32_t outputFormat = kNoStemFormat;
    if (controller != nullptr)
    {
        controller->GetInputStemFormat(&inputFormat);
        controller->GetOutputStemFormat(&outputFormat);
    }
    const int inputs = channelsForStemFormat(inputFormat);
    const int outputs = channelsForStemFormat(outputFormat);
    jucebridge::setSpeakerArrangement(*processor, arrangementNameForStemFormat(inputFormat),
                                      arrangementNameForStemFormat(outputFormat));
    processor->setPlayConfigDetails(inputs, outputs, static_cast<double>(hostSampleRate), lastBlockSize);
    processor->prepareToPlay(static_cast<double>(hostSampleRate), lastBlockSize);
    // Room for the largest event list the processor hands on, so that no block grows the buffers:
    // a packet's event is its time, its length and at most 4 bytes.
    constexpr std::size_t packetEventBytes = sizeof(int32_t) + sizeof(uint16_t) + 4;
    midiEvents.ensureSize(packetEventBytes * CorvelAudioProcessor::maxBlockEvents);
    midiPackets.prepare();
    return controller != nullptr ? controller->SetSignalLatency(processor->getLatencySamples())
                                 : AAX_ERROR_NULL_OBJECT;
}

void JuceAAX_Processor::addMasterBypassParameter()
{
    auto bypass = std::make_unique<AAX_CParameter<bool>>(
        kMasterBypassID, AAX_CString(kMasterBypassName), false, AAX_CBinaryTaperDelegate<bool>(),
        AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
    bypass->SetNumberOfSteps(2);
    bypass->SetType(kTypeDiscrete);
    ParameterManager().AddParameter(bypass.release());
    RegisterPacket(kMasterBypassID, 3);
}

void JuceAAX_Processor::addCoreParameters()
{
    const int count = processor->getNumParameters();
    // Reserved once: the display delegates keep the address of each table.
    valueTextTables.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const int steps = processor->getParameterNumSteps(i);
        // Room for whatever the core writes; cleared only as far as the unit is read.
        char unit[kCoreTextBufferSize];
        std::memset(unit, 0, kUnitBufferSize);
        processor->getCoreParameterLabel(i, unit);
        unit[kUnitBufferSize - 1] = '\0';

        const auto* row = processor->getValueTextRow(i);
        auto& table = valueTextTables.emplace_back();
        for (int s = 0; s < CorvelAudioProcessor::valueTextSteps; ++s)
            table[static_cast<std::size_t>(s)] = (*row)[static_cast<std::size_t>(s)];

        const std::string id = parameterIdFromIndex(i);
        const AAX_CString name(processor->getParameterName(i, kNameLength).toRawUTF8());
        const AAX_CString shortName(processor->getParameterName(i, kShortNameLength).toRawUTF8());
        const bool automatable = processor->isParameterAutomatable(i);
        const float defaultValue = processor->getParameterDefaultValue(i);

        std::unique_ptr<AAX_IParameter> parameter;
        int32_t type = kTypeContinuous;
        if (steps == 2)
        {
            parameter = std::make_unique<AAX_CParameter<bool>>(
                id.c_str(), name, defaultValue != 0.0f, AAX_CBinary2TaperDelegate<bool>(),
                AAX_CBinaryDisplayDelegate<bool>(table[0], table[kTrueTextStep]), automatable);
            parameter->AddShortenedName(shortName);
            parameter->SetNumberOfSteps(2);
            type = kTypeDiscrete;
        }
        else
        {
            parameter = std::make_unique<AAX_CParameter<float>>(
                id.c_str(), name, defaultValue, AAX_CLinearTaperNoRounding<float, -1>(0.0f, 1.0f),
                AAX_CUnitDisplayDelegateDecorator<float>(AAX_CVSTDisplayDelegate<float>(table.data()),
                                                         AAX_CString(unit)),
                automatable);
            parameter->AddShortenedName(shortName);
            parameter->SetNumberOfSteps(kContinuousSteps);
        }
        parameter->SetType(type);
        ParameterManager().AddParameter(parameter.release());
    }
}

// ---- Parameter bridge -----------------------------------------------------------------------

AAX_Result JuceAAX_Processor::GetParameterName(AAX_CParamID parameterID, AAX_IString* name) const
{
    int index = 0;
    if (isMasterBypass(parameterID))
        setText(name, kMasterBypassName);
    else if (coreIndexOf(parameterID, index))
        setText(name, processor->getParameterName(index, kNameLength));
    else
        setText(name, {});
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::GetParameterNameOfLength(AAX_CParamID parameterID, AAX_IString* name,
                                                       int32_t maxLength) const
{
    int index = 0;
    if (isMasterBypass(parameterID))
        setText(name, masterBypassNameOfLength(maxLength));
    else if (coreIndexOf(parameterID, index))
        setText(name, processor->getParameterName(index, maxLength));
    else
        setText(name, {});
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::GetParameterDefaultNormalizedValue(AAX_CParamID parameterID,
                                                                 double* value) const
{
    if (isMasterBypass(parameterID))
        return AAX_CEffectParameters::GetParameterDefaultNormalizedValue(parameterID, value);
    int index = 0;
    if (value != nullptr)
        *value = coreIndexOf(parameterID, index)
                     ? static_cast<double>(processor->getParameterDefaultValue(index))
                     : 0.0;
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::GetParameterNormalizedValue(AAX_CParamID parameterID, double* value) const
{
    if (isMasterBypass(parameterID))
        return AAX_CEffectParameters::GetParameterNormalizedValue(parameterID, value);
    int index = 0;
    if (value != nullptr)
        *value = coreIndexOf(parameterID, index)
                     ? static_cast<double>(hostValue(processor->getParameter(index)))
                     : 0.0;
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::SetParameterNormalizedValue(AAX_CParamID parameterID, double value)
{
    if (isMasterBypass(parameterID))
        return AAX_CEffectParameters::SetParameterNormalizedValue(parameterID, value);
    // The attached AAX parameter asks the host to apply the value; the core hears it at once.
    AAX_CEffectParameters::SetParameterNormalizedValue(parameterID, value);
    int index = 0;
    if (coreIndexOf(parameterID, index))
        processor->setParameter(index, static_cast<float>(value));
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::SetParameterNormalizedRelative(AAX_CParamID parameterID, double delta)
{
    if (isMasterBypass(parameterID))
        return AAX_CEffectParameters::SetParameterNormalizedRelative(parameterID, delta);
    int index = 0;
    if (!coreIndexOf(parameterID, index))
        return AAX_SUCCESS;
    const float sum = hostValue(processor->getParameter(index)) + static_cast<float>(delta);
    processor->setParameter(index, std::clamp(sum, 0.0f, 1.0f));
    if (AAX_IParameter* parameter = ParameterManager().GetParameterByID(parameterID))
        parameter->SetValueWithFloat(sum); // a continuous parameter's taper clamps; a two-state one refuses
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::UpdateParameterNormalizedValue(AAX_CParamID parameterID, double value,
                                                             int32_t source)
{
    const AAX_Result result =
        AAX_CEffectParameters::UpdateParameterNormalizedValue(parameterID, value, source);
    int index = 0;
    if (!isMasterBypass(parameterID) && coreIndexOf(parameterID, index))
        processor->setParameter(index, static_cast<float>(value));
    return result;
}

void JuceAAX_Processor::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value)
{
    // A resync passes on whatever the core answers; the host's parameters hold normalised values.
    SetParameterNormalizedValue(parameterIdFromIndex(index).c_str(), static_cast<double>(hostValue(value)));
}

void JuceAAX_Processor::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&)
{
    IncrementChangeCount();
    if (AAX_IController* controller = Controller())
        controller->SetSignalLatency(processor->getLatencySamples());
}

void JuceAAX_Processor::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    TouchParameter(parameterIdFromIndex(index).c_str());
}

void JuceAAX_Processor::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    ReleaseParameter(parameterIdFromIndex(index).c_str());
}

OMBRETTE_END_INDEX_PARAMETER_API

} // namespace AAXClasses
