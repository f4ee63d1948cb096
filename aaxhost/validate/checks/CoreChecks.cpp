/*
 * Checks a core's record twice: read straight from the core through a CoreReader, then as the
 * plug-in presents it once a PluginSession has made an instance. Both checks judge the direct
 * reading first and return their failure before a session is made, so a bad record is reported in
 * its own terms and not as a plug-in that would not start. They share no state; each call opens
 * its own reader and session from the context.
 */
#include "aaxhost/validate/checks/CoreChecks.h"

#include "aaxhost/core/CoreReader.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/validate/checks/CheckSupport.h"
#include "core_host/CoreShape.h"
#include "core_host/VstOpcodes.h"
#include "host/Chunk.h"

#include <sstream>
#include <string>
#include <vector>

namespace aaxtool
{
namespace
{

// The first character sits in the highest byte, giving 0x56737450. The record's field is compared
// as a number, so the bytes' order in memory plays no part.
constexpr VstInt32 kEffectMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';
constexpr int kMaxSaneChannels = 64;

} // namespace

CheckResult entryCheck(const CheckContext& context)
{
    const std::string corePath = corePathOf(context);
    std::ostringstream detail;
    nlohmann::json identity;
    {
        // The reader lives only in this block and is gone before the session below loads the
        // plug-in. What the report needs is copied into detail and identity first, since record
        // refers into the reader.
        CoreReader reader(corePath);
        if (reader.record().magic != kEffectMagic)
            return fail("the entry's record does not start with 'VstP'");
        // The plug-in is not asked to bind a record it would call through a null pointer of.
        const std::string fault = reader.fault();
        if (!fault.empty())
            return fail(fault);
        detail << "entry \"" << reader.entryName() << "\" gives a 'VstP' record";
        // What the record says of the core, for the report. The plug-in asks its core for no
        // vendor or product string, so neither does the validator.
        const AEffect& record = reader.record();
        identity = {{"file", corePath},
                    {"uniqueID", record.uniqueID},
                    {"uniqueIDText", aaxhost::fourCCText(static_cast<uint32_t>(record.uniqueID))},
                    {"version", record.version},
                    {"vendor", nullptr},
                    {"product", nullptr}};
    }
    PluginSession session(context.plugin);
    session.createInstance(Layout::Stereo, 48000.0f); // fails when the plug-in reports no core
    detail << "; the plug-in binds it";
    CheckResult result = pass(detail.str());
    result.facts = {{"core", identity}};
    return result;
}

CheckResult countsCheck(const CheckContext& context)
{
    const auto reader = openCore(context);
    const AEffect& record = reader->record();
    std::ostringstream detail;
    detail << record.numParams << " parameters, " << record.numPrograms << " programs, " << record.numInputs
           << " in, " << record.numOutputs << " out, delay " << record.initialDelay << ", flags 0x"
           << std::hex << record.flags << std::dec;
    std::vector<std::string> problems;
    if (record.numParams < 0 || record.numParams > corehost::kMaxCoreParameters)
        problems.push_back("parameter count out of range");
    if (record.numPrograms < 0)
        problems.push_back("negative program count");
    if (record.numInputs < 0 || record.numInputs > kMaxSaneChannels)
        problems.push_back("input count out of range");
    if (record.numOutputs < 0 || record.numOutputs > kMaxSaneChannels)
        problems.push_back("output count out of range");
    if (record.initialDelay < 0)
        problems.push_back("negative delay");
    if ((record.flags & effFlagsCanReplacing) == 0)
        problems.push_back("no processReplacing flag");
    // Problems are gathered before failing, so one run names each broken count. Past this point
    // the counts are within range.
    if (!problems.empty())
    {
        for (const auto& problem : problems)
            detail << "; " << problem;
        return fail(detail.str());
    }

    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    int32_t published = 0;
    instance.effect()->GetNumberOfParameters(&published);
    // The plug-in publishes one parameter more than the core has: a core with 12 must show 13.
    if (record.numParams >= 0 && published != record.numParams + 1)
        return fail(detail.str() + "; the plug-in publishes " + std::to_string(published) + " parameters");
    // Such a core is still within the limit of 64, so this only warns: one with 6 inputs gets
    // here, one with 65 has already failed.
    if (record.numInputs > 4 || record.numOutputs > 2)
        return warn(detail.str() + "; channels beyond 4 in / 2 out get silence and are discarded");
    return pass(detail.str());
}

} // namespace aaxtool
