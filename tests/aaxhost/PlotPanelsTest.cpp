// The panels a render's plot draws: input, output and gain over a sounding input; the output alone
// over silence (an instrument's render), where an input panel would be empty and a gain means
// nothing. Checked on the sketch and on the pictures the tool writes.
#include "AudioFiles.h"
#include "TestMaterial.h"
#include "ToolRun.h"
#include "aaxhost/plot/Plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using aaxtool::PlotPanel;

TEST(PlotPanels, OnlyTheOutputOverASilentInput)
{
    const std::vector<PlotPanel> all = {PlotPanel::Input, PlotPanel::Output, PlotPanel::Gain};
    const std::vector<PlotPanel> output = {PlotPanel::Output};
    struct Case
    {
        const char* name;
        std::vector<float> left, right;
        std::vector<PlotPanel> panels;
    };
    const std::vector<float> silence(2000, 0.0f);
    std::vector<float> click = silence;
    click[1500] = 0.25f;
    const Case cases[] = {
        {"silence", silence, silence, output},
        {"negative zeros", std::vector<float>(2000, -0.0f), silence, output},
        {"a click in one channel", silence, click, all},
        {"a NaN", silence, std::vector<float>(2000, NAN), all},
    };
    for (const auto& c : cases)
    {
        aaxtool::PlotSketch sketch(48000, 2, 2);
        const std::vector<std::vector<float>> input = {c.left, c.right};
        const std::vector<std::vector<float>> rendered = {click, click};
        // In blocks, as a render feeds it.
        for (std::size_t offset = 0; offset < 2000; offset += 500)
        {
            sketch.addInput(input, offset, 500);
            sketch.addOutput(rendered, offset, 500);
        }
        EXPECT_EQ(aaxtool::plotPanels(sketch), c.panels) << c.name;
    }
}

// The picture is as high as its panels: an instrument's render (--seconds, silence in) and a render
// of a silent file draw one, a render of a sounding file three.
TEST(PlotPanels, ThePictureHoldsOnlyThePanelsDrawn)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("tone.wav"), sineAudio(2, 0.3)));
    TestAudio silent = sineAudio(1, 0.3);
    std::fill(silent.channels[0].begin(), silent.channels[0].end(), 0.0f);
    ASSERT_TRUE(writeTestAudio(folder.path("silent.wav"), silent));
    struct Case
    {
        std::vector<std::string> arguments;
        std::size_t panels;
    };
    const Case cases[] = {
        {{"render", "--seconds", "0.5", "seconds.wav", "--plot", "seconds.png"}, 1},
        {{"render", "silent.wav", "silent-out.wav", "--plot", "silent.png"}, 1},
        {{"render", "tone.wav", "tone-out.wav", "--plot", "tone.png"}, 3},
    };
    for (const auto& c : cases)
    {
        const auto result = folder.run(c.arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(pngHeight(folder.path(c.arguments.back())), aaxtool::plotHeight(c.panels, 0))
            << c.arguments.back();
    }
    EXPECT_LT(pngHeight(folder.path("seconds.png")), pngHeight(folder.path("tone.png")));
}
