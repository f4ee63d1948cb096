// The validator's report: the table's lines as the checks finish, the verdict line, and the whole
// run as JSON.
#pragma once

#include "aaxhost/validate/ValidateOptions.h"
#include "aaxhost/validate/checks/Check.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace aaxtool
{

struct CheckOutcome
{
    CheckInfo info;
    CheckResult result;
    double seconds = 0.0;
    int repetition = 1;
    uint32_t seed = 1;
    std::string log;                // what the check's process printed
    std::vector<std::string> audio; // the audio a failing check left, in its scratch folder
};

struct RunReport
{
    std::string core;
    nlohmann::json identity; // from the entry check's answer, else null
    std::vector<CheckOutcome> outcomes;
};

struct Totals
{
    int passed = 0, warned = 0, failed = 0, skipped = 0;
};
Totals totalsOf(const std::vector<CheckOutcome>& outcomes);

// The core's identity the entry check answered; null from any other check.
nlohmann::json coreIdentityOf(const CheckResult& result);

void printHeader(std::ostream& out, const std::string& core, const ValidateOptions& options);
void printRow(std::ostream& out, const CheckOutcome& outcome, int repeat);
// Whether the run passed: no check failed, and none warned under --warnings-as-errors.
bool runPassed(const RunReport& run, const ValidateOptions& options);
// "Validation passed: 12 PASS, 2 WARN, 0 FAIL, 1 SKIP." or "Validation failed: …".
void printVerdict(std::ostream& out, const RunReport& run, const ValidateOptions& options);
void printJson(const RunReport& run, const ValidateOptions& options);

// A check's title, numbered when the checks run more than once.
std::string checkTitle(const CheckOutcome& outcome, int repeat);

} // namespace aaxtool
