/*
 * Puts a file or standard input behind one stream pointer and counts the bytes taken from it. The
 * size is tested at opening where a regular file has one, and the count is tested again during
 * reading, which covers pipes and files that grow. read and readRest share the count, so the cap
 * holds for their sum.
 */
#include "aaxhost/files/InputFile.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/StandardStreams.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace aaxtool
{
namespace
{

// Memory grows with the bytes that came, not with what a damaged count announces.
constexpr std::uint64_t kPiece = 1 << 20;

} // namespace

InputFile::InputFile(const std::string& path_, const std::string& kind_, std::uint64_t cap_)
    : path(path_), kind(kind_), cap(cap_)
{
    if (isStandardStream(path))
    {
        // From here on the path serves only the error messages.
        path = "(standard input)";
        in = &std::cin;
        return;
    }
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throw ToolError("cannot open the " + kind + " " + path + ": it does not exist");
    if (std::filesystem::is_directory(path, error))
        throw ToolError("cannot open the " + kind + " " + path + ": it is a folder, not a file");
    // file_size answers a huge number when it fails, so the error is tested after it; a failure
    // here is left to the opening below.
    if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > cap &&
        !error)
        tooLarge();
    file.open(path, std::ios::binary);
    if (!file)
        throw ToolError("cannot open the " + kind + " " + path);
    in = &file;
}

std::vector<std::uint8_t> InputFile::read(std::uint64_t count)
{
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count)
    {
        // A count of 2.5 MiB is read in pieces of 1, 1 and 0.5 MiB.
        const std::size_t at = bytes.size();
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(count - at, kPiece));
        bytes.resize(at + piece);
        in->read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(piece));
        const auto got = static_cast<std::size_t>(in->gcount());
        // Drops the zeros that resize added beyond what arrived.
        bytes.resize(at + got);
        consumed += got;
        if (consumed > cap)
            tooLarge();
        // A short piece means the end of the stream or a failure, and only bad() tells them apart.
        if (got < piece)
        {
            if (in->bad())
                throw ToolError("cannot read the " + kind + " " + path);
            break;
        }
    }
    return bytes;
}

std::vector<std::uint8_t> InputFile::readRest()
{
    // One byte past the cap tells a file at the cap from a larger one.
    return read(cap + 1 - std::min(consumed, cap));
}

void InputFile::tooLarge() const
{
    throw ToolError("the file " + path + " is too large for a " + kind + " (more than " +
                    std::to_string(cap >> 20) + " MiB)");
}

} // namespace aaxtool
