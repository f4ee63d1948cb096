// What params shows of each parameter's range and texts, and how --set finds the value that shows a
// text: case and spaces ignored, numbers found between the scanned values, and the nearest texts
// named when no value shows the one asked for.
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>

namespace
{

nlohmann::json paramsJson(const ToolFolder& folder, const std::vector<std::string>& extra = {})
{
    std::vector<std::string> arguments{"params", "--json"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const auto result = folder.run(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return nlohmann::json::parse(result.out);
}

nlohmann::json parameterWithId(const nlohmann::json& table, const std::string& id)
{
    for (const auto& parameter : table["parameters"])
        if (parameter["id"] == id)
            return parameter;
    ADD_FAILURE() << "no parameter " << id;
    return {};
}

} // namespace

TEST(ParamsRanges, TheCoresDescriptionAndTheScannedTexts)
{
    ToolFolder folder;
    const auto table = paramsJson(folder);

    const auto shape = parameterWithId(table, "2");
    EXPECT_EQ(shape["range"]["core"]["minInteger"], 0);
    EXPECT_EQ(shape["range"]["core"]["maxInteger"], 3);
    EXPECT_EQ(shape["range"]["text"], "0 … 3 (Sine … Ramp)");
    EXPECT_EQ(shape["texts"], nlohmann::json({"Sine", "Triangle", "Square", "Ramp"}));

    const auto sync = parameterWithId(table, "4");
    EXPECT_EQ(sync["range"]["core"]["isSwitch"], true);
    EXPECT_EQ(sync["range"]["text"], "Off … On (switch)");

    const auto rate = parameterWithId(table, "0");
    EXPECT_EQ(rate["range"]["first"], "0.050Hz");
    EXPECT_EQ(rate["range"]["last"], "20.00Hz");
    EXPECT_EQ(rate["range"]["core"]["category"], "Modulation");
    EXPECT_TRUE(rate["range"]["core"]["minInteger"].is_null()) << "the core gives Rate no integer range";
    EXPECT_NEAR(rate["range"]["core"]["stepFloat"].get<double>(), 0.01, 1e-6);
    EXPECT_EQ(rate["texts"].size(), 101u);
    // 0.53 × 100 falls below 53 in single precision, and the plug-in shows 0.53 by step 52's text:
    // the list holds each step's own text.
    EXPECT_EQ(parameterWithId(table, "6")["texts"].size(), 101u) << "Mix, 53% included";

    // The host's own parameter has no core to describe it.
    EXPECT_TRUE(parameterWithId(table, "MasterBypassID")["range"]["core"].is_null());

    const auto text = folder.run({"params"});
    EXPECT_NE(text.out.find("0 … 5 (1/1 … 1/32)"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Value texts"), std::string::npos) << "only with --texts";
    const auto texts = folder.run({"params", "--texts"});
    EXPECT_NE(texts.out.find("5: Division (6): 1/1, 1/2, 1/4, 1/8, 1/16, 1/32\n"), std::string::npos)
        << texts.out;
}

// A core that does not answer effGetParameterProperties: the range comes from the texts alone. A
// core that shows no value texts has no range to give.
TEST(ParamsRanges, CoresThatDescribeNothing)
{
    ToolFolder folder;
    const auto simple = parameterWithId(paramsJson(folder, {"--core", simpleCore()}), "0");
    EXPECT_TRUE(simple["range"]["core"].is_null());
    EXPECT_TRUE(simple["range"]["first"].is_string());
    EXPECT_FALSE(simple["texts"].empty());

    // An unopened DPF core shows no texts.
    const std::string mverb = "/usr/lib/vst/MVerb-vst.so";
    if (!linuxCoreUsable(mverb))
        GTEST_SKIP() << mverb << " is not installed (or not usable on this system)";
    const auto silent = paramsJson(folder, {"--core", mverb});
    ASSERT_EQ(silent["valueTexts"], false);
    const auto parameter = parameterWithId(silent, "0");
    EXPECT_TRUE(parameter["range"]["text"].is_null());
    EXPECT_TRUE(parameter["texts"].is_null());
}

TEST(ParamsRanges, AmsynthsRangesAreItsFirstAndLastTexts)
{
    const char* amsynth = "/usr/lib/vst/amsynth_vst.so";
    if (!linuxCoreUsable(amsynth))
        GTEST_SKIP() << amsynth << " is not installed (or not usable on this system)";
    ToolFolder folder;
    const auto table = paramsJson(folder, {"--core", amsynth});
    for (const auto& parameter : table["parameters"])
    {
        ASSERT_TRUE(parameter["range"]["first"].is_string()) << parameter;
        EXPECT_EQ(parameter["range"]["first"], parameter["texts"].front()) << parameter["name"];
    }
    const auto cutoff = parameterWithId(table, "11");
    EXPECT_EQ(cutoff["range"]["text"], "0.25 … 64");

    // A time no step shows is found in amsynth's own display; one beyond its range is refused.
    ASSERT_EQ(folder.run({"generate", "--audio", "in.wav", "--seconds", "0.05"}).exitCode, 0);
    const auto found =
        folder.run({"render", "in.wav", "out.wav", "--core", amsynth, "--set", "amp_attack=1 s"});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(found.err.find("bad --set"), std::string::npos) << found.err;
    const auto beyond =
        folder.run({"render", "in.wav", "beyond.wav", "--core", amsynth, "--set", "amp_attack=99s"});
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_NE(beyond.err.find("no value of amp_attack shows \"99s\"; nearest: \"15.6255s\""),
              std::string::npos)
        << beyond.err;
}

struct SetTextCase
{
    const char* given;
    double value;      // the normalised value set, within 1e-3 (the core's own formula); NaN: refused
    const char* shown; // the plug-in's text for it, where the plug-in can show the text asked for
    const char* error;
};

void PrintTo(const SetTextCase& c, std::ostream* out)
{
    *out << c.given;
}

class SetText : public testing::TestWithParam<SetTextCase>
{
};

TEST_P(SetText, FindsTheValueThatShowsTheTextOrNamesTheNearest)
{
    const auto& c = GetParam();
    ToolFolder folder;
    ASSERT_EQ(folder.run({"generate", "--audio", "in.wav", "--seconds", "0.05"}).exitCode, 0);
    const auto result = folder.run({"render", "in.wav", "out.wav", "--set", c.given, "--json"});
    if (std::isnan(c.value))
    {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, std::string("aaxhost: error: bad --set '") + c.given + "': " + c.error + "\n");
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto set = nlohmann::json::parse(result.out)["set"];
    ASSERT_EQ(set.size(), 1u);
    EXPECT_NEAR(set[0]["value"].get<double>(), c.value, 1e-3);
    if (c.shown != nullptr)
    {
        EXPECT_EQ(set[0]["text"], c.shown);
    }
}

const double kRefused = std::nan("");

// The demo core: Rate = 0.05 Hz × 400^v ("%.2f" from 1 Hz), Output = −24 dB + 36 dB × v ("%.1f"),
// Mix = 100 % × v ("%.0f"), Sync on from 0.5.
INSTANTIATE_TEST_SUITE_P(
    DemoCore, SetText,
    testing::Values(
        // Case and spaces do not matter.
        SetTextCase{"Shape=SQUARE", 0.5, "Square", nullptr},
        SetTextCase{"Stereo phase=90 deg", 0.5, "90deg", nullptr},
        SetTextCase{"Rate=4.21 hz", 0.74, "4.21Hz", nullptr}, SetTextCase{"Sync=on", 0.51, "On", nullptr},
        // The same number written otherwise.
        SetTextCase{"Output=0.1dB", 0.67, "+0.1dB", nullptr},
        SetTextCase{"Rate=4.2100Hz", 0.74, "4.21Hz", nullptr},
        // A step whose text the plug-in shows only a float above it (0.53 shows step 52's text).
        SetTextCase{"Mix=53 %", 0.53, "53%", nullptr}, SetTextCase{"Rate=1.2Hz", 0.53, "1.20Hz", nullptr},
        // Shown by no step, found between two of them in the core's own display.
        SetTextCase{"Rate=4Hz", 0.731378, nullptr, nullptr},
        SetTextCase{"Output=-5dB", 19.0 / 36, nullptr, nullptr},
        SetTextCase{"Output=+4.3 dB", 28.3 / 36, nullptr, nullptr},
        // Shown by no value at all.
        SetTextCase{"Rate=4.371Hz", kRefused, nullptr,
                    "no value of Rate shows \"4.371Hz\"; nearest: \"4.37Hz\", \"4.38Hz\""},
        SetTextCase{"Mix=53.5%", kRefused, nullptr,
                    "no value of Mix shows \"53.5%\"; nearest: \"53%\", \"54%\""},
        SetTextCase{"Rate=30Hz", kRefused, nullptr, "no value of Rate shows \"30Hz\"; nearest: \"20.00Hz\""},
        SetTextCase{"Rate=4kHz", kRefused, nullptr,
                    "no value of Rate shows \"4kHz\"; nearest: \"3.97Hz\", \"4.21Hz\""},
        SetTextCase{"Shape=Sqare", kRefused, nullptr,
                    "no value of Shape shows \"Sqare\"; nearest: \"Square\", \"Sine\", \"Ramp\""}));
