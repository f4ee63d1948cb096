// One check run on its own: in a child process of the tool, with a time limit, whose answer (or
// crash, or hang) becomes the check's outcome; and, in that child, the check run and answered to
// the parent through a file.
#pragma once

#include "aaxhost/system/Progress.h"
#include "aaxhost/system/TemporaryFolder.h"
#include "aaxhost/validate/ValidateOptions.h"
#include "aaxhost/validate/ValidationReport.h"

#include <memory>
#include <string>

namespace aaxtool
{

class CheckProcess
{
public:
    // `self`: this program's file. `keptAudio`: where the audio of failing checks is kept for
    // --output-dir (null: it is not).
    CheckProcess(const ValidateOptions& options, std::string self, const TemporaryFolder* keptAudio,
                 Progress& progress);

    // Runs the check in a child; `answered` tells an answer (of any verdict) from a crash, a hang
    // or a child that ended without one. `place` names the kept audio's folder.
    CheckOutcome run(const CheckInfo& info, int repetition, std::size_t place, bool& answered) const;

private:
    const ValidateOptions& options;
    std::string self;
    const TemporaryFolder* keptAudio;
    Progress& progress;
};

// --check NAME: the check in this process, reported alone, or answered to the parent through
// --answer-file; answers the exit code.
int runCheckHere(const ValidateOptions& options, const CheckContext& context, const std::string& core);

} // namespace aaxtool
