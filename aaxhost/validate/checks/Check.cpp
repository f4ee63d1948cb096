/*
 * Gives each verdict the fixed word that stands for it in text.
 */
#include "aaxhost/validate/checks/Check.h"

namespace aaxtool
{

const char* checkStatusName(CheckStatus status)
{
    switch (status)
    {
    case CheckStatus::Pass:
        return "PASS";
    case CheckStatus::Warn:
        return "WARN";
    case CheckStatus::Fail:
        return "FAIL";
    case CheckStatus::Skip:
        return "SKIP";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

} // namespace aaxtool
