/*
 * Checks each output against the inputs first, then against the outputs listed before it, and
 * throws at the first clash. Two inputs naming one file are let through, since reading twice
 * destroys nothing.
 */
#include "aaxhost/files/DistinctFiles.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/StandardStreams.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace aaxtool
{
namespace
{

void refuse(const NamedFile& first, const NamedFile& second)
{
    // A path typed identically twice is shown once; two spellings of one file are both shown.
    const std::string paths = first.path == second.path ? first.path : first.path + ", " + second.path;
    throw ToolError(first.option + " and " + second.option + " name the same file (" + paths +
                    "): an output must not overwrite an input or another output");
}

} // namespace

bool sameFile(const std::string& a, const std::string& b)
{
    // Standard input and standard output are no file: two of a kind are told apart by the
    // commands (requireOneStandardInput, and an output written there twice below).
    if (a.empty() || b.empty() || isStandardStream(a) || isStandardStream(b))
        return false;
    std::error_code error;
    // An error, as when neither file exists yet, answers false here and leaves the decision to the
    // resolved paths.
    if (fs::equivalent(a, b, error))
        return true;
    // Resolves the part that exists and normalises the rest, so `new/../x.wav` equals `x.wav`
    // before either exists.
    const auto resolved = [](const std::string& path, std::error_code& failed)
    { return fs::weakly_canonical(fs::absolute(path, failed), failed); };
    std::error_code errorA, errorB;
    const fs::path resolvedA = resolved(a, errorA);
    const fs::path resolvedB = resolved(b, errorB);
    return !errorA && !errorB && resolvedA == resolvedB;
}

void requireDistinctFiles(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs)
{
    for (std::size_t o = 0; o < outputs.size(); ++o)
    {
        for (const auto& input : inputs)
            if (sameFile(input.path, outputs[o].path))
                refuse(input, outputs[o]);
        // Looking only backwards meets each pair once.
        for (std::size_t earlier = 0; earlier < o; ++earlier)
        {
            // sameFile answers false for "-", so this clash needs its own test.
            if (isStandardStream(outputs[earlier].path) && isStandardStream(outputs[o].path))
                throw UsageError(outputs[earlier].option + " and " + outputs[o].option +
                                 " both write standard output (-): give one of them a file");
            if (sameFile(outputs[earlier].path, outputs[o].path))
                refuse(outputs[earlier], outputs[o]);
        }
    }
}

} // namespace aaxtool
