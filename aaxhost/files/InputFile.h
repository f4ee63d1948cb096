// A file the tool reads in, with a cap on how much of it: a file larger than any real one of its
// kind, or a device that never ends (/dev/zero), fails at the cap instead of filling memory. Pipes
// and FIFOs are read as their bytes come, and so is standard input ("-").
#pragma once

#include <cstdint>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

namespace aaxtool
{

class InputFile
{
public:
    // Opens `path`, a `kind` of file ("MIDI file") of at most `cap` bytes; fails (ToolError) when
    // it cannot be opened, or is a regular file larger than the cap.
    InputFile(const std::string& path, const std::string& kind, std::uint64_t cap);

    // The next `count` bytes, fewer only at the end of the file; fails (ToolError) when they take
    // the file past its cap.
    std::vector<std::uint8_t> read(std::uint64_t count);
    // Everything up to the end of the file.
    std::vector<std::uint8_t> readRest();

private:
    [[noreturn]] void tooLarge() const;

    std::string path;
    std::string kind;
    std::uint64_t cap;
    std::uint64_t consumed = 0;
    std::ifstream file;
    std::istream* in = nullptr; // the file, or standard input
};

} // namespace aaxtool
