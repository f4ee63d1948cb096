// What params shows of each parameter's range and texts, and how --set finds the value that shows a
// text: case and spaces ignored, numbers found between the scanned values, and the nearest texts
// named when no value shows the one asked for.
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
    EXPECT_GT(rate["texts"].size(), 90u);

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
    if (!std::filesystem::exists(mverb))
        GTEST_SKIP() << mverb << " is not installed";
    const auto silent = paramsJson(folder, {"--core", mverb});
    ASSERT_EQ(silent["valueTexts"], false);
    const auto parameter = parameterWithId(silent, "0");
    EXPECT_TRUE(parameter["range"]["text"].is_null());
    EXPECT_TRUE(parameter["texts"].is_null());
}

TEST(ParamsRanges, AmsynthsRangesAreItsFirstAndLastTexts)
{
    const char* amsynth = "/usr/lib/vst/amsynth_vst.so";
    if (!std::filesystem::exists(amsynth))
        GTEST_SKIP() << amsynth << " is not installed";
    ToolFolder folder;
    const auto table = paramsJson(folder, {"--core", amsynth});
    for (const auto& parameter : table["parameters"])
    {
        ASSERT_TRUE(parameter["range"]["first"].is_string()) << parameter;
        EXPECT_EQ(parameter["range"]["first"], parameter["texts"].front()) << parameter["name"];
    }
    const auto cutoff = parameterWithId(table, "11");
    EXPECT_EQ(cutoff["range"]["text"], "0.25 … 64");
}

struct SetTextCase
{
    const char* given;
    const char* shown; // the text the core shows for the value set; null: refused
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
    if (c.shown == nullptr)
    {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, std::string("aaxhost: error: bad --set '") + c.given + "': " + c.error + "\n");
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto set = nlohmann::json::parse(result.out)["set"];
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0]["text"], c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    DemoCore, SetText,
    testing::Values(
        // Case and spaces do not matter.
        SetTextCase{"Shape=SQUARE", "Square", nullptr}, SetTextCase{"Stereo phase=90 deg", "90deg", nullptr},
        SetTextCase{"Rate=4.21 hz", "4.21Hz", nullptr},
        // The same number written otherwise.
        SetTextCase{"Output=0.1dB", "+0.1dB", nullptr}, SetTextCase{"Rate=4.2100Hz", "4.21Hz", nullptr},
        // Shown by no scanned value, found between two of them.
        SetTextCase{"Rate=1.2Hz", "1.20Hz", nullptr}, SetTextCase{"Output=-4.9dB", "-4.9dB", nullptr},
        SetTextCase{"Mix=53 %", "53%", nullptr},
        // Shown by no value at all.
        SetTextCase{"Rate=4.371Hz", nullptr,
                    "no value of Rate shows \"4.371Hz\"; nearest: \"4.21Hz\", \"4.47Hz\""},
        SetTextCase{"Output=-5dB", nullptr,
                    "no value of Output shows \"-5dB\"; nearest: \"-5.3dB\", \"-4.9dB\""},
        SetTextCase{"Rate=30Hz", nullptr, "no value of Rate shows \"30Hz\"; nearest: \"20.00Hz\""},
        SetTextCase{"Rate=4kHz", nullptr, "no value of Rate shows \"4kHz\"; nearest: \"3.97Hz\", \"4.21Hz\""},
        SetTextCase{"Shape=Sqare", nullptr,
                    "no value of Shape shows \"Sqare\"; nearest: \"Square\", \"Sine\", \"Ramp\""}));
