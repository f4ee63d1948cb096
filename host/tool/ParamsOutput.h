// The parameter table and program list as text and as JSON; the render command prints the
// same table.
#pragma once

#include "ParameterTable.h"
#include "StateChunks.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <vector>

namespace aaxtool
{

// `valueTexts` false: the core shows no value texts; the values and texts are left out and a note
// says why.
nlohmann::json parametersJson(const std::vector<ParameterRow>& rows, const ProgramList& programs,
                              bool valueTexts = true);
void printParameters(std::ostream& out, const std::vector<ParameterRow>& rows, const ProgramList& programs,
                     bool valueTexts = true);

} // namespace aaxtool
