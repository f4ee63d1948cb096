// What the plug-in described while it registered, as the host's descriptor objects recorded it.
// Each record keeps its items in the order they were given and, in `calls`, every call made on
// its object as a line of text, so that the order across kinds of items stays visible too.
#pragma once

#include "aax_support/acf/ACFTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace aaxhost
{

// Property numbers the host itself reads.
constexpr uint32_t kPropertyManufacturerID = 11;
constexpr uint32_t kPropertyProductID = 12;
constexpr uint32_t kPropertyNativePluginID = 13;
constexpr uint32_t kPropertyInputStemFormat = 51;
constexpr uint32_t kPropertyOutputStemFormat = 52;

struct PropertyEntry
{
    uint32_t property = 0;
    int32_t value = 0;
};

struct PropertyIdArray
{
    uint32_t property = 0;
    std::vector<acfUID> ids;
};

struct PropertyMapRecord
{
    // In the order first added; adding a number again replaces its value in place.
    std::vector<PropertyEntry> properties;
    std::vector<PropertyIdArray> idArrays;
    std::vector<std::string> calls;

    const PropertyEntry* find(uint32_t property) const;
    int32_t valueOr(uint32_t property, int32_t fallback) const;
};

enum class FieldKind
{
    Reserved,
    AudioIn,
    AudioOut,
    AudioBufferLength,
    SampleRate,
    Clock,
    SideChainIn,
    DataInPort,
    AuxOutputStem,
    PrivateData,
    DmaInstance,
    MidiNode,
    Meters,
    TemporaryData,
};

const char* fieldKindName(FieldKind kind);

// One render-context field. Which members carry meaning depends on the kind: the packet, data or
// element size in `size`; the port, node, reserved-field or stem type and the DMA mode in `type`;
// the private-data options and the MIDI channel mask in `options`.
struct FieldRecord
{
    FieldRecord(int32_t index_ = 0, FieldKind kind_ = FieldKind::Reserved, uint32_t size_ = 0,
                int32_t type_ = 0, uint32_t options_ = 0)
        : index(index_), kind(kind_), size(size_), type(type_), options(options_)
    {
    }

    int32_t index = 0;
    FieldKind kind = FieldKind::Reserved;
    uint32_t size = 0;
    int32_t type = 0;
    uint32_t options = 0;
    std::string name;
    std::vector<uint32_t> meterIds;
};

struct ProcessProcRecord
{
    bool native = true;
    void* processProc = nullptr;
    void* instanceInitProc = nullptr;
    void* backgroundProc = nullptr;
    // Null when the plug-in passed no map or one the host did not make.
    std::shared_ptr<PropertyMapRecord> properties;
    uint32_t procID = 0;
    // Only for processing procedures named by symbol.
    std::string dllName, processSymbol, instanceInitSymbol, backgroundSymbol;
};

struct ComponentRecord
{
    std::vector<FieldRecord> fields;
    std::vector<ProcessProcRecord> processProcs;
    std::vector<std::string> calls;

    // The first field registered with this index, or null.
    const FieldRecord* field(int32_t index) const;
    // The properties of the first native processing procedure, or null.
    const PropertyMapRecord* properties() const;
};

struct ProcPtrRecord
{
    void* proc = nullptr;
    uint32_t procID = 0;
};

struct ResourceRecord
{
    int32_t type = 0;
    std::string fileName;
};

struct CategoryBypassRecord
{
    uint32_t category = 0;
    std::string parameterID;
};

struct MeterRecord
{
    uint32_t meterID = 0;
    std::string name;
    std::shared_ptr<PropertyMapRecord> properties;
};

struct ControlMidiNodeRecord
{
    uint32_t nodeID = 0;
    int32_t nodeType = 0;
    std::string name;
    uint32_t channelMask = 0;
};

struct EffectRecord
{
    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::vector<CategoryBypassRecord> categoryBypassParameters;
    std::vector<ProcPtrRecord> procPtrs;
    std::vector<ResourceRecord> resources;
    // In the order added; a descriptor the host did not make is refused and only logged.
    std::vector<std::shared_ptr<ComponentRecord>> components;
    std::shared_ptr<PropertyMapRecord> properties;
    std::vector<MeterRecord> meters;
    std::vector<ControlMidiNodeRecord> controlMidiNodes;
    std::vector<std::string> calls;

    // The procedure registered last under this ID, or null.
    void* procPtr(uint32_t procID) const;
};

struct EffectEntry
{
    std::string effectID;
    std::shared_ptr<EffectRecord> effect;
};

struct CollectionRecord
{
    std::vector<EffectEntry> effects;
    std::string manufacturerName;
    std::vector<std::string> packageNames;
    uint32_t packageVersion = 0;
    std::shared_ptr<PropertyMapRecord> properties;
    std::vector<std::string> calls;
};

} // namespace aaxhost
