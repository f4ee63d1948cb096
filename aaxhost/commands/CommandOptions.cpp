/*
 * Declares command-line options and the checks on their values. A validator answers an empty
 * string to accept a text and a message to reject it, and the option helpers attach these checks
 * and bind the caller's variables. Those variables are held by reference, so they must outlive the
 * parsing.
 */
#include "aaxhost/commands/CommandOptions.h"

#include <string>

namespace aaxtool
{

const CLI::Validator& notNegative()
{
    // One shared object, built on the first call, serves all later ones.
    static const CLI::Validator validator(
        [](std::string& text)
        {
            double value = 0.0;
            if (!CLI::detail::lexical_cast(text, value))
                return "is not a number (" + text + ")";
            // Written as `>=` so that NaN, which fails every comparison, is rejected too.
            return value >= 0.0 ? std::string() : "must not be negative (" + text + ")";
        },
        "", "not negative");
    return validator;
}

const CLI::Validator& isNumber()
{
    static const CLI::Validator validator(
        [](std::string& text)
        {
            double value = 0.0;
            return CLI::detail::lexical_cast(text, value) ? std::string() : "is not a number (" + text + ")";
        },
        "", "a number");
    return validator;
}

const CLI::Validator& positiveNumber()
{
    static const CLI::Validator validator(
        [](std::string& text)
        {
            double value = 0.0;
            if (!CLI::detail::lexical_cast(text, value))
                return "is not a number (" + text + ")";
            // Zero and NaN both fail this test.
            return value > 0.0 ? std::string() : "must be above 0 (" + text + ")";
        },
        "", "above 0");
    return validator;
}

CLI::Validator wholeNumberFrom(long long low, long long high)
{
    // Returned by value, since each validator carries its own copy of the bounds. Both ends are
    // allowed: with 1 to 10, "10" passes and "11" gives "must be from 1 to 10 (11)".
    return CLI::Validator(
        [low, high](std::string& text)
        {
            long long value = 0;
            if (!CLI::detail::lexical_cast(text, value))
                return "is not a whole number (" + text + ")";
            if (value < low || value > high)
                return "must be from " + std::to_string(low) + " to " + std::to_string(high) + " (" + text +
                       ")";
            return std::string();
        },
        "", "a whole number in range");
}

CLI::Option* oneValueEach(CLI::Option* option)
{
    // TakeAll keeps the value of each occurrence instead of treating a repeat as an error.
    return option->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

CLI::Option* commaList(CLI::Option* option)
{
    return oneValueEach(option)->delimiter(',');
}

void addTimeoutOption(CLI::App* command, double& seconds)
{
    // Without the option `seconds` is not written, so the caller's initial value has to stand for
    // "no limit".
    command
        ->add_option("--timeout", seconds,
                     "End the run with an error when it has not ended after SECONDS (a core that hangs; "
                     "default: no limit)")
        ->type_name("SECONDS")
        ->check(positiveNumber());
}

void addPluginOptions(CLI::App* command, PluginChoice& plugin)
{
    // Neither option is required; a field whose option is absent keeps the value the caller gave
    // it.
    command
        ->add_option("--bundle", plugin.bundle,
                     "The plug-in bundle (…/LKH Ombrette.aaxplugin); default: the one the build laid out")
        ->type_name("DIR");
    command
        ->add_option("--core", plugin.core,
                     "Run the plug-in over this VST 2.4 core, staged beside the module in a temporary bundle")
        ->type_name("FILE");
}

} // namespace aaxtool
