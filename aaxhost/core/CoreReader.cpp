#include "aaxhost/core/CoreReader.h"

#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/core/CoreFileKind.h"
#include "core_host/CoreShape.h"
#include "core_host/VstOpcodes.h"
#include "platform/ProcAddress.h"

#include <cstring>

namespace aaxtool
{
namespace
{

constexpr VstIntPtr kHostVstVersion = 2400;

// The reader answers only the version question; it has no transport, window or automation.
VstIntPtr readerCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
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
    library = LoadLibraryA(corePath.c_str());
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

VstIntPtr CoreReader::dispatch(int32_t opcode, int32_t index, VstIntPtr value, void* ptr)
{
    if (effect->dispatcher == nullptr)
        throw ToolError(fault());
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

} // namespace aaxtool
