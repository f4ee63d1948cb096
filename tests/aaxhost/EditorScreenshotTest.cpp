// The editor in a real window: on the display the tests have, else on a virtual one.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <set>

namespace
{

// What a test learns from one PNG. The defaults double as the failure result: when the file can't
// be decoded, read stays false and the numbers stay 0, so callers assert read before they judge
// the rest.
struct Picture
{
    bool read = false;
    int width = 0;
    int height = 0;
    std::size_t colours = 0; // distinct RGB values
};

Picture readPicture(const std::string& path)
{
    Picture picture;
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
    {
        picture.read = true;
        picture.width = cairo_image_surface_get_width(image);
        picture.height = cairo_image_surface_get_height(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        std::set<uint32_t> colours;
        // Rows are found by stride, since cairo may pad them beyond width * 4 bytes. The mask
        // drops the top byte, so 0xFF102030 and 0x00102030 count as one colour.
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                colours.insert(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFFu);
        picture.colours = colours.size();
    }
    // Cairo returns an error surface, not null, on failure, so both paths release here. The pixel
    // data goes with it, which is why only the count is kept.
    cairo_surface_destroy(image);
    return picture;
}

} // namespace

TEST(Editor, ScreenshotShowsThePaintedEditor)
{
    bool display = false;
    const std::string prefix = displayPrefix(display);
    if (!display)
        GTEST_SKIP() << "no display and no xvfb-run";
    ToolFolder folder;
    const auto result = folder.run({"editor", "--screenshot", "editor.png", "--seconds", "1"}, prefix);
    // Stops the test before a missing picture is read, and prints the tool's error output.
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const Picture picture = readPicture(folder.path("editor.png"));
    ASSERT_TRUE(picture.read);
    EXPECT_EQ(picture.width, 420) << "the window takes the editor's size";
    EXPECT_EQ(picture.height, 300);
    // A window filled with a single colour would give 1; passing takes at least 9.
    EXPECT_GT(picture.colours, 8u) << "not blank: controls and text are drawn";
}

// amsynth's own editor, a third-party one, opened into the host's window.
TEST(Editor, AmsynthEditorIsDrawnIntoTheHostWindow)
{
    const std::string amsynth = "/usr/lib/vst/amsynth_vst.so";
    if (!linuxCoreUsable(amsynth))
        GTEST_SKIP() << amsynth << " is not installed (or not usable on this system)";
    bool display = false;
    const std::string prefix = displayPrefix(display);
    if (!display)
        GTEST_SKIP() << "no display and no xvfb-run";
    ToolFolder folder;
    const auto result =
        folder.run({"editor", "--core", amsynth, "--screenshot", "amsynth.png", "--seconds", "2"}, prefix);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Picture picture = readPicture(folder.path("amsynth.png"));
    ASSERT_TRUE(picture.read);
    // Only a lower bound, unlike the exact 420 x 300 expected of the editor in the test above.
    EXPECT_GT(picture.width, 100);
    EXPECT_GT(picture.height, 100);
    EXPECT_GT(picture.colours, 8u) << "not blank";
}
