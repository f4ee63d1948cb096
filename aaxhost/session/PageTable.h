// The bundle's page table, "LKH Ombrette.dpm.xml" in Contents/Resources: the controls a host or
// control surface lays out for the plug-in, one a parameter, each naming the parameter by the ID
// the plug-in gives it. The build writes it from the core that goes into the bundle.
#pragma once

#include "aaxhost/session/ParameterTable.h"

#include <string>
#include <vector>

namespace aaxtool
{

constexpr const char* kPageTableFileName = "LKH Ombrette.dpm.xml";

// Writes the page table of the plug-in's parameters, in their order, to `path` directly (callers
// write through an OutputFile).
void writePageTable(const std::string& path, const std::vector<ParameterRow>& rows);

// The parameter IDs a page table names, in its order; fails (ToolError) on a file that is missing,
// not well-formed XML or not a page table.
std::vector<std::string> pageTableParameters(const std::string& path);

// Where the bundle whose module is `modulePath` keeps its page table.
std::string bundlePageTablePath(const std::string& modulePath);

} // namespace aaxtool
