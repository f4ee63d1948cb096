#include "aaxhost/core/CoreReader.h"

#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/core/CoreFileKind.h"
#include "core_host/CoreShape.h"
#include "core_host/VstOpcodes.h"
#include "platform/ProcAddress.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace aaxtool
{
namespace
{

constexpr VstIntPtr kHostVstVersion = 2400;

// When the core's announcements of a display update came, while a reader listens for them (one
// at a time in a process: the validator's checks each run in their own).
struct AnnouncementLog
{
    std::mutex lock;
    bool listening = false;
    std::vector<std::chrono::steady_clock::time_point> times;
};

AnnouncementLog& announcementLog()
{
    static AnnouncementLog log;
    return log;
}

// The reader answers only the version question and notes announcements; it has no transport,
// window or automation.
VstIntPtr readerCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    if (opcode == audioMasterUpdateDisplay)
    {
        auto& log = announcementLog();
        const std::lock_guard<std::mutex> hold(log.lock);
        if (log.listening && log.times.size() < 100000)
            log.times.push_back(std::chrono::steady_clock::now());
    }
    return opcode == audioMasterVersion ? kHostVstVersion : 0;
}

} // namespace

std::string recordFault(const AEffect& record)
{
    corehost::CoreCounts counts;
    const corehost::CoreShapeFault fault = corehost::readCoreShape(record, counts);
    return fault == corehost::CoreShapeFault::none ? std::string() : corehost::describeCoreShapeFault(fault);
}

std::string unusableCoreMessage(const std::string& fault)
{
    return "the plug-in cannot use its core: " + fault;
}

CoreReader::CoreReader(const std::string& corePath)
{
    // The file's kind first: the loader's refusal of a file that is no library of ours says less.
    const std::string kind = libraryKindProblem(corePath);
    if (!kind.empty())
        throw ToolError("cannot load the core " + corePath + ": " + kind);
    // By its absolute path: once the plug-in has set its DLL directory, Windows no longer looks in
    // the current folder for a relative one.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(corePath, error).lexically_normal();
    library = LoadLibraryA((error ? corePath : absolute.string()).c_str());
    if (library == nullptr)
        throw ToolError("cannot load the core " + corePath + ": the system's loader refused it (code " +
                        std::to_string(GetLastError()) + ")");
    auto entryPoint = platform::procAddress<VstPluginEntry>(library, "main");
    if (entryPoint == nullptr)
    {
        entryPoint = platform::procAddress<VstPluginEntry>(library, "Main");
        entry = "Main";
    }
    if (entryPoint == nullptr)
    {
        FreeLibrary(library);
        throw ToolError("the core " + corePath +
                        " has no VST 2.4 entry: it exports neither \"main\" nor \"Main\"");
    }
    effect = entryPoint(&readerCallback);
    if (effect == nullptr)
    {
        FreeLibrary(library);
        throw ToolError("the core " + corePath + "'s entry \"" + entry + "\" returned no record (null)");
    }
}

CoreReader::~CoreReader()
{
    if (effect->dispatcher != nullptr)
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    FreeLibrary(library);
}

void CoreReader::loadBank(const std::vector<uint8_t>& chunk)
{
    if (chunk.empty())
        return;
    // A zero byte after the chunk: some cores read a text chunk as a C string (amsynth does).
    std::vector<uint8_t> copy(chunk);
    copy.push_back(0);
    dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), copy.data());
}

int CoreReader::currentProgram()
{
    return static_cast<int>(dispatch(effGetProgram, 0, 0, nullptr));
}

std::vector<std::string> CoreReader::programNames()
{
    const int current = currentProgram();
    std::vector<std::string> names;
    for (int program = 0; program < effect->numPrograms; ++program)
    {
        dispatch(effSetProgram, 0, program, nullptr);
        names.push_back(text(effGetProgramName, 0));
    }
    dispatch(effSetProgram, 0, current, nullptr);
    return names;
}

std::string CoreReader::parameterName(int index)
{
    return text(effGetParamName, index);
}

std::string CoreReader::parameterDisplay(int index)
{
    return text(effGetParamDisplay, index);
}

std::string CoreReader::parameterLabel(int index)
{
    return text(effGetParamLabel, index);
}

float CoreReader::parameter(int index)
{
    if (effect->getParameter == nullptr)
        throw ToolError(fault());
    return effect->getParameter(effect, index);
}

void CoreReader::setParameter(int index, float value)
{
    if (effect->setParameter == nullptr)
        throw ToolError(fault());
    effect->setParameter(effect, index, value);
}

VstIntPtr CoreReader::parameterProperties(int index, VstParameterProperties* properties)
{
    return dispatch(effGetParameterProperties, index, 0, properties);
}

std::string CoreReader::parameterDisplay(int index, bool& terminated)
{
    // A filled buffer shows whether the core ended its text inside it.
    char buffer[1024];
    std::memset(buffer, 'x', sizeof(buffer));
    buffer[0] = '\0';
    dispatch(effGetParamDisplay, index, 0, buffer);
    terminated = std::memchr(buffer, '\0', sizeof(buffer)) != nullptr;
    buffer[sizeof(buffer) - 1] = '\0';
    return buffer;
}

std::string CoreReader::text(int32_t opcode, int32_t index)
{
    char buffer[1024] = {};
    dispatch(opcode, index, 0, buffer);
    buffer[sizeof(buffer) - 1] = '\0';
    return utf8Text(buffer);
}

CoreReader::Announcements CoreReader::announcementsWhilePlaying(double seconds, int sampleRate, int blockSize)
{
    // The record as the plug-in would take it, and its channel counts read once, before the core
    // runs: what it answers later is not followed.
    if (!fault().empty())
        throw ToolError(fault());
    const auto channels = static_cast<std::size_t>(std::max({effect->numInputs, effect->numOutputs, 2}));
    auto& log = announcementLog();
    {
        const std::lock_guard<std::mutex> hold(log.lock);
        log.times.clear();
        log.listening = true;
    }
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    dispatch(effSetBlockSize, 0, blockSize, nullptr);
    const auto resumed = std::chrono::steady_clock::now();
    dispatch(effMainsChanged, 0, 1, nullptr);
    // As many buffers as the core has channels, and at least two each way.
    std::vector<std::vector<float>> buffers(2 * channels,
                                            std::vector<float>(static_cast<std::size_t>(blockSize)));
    std::vector<float*> inputs, outputs;
    for (std::size_t c = 0; c < channels; ++c)
    {
        inputs.push_back(buffers[c].data());
        outputs.push_back(buffers[channels + c].data());
    }
    const auto block = std::chrono::duration<double>(static_cast<double>(blockSize) / sampleRate);
    const auto end = resumed + std::chrono::duration<double>(seconds);
    auto next = resumed;
    while (std::chrono::steady_clock::now() < end)
    {
        for (std::size_t c = 0; c < channels; ++c)
            std::fill(buffers[c].begin(), buffers[c].end(), 0.0f);
        effect->processReplacing(effect, inputs.data(), outputs.data(), blockSize);
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(block);
        std::this_thread::sleep_until(next);
    }
    dispatch(effMainsChanged, 0, 0, nullptr);

    Announcements seen;
    const std::lock_guard<std::mutex> hold(log.lock);
    log.listening = false;
    auto previous = resumed;
    for (const auto& time : log.times)
    {
        seen.longestGapSeconds =
            std::max(seen.longestGapSeconds, std::chrono::duration<double>(time - previous).count());
        previous = time;
    }
    seen.count = static_cast<int>(log.times.size());
    return seen;
}

VstIntPtr CoreReader::dispatch(int32_t opcode, int32_t index, VstIntPtr value, void* ptr)
{
    if (effect->dispatcher == nullptr)
        throw ToolError(fault());
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

} // namespace aaxtool
