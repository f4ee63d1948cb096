// The outputs of one command, committed together: each is written to its temporary first, and
// commit() puts every one in place or none. Destinations that exist are moved aside to backups
// beside them, the temporaries are renamed in, and the backups are removed; when a step fails,
// every destination gets back what it held and the error names the step.
#pragma once

#include "aaxhost/files/OutputFile.h"

#include <memory>
#include <string>
#include <vector>

namespace aaxtool
{

class OutputSet
{
public:
    // A new output of the set; it lives as long as the set.
    OutputFile& add(const std::string& destination);
    // Every output to its destination, or none (ToolError). Ctrl-C and SIGTERM wait until it is
    // done, so that an interruption never finds half a set in place.
    void commit();

private:
    std::vector<std::unique_ptr<OutputFile>> files;
};

} // namespace aaxtool
