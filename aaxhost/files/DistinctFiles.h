// The files a command reads and writes, by the option that names them: no output may be one of
// its inputs or another output. "The same" means the same file, not the same text: `./x.wav`
// and `x.wav`, a path through a symbolic link, and a hard link all name one file.
#pragma once

#include <string>
#include <vector>

namespace aaxtool
{

struct NamedFile
{
    std::string option; // as the user wrote it: "OUT", "--save-state"
    std::string path;   // empty: not given
};

// True when both paths lead to one file: an existing file reached both ways, or one resolved path
// where the file does not exist yet.
bool sameFile(const std::string& a, const std::string& b);

// Fails (ToolError) with one line naming both options when an output is an input or another
// output. Checked before anything runs, so that nothing is overwritten.
void requireDistinctFiles(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs);

} // namespace aaxtool
