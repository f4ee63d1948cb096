/*
 * Lookups over the recorded descriptions, all of them linear searches that answer null, or a
 * fallback, when nothing matches. The direction of a search decides which of several duplicates
 * wins: fields and processing procedures are taken from the front, procedure pointers from the
 * back.
 */
#include "DescriptionRecords.h"

namespace aaxhost
{

// The result points into the vector, so adding a property afterwards may leave it dangling.
const PropertyEntry* PropertyMapRecord::find(uint32_t property) const
{
    for (const auto& entry : properties)
        if (entry.property == property)
            return &entry;
    return nullptr;
}

// The fallback covers a missing property only; one recorded with value 0 yields 0.
int32_t PropertyMapRecord::valueOr(uint32_t property, int32_t fallback) const
{
    const PropertyEntry* entry = find(property);
    return entry != nullptr ? entry->value : fallback;
}

const char* fieldKindName(FieldKind kind)
{
    switch (kind)
    {
    case FieldKind::Reserved:
        return "reserved";
    case FieldKind::AudioIn:
        return "audio in";
    case FieldKind::AudioOut:
        return "audio out";
    case FieldKind::AudioBufferLength:
        return "audio buffer length";
    case FieldKind::SampleRate:
        return "sample rate";
    case FieldKind::Clock:
        return "clock";
    case FieldKind::SideChainIn:
        return "side-chain in";
    case FieldKind::DataInPort:
        return "data in port";
    case FieldKind::AuxOutputStem:
        return "aux output stem";
    case FieldKind::PrivateData:
        return "private data";
    case FieldKind::DmaInstance:
        return "DMA instance";
    case FieldKind::MidiNode:
        return "MIDI node";
    case FieldKind::Meters:
        return "meters";
    case FieldKind::TemporaryData:
        return "temporary data";
    }
    // Reached only by a value outside the enumeration, since the switch names each kind.
    return "?";
}

const FieldRecord* ComponentRecord::field(int32_t index) const
{
    for (const auto& record : fields)
        if (record.index == index)
            return &record;
    return nullptr;
}

// Stops at the first native procedure even if its map is null; a later native one with a map is
// not consulted.
const PropertyMapRecord* ComponentRecord::properties() const
{
    for (const auto& proc : processProcs)
        if (proc.native)
            return proc.properties.get();
    return nullptr;
}

void* EffectRecord::procPtr(uint32_t procID) const
{
    // Searches backwards so that a later registration overrides an earlier one: with ID 1 added as
    // A and then as B, B is returned.
    for (auto it = procPtrs.rbegin(); it != procPtrs.rend(); ++it)
        if (it->procID == procID)
            return it->proc;
    return nullptr;
}

} // namespace aaxhost
