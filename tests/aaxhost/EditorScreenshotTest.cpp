// The editor in a real window: on the display the tests have, else on a virtual one.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <set>

TEST(Editor, ScreenshotShowsThePaintedEditor)
{
    std::string prefix;
    if (std::getenv("DISPLAY") == nullptr)
    {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no display and no xvfb-run";
        prefix = "xvfb-run -a -s '-screen 0 1024x768x24'";
    }
    ToolFolder folder;
    const auto result = folder.run({"editor", "--screenshot", "editor.png", "--seconds", "1"}, prefix);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    cairo_surface_t* image = cairo_image_surface_create_from_png(folder.path("editor.png").c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    EXPECT_EQ(width, 420) << "the window takes the editor's size";
    EXPECT_EQ(height, 300);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    std::set<uint32_t> colours;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            colours.insert(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFFu);
    cairo_surface_destroy(image);
    EXPECT_GT(colours.size(), 8u) << "not blank: controls and text are drawn";
}
