// The parameter table and program list as text and as JSON; the render command prints the
// same table.
#pragma once

#include "aaxhost/session/ParameterScan.h"
#include "aaxhost/session/ParameterTable.h"
#include "aaxhost/state/StateChunks.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <vector>

namespace aaxtool
{

// `valueTexts` false: the core shows no value texts; the values and texts are left out and a note
// says why. `ranges` has one entry per row; `showTexts` lists every distinct text of each parameter
// after the table (JSON always carries them).
nlohmann::json parametersJson(const std::vector<ParameterRow>& rows,
                              const std::vector<ParameterRange>& ranges, const ProgramList& programs,
                              bool valueTexts = true);
void printParameters(std::ostream& out, const std::vector<ParameterRow>& rows,
                     const std::vector<ParameterRange>& ranges, const ProgramList& programs,
                     bool valueTexts = true, bool showTexts = false);

} // namespace aaxtool
