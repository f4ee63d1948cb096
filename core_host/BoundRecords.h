// The records the plug-in has bound, each with the processor it belongs to: how the host callback
// finds the processor of the core that calls it. A core owns its record and may leave any field it
// does not use as garbage, resvd1 included, until binding writes it (and a core may call from
// inside its entry, before that): only a record found here has a processor. Lookups take no lock
// and allocate nothing, so the callback stays as cheap on the render thread as reading resvd1.
#pragma once

#include "VstRecords.h"

namespace corehost
{

// Records bound at once in one process, far beyond any session's instances.
constexpr int kMaxBoundRecords = 4096;

// The slot the record was given, -1 when the table is full (the record is then not bound).
int addBoundRecord(const AEffect* effect, void* owner) noexcept;
// Empties the slot addBoundRecord gave; a record freed and another bound at its address meanwhile
// keeps its own slot.
void removeBoundRecord(int slot) noexcept;
// The owner given when `effect` was bound; null for a record that is not bound (or no record).
void* ownerOfRecord(const AEffect* effect) noexcept;

} // namespace corehost
