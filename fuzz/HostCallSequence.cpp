// One instance of the plug-in called the way hosts do, and out of order: the operations of
// HostCallSequence.h on the effect object, its chunks, its render callback and its GUI object,
// before Initialize, between Initialize and Uninitialize, and after Uninitialize while the host
// still holds the object. The only checks are the plug-in's own promises to the host: a chunk
// fits the size it announced, and every call returns.
//
// Render calls happen only on an initialised instance: the render callback relies on the host
// having initialised it and filled its private data.
#include "HostCallSequence.h"

#include "PluginSession.h"

#include "core_host/VstOpcodes.h"
#include "host/Chunk.h"
#include "host/HostString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hostcalls
{

namespace
{

using aaxhost::HostString;

// Choice 0 is the bypass ID, 1 to 5 become "0" to "4", 6 is the empty ID and 7 reads its text from
// the input. Only choice 7 consumes more than one byte.
std::string parameterID(fuzzsupport::ByteReader& in)
{
    const uint8_t choice = in.u8() % kParameterChoices;
    if (choice == kBypassParameter)
        return "MasterBypassID";
    if (choice == kInputTextParameter)
    {
        const std::vector<uint8_t> text = in.bytes(12);
        return std::string(text.begin(), text.end()).c_str(); // up to the first NUL, as a C string
    }
    if (choice == kInputTextParameter - 1)
        return "";
    return std::to_string(choice - 1);
}

// Only the last choice reads four further bytes; the two named chunks take a single byte from the
// input.
uint32_t chunkID(fuzzsupport::ByteReader& in)
{
    switch (in.u8() % 3)
    {
    case kControlsChunk:
        return AAX_FourCC("elck");
    case kStateChunk:
        return AAX_FourCC("All ");
    default:
        return in.u32();
    }
}

// A chunk record as a damaged project would hand it back: any header, data of any length, and a
// size field that may be smaller than the data or negative, never larger than the record holds.
aaxhost::Chunk chunkFrom(fuzzsupport::ByteReader& in)
{
    // ID, size field and data are read in the order Writer::restore writes them.
    const uint32_t id = chunkID(in);
    const int32_t sizeField = static_cast<int32_t>(in.u32());
    const std::vector<uint8_t> data = in.bytes(4096);
    aaxhost::Chunk chunk(id, static_cast<uint32_t>(data.size()));
    std::copy(data.begin(), data.end(), reinterpret_cast<uint8_t*>(chunk.record()->fData));
    // The comparison is made in signed 64 bits so that a negative field counts as smaller. With 10
    // bytes of data, -1 or 4 is stored, while 500 is dropped and the record keeps the size it was
    // built with.
    if (sizeField < static_cast<int64_t>(data.size()))
        chunk.record()->fSize = sizeField;
    return chunk;
}

// Holds one instance for the length of one input. Until uninitialize, effect is borrowed from
// instance; afterwards instance is null and effect is a reference this class owns. The operations
// test instance to tell the two states apart.
class Sequence
{
public:
    // Reads the layout byte before any operation. A failed creation ends the run as broken set-up,
    // so the other methods can rely on effect.
    Sequence(fuzzsupport::ByteReader& input, const CoreAccess& access) : in(input), core(access)
    {
        aaxhost::InstanceOptions options;
        options.component = in.u8() % session.components;
        if (const aaxhost::Status s = session.host.createInstance(instance, options); !s)
            fuzzsupport::setupFailed(s.message());
        effect = instance->effect();
    }

    // A live instance is given back to the host; after uninitialize only the extra reference taken
    // there is left to release. Doing both would release once too often.
    ~Sequence()
    {
        if (instance != nullptr)
            session.host.destroyInstance(instance);
        else
            effect->Release();
    }

    void run()
    {
        // Emptiness is tested only between operations, so one cut short by the end of the input
        // still runs, with zeros for its missing arguments.
        for (int step = 0; step < 64 && !in.empty(); ++step)
            perform(static_cast<Operation>(in.u8() % operationCount));
    }

private:
    // Arguments are read before instance is tested, so an operation takes the same bytes whether
    // or not the instance is still there. Keep that order, or the meaning of the later bytes would
    // depend on the state.
    void perform(Operation operation)
    {
        switch (operation)
        {
        case initialize:
            if (instance != nullptr)
                instance->initialize();
            break;
        case uninitialize:
            if (instance != nullptr)
            {
                // The host holds the object a while after Uninitialize (which destroying sends).
                effect->AddRef();
                // The reference must be taken before this call, which may otherwise drop the last
                // one. Clearing instance afterwards makes a second uninitialize do nothing, so one
                // AddRef meets one Release in the destructor.
                session.host.destroyInstance(instance);
                instance = nullptr;
            }
            break;
        case setValue:
        {
            const std::string id = parameterID(in);
            effect->SetParameterNormalizedValue(id.c_str(), in.normalized());
            break;
        }
        case updateValue:
        {
            const std::string id = parameterID(in);
            // ID and value are read into locals first because C++ leaves the order in which
            // function arguments are evaluated open, and the input has a fixed order.
            const double value = in.normalized();
            effect->UpdateParameterNormalizedValue(id.c_str(), value, static_cast<int32_t>(in.u8() % 4));
            break;
        }
        case getValue:
        {
            const std::string id = parameterID(in);
            double value = 0.0;
            effect->GetParameterNormalizedValue(id.c_str(), &value);
            HostString text;
            // The length runs from -1 to 40, so negative and zero lengths are tried as well as
            // usual ones.
            effect->GetParameterValueString(id.c_str(), &text, in.range(-1, 40));
            break;
        }
        case valueToText:
        {
            const std::string id = parameterID(in);
            const double value = in.normalized();
            HostString text;
            effect->GetParameterStringFromValue(id.c_str(), value, &text, in.range(-1, 40));
            double back = 0.0;
            // Parses the text the previous call produced; if it produced none, the empty string is
            // parsed.
            effect->GetParameterValueFromString(id.c_str(), &back, text);
            break;
        }
        case textToValue:
        {
            const std::string id = parameterID(in);
            const std::vector<uint8_t> bytes = in.bytes(32);
            HostString text;
            text.text = std::string(bytes.begin(), bytes.end()).c_str();
            double value = 0.0;
            effect->GetParameterValueFromString(id.c_str(), &value, text);
            break;
        }
        case describeParameter:
            describe();
            break;
        case saveChunk:
            save();
            break;
        case setChunk:
        {
            const aaxhost::Chunk chunk = chunkFrom(in);
            effect->SetChunk(chunk.id(), chunk.record());
            break;
        }
        case compareChunk:
        {
            const aaxhost::Chunk chunk = chunkFrom(in);
            bool equal = false;
            effect->CompareActiveChunk(chunk.record(), &equal);
            break;
        }
        case restoreSaved:
        {
            bool equal = false;
            // Comparing comes first, so it sees the instance's state before the restore. Until a
            // save has succeeded, saved is a default-made chunk, and that is what both calls
            // receive.
            effect->CompareActiveChunk(saved.record(), &equal);
            effect->SetChunk(saved.id(), saved.record());
            break;
        }
        case coefficients:
            effect->GenerateCoefficients();
            break;
        case resetField:
        {
            const int32_t field = in.range(-1, 7);
            // The block holds 0 to 64 bytes, and its true size is passed along, so an empty block
            // arrives with size 0.
            std::vector<uint8_t> block(in.u8() % 65);
            effect->ResetFieldData(field, block.data(), static_cast<uint32_t>(block.size()));
            break;
        }
        case render:
        {
            const int32_t length = in.range(1, 2048);
            // The length is consumed even when no block is rendered, which keeps the following
            // operations aligned.
            if (instance != nullptr && instance->isInitialized())
                instance->render(length);
            break;
        }
        case openEditor:
        {
            aaxhost::EditorOptions options;
            options.container = static_cast<aaxhost::ContainerMode>(in.u8() % 3);
            if (instance != nullptr)
                instance->openEditor(options);
            break;
        }
        case editorCalls:
            editor(in.u8() % 3);
            break;
        case idle:
            // With the instance gone there is no host idle to call, so the timer call goes
            // straight to the effect object. The message loop is pumped in both cases.
            if (instance != nullptr)
                instance->idle();
            else
                effect->TimerWakeup();
            session.pumpMessages();
            break;
        case notification:
        {
            const uint32_t type = in.u32();
            const std::vector<uint8_t> data = in.bytes(64);
            // No data is passed as a null pointer with size 0.
            effect->NotificationReceived(type, data.empty() ? nullptr : data.data(),
                                         static_cast<uint32_t>(data.size()));
            break;
        }
        case coreCallsHost:
            callHost();
            break;
        // The modulo in run keeps this value from arriving; the case lets the switch name all
        // enumerators.
        case operationCount:
            break;
        }
    }

    // Asks for everything about one parameter. The answers land in shared variables that are not
    // checked: the calls only have to return.
    void describe()
    {
        const std::string id = parameterID(in);
        const int32_t index = in.range(-2, 8);
        const int32_t length = in.range(-1, 40);
        // Shifts the range of -0.25 to 1.25 to a relative change of -0.75 to 0.75.
        const double delta = in.normalized() - 0.5;
        int32_t number = 0;
        bool flag = false;
        double value = 0.0;
        HostString text;
        effect->GetNumberOfParameters(&number);
        effect->GetMasterBypassParameter(&text);
        effect->GetParameterIsAutomatable(id.c_str(), &flag);
        effect->GetParameterNumberOfSteps(id.c_str(), &number);
        effect->GetParameterName(id.c_str(), &text);
        effect->GetParameterNameOfLength(id.c_str(), &text, length);
        effect->GetParameterDefaultNormalizedValue(id.c_str(), &value);
        effect->GetParameterType(id.c_str(), &number);
        effect->GetParameterOrientation(id.c_str(), &number);
        effect->GetParameterIndex(id.c_str(), &number);
        effect->GetParameterIDFromIndex(index, &text);
        effect->GetParameterValueInfo(id.c_str(), index, &number);
        // Touch, relative change and release stay in this order, so the change falls inside a
        // gesture.
        effect->TouchParameter(id.c_str());
        effect->SetParameterNormalizedRelative(id.c_str(), delta);
        effect->ReleaseParameter(id.c_str());
        effect->GetNumberOfChanges(&number);
    }

    // A host's save: the size request, then the data into a record of that size.
    void save()
    {
        const int32_t index = in.range(-1, 3);
        uint32_t id = chunkID(in);
        int32_t count = 0;
        effect->GetNumberOfChunks(&count);
        // An index of 0 to 3 asks the plug-in for the ID, in place of the one read from the input;
        // -1 keeps the input's ID, which may be unknown to the plug-in.
        if (index >= 0)
            effect->GetChunkIDFromIndex(index, &id);
        uint32_t size = 0;
        // A non-zero result means failure. Announced sizes above 64 MiB are skipped before the
        // record is allocated, so a huge answer does not exhaust memory.
        if (effect->GetChunkSize(id, &size) != 0 || size > (64u << 20))
            return;
        aaxhost::Chunk chunk(id, size);
        if (effect->GetChunk(id, chunk.record()) == 0)
        {
            // The sign is tested before the cast, since a negative size would turn into a large
            // unsigned number.
            if (chunk.record()->fSize < 0 || static_cast<uint32_t>(chunk.record()->fSize) > size)
                __builtin_trap(); // wrote more than it announced
            // Replaced only after a successful save, so a failed one leaves the earlier chunk for
            // restoreSaved.
            saved = chunk;
        }
    }

    void editor(uint8_t selector)
    {
        // Null when no editor is open or the instance is gone; the selector was already read by
        // the caller.
        aaxhost::Editor* open = instance != nullptr ? instance->editor() : nullptr;
        if (open == nullptr)
            return;
        AAX_Point size{0.0f, 0.0f};
        switch (selector)
        {
        case 0:
            open->timerWakeup();
            break;
        case 1:
            open->viewSize(size);
            break;
        default:
            // Closing goes through the instance, which hands out the editor, and open is not used
            // after it.
            instance->closeEditor();
            break;
        }
    }

    // What a core does from its editor or processing: automation, gestures, display updates,
    // resize requests and queries, with indices inside and outside its parameters.
    void callHost()
    {
        // The seeds pick opcodes by position, such as 4 for the window size and 8 for the display
        // update, so reordering the table changes what they do.
        static constexpr VstInt32 opcodes[] = {audioMasterAutomate,
                                               audioMasterVersion,
                                               audioMasterIdle,
                                               audioMasterGetTime,
                                               audioMasterSizeWindow,
                                               audioMasterGetSampleRate,
                                               audioMasterGetBlockSize,
                                               audioMasterGetCurrentProcessLevel,
                                               audioMasterUpdateDisplay,
                                               audioMasterBeginEdit,
                                               audioMasterEndEdit,
                                               audioMasterGetVendorString,
                                               audioMasterGetProductString,
                                               audioMasterCanDo};
        const VstInt32 opcode = opcodes[in.u8() % (sizeof(opcodes) / sizeof(opcodes[0]))];
        const VstInt32 index = in.range(-2, 8);
        const VstIntPtr value = in.range(-1, 2000);
        const auto amount = static_cast<float>(in.normalized());
        const std::vector<uint8_t> text = in.bytes(32);
        const audioMasterCallback host = core.host();
        // This is the core's own record and hides the member of the same name, which is the
        // plug-in's effect object.
        AEffect* const effect = core.effect();
        if (host == nullptr || effect == nullptr)
            return;
        // At most 32 bytes are copied in, so the text stays NUL-terminated, and the rest is room
        // for a host that answers with a string.
        char buffer[256] = {};
        std::copy(text.begin(), text.end(), buffer);
        const bool takesText = opcode == audioMasterGetVendorString ||
                               opcode == audioMasterGetProductString || opcode == audioMasterCanDo;
        host(effect, opcode, index, value, takesText ? buffer : nullptr, amount);
    }

    fuzzsupport::PluginSession& session = fuzzsupport::PluginSession::get();
    fuzzsupport::ByteReader& in;
    const CoreAccess& core;
    aaxhost::Instance* instance = nullptr;
    AAX_IACFEffectParameters_V2* effect = nullptr;
    // Outlives the instance, so a chunk saved before uninitialize can still be restored after it.
    aaxhost::Chunk saved;
};

} // namespace

void runSequence(fuzzsupport::ByteReader& in, const CoreAccess& core)
{
    // The sequence is local, so its destructor gives up the instance before the next input begins;
    // the plug-in session is shared between inputs.
    Sequence sequence(in, core);
    sequence.run();
}

} // namespace hostcalls
