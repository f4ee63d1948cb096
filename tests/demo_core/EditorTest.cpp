// The editor: a child window inside the host's window at the size effEditGetRect answers, mouse
// edits that reach the host as begin / automate / end, and the size toggle that asks the host to
// resize. Runs where a window can be opened (under a display on Linux, always on Windows).
#include "DemoCoreHost.h"
#include "DemoValues.h"
#include "TestParentWindow.h"
#include "cores/demo/editor/EditorLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{

using demo::editor::EditorLayout;
using demo::editor::Rect;
namespace values = demo_values;

class Editor : public testing::Test
{
protected:
    void SetUp() override
    {
        parent = TestParentWindow::create(800, 600);
        if (parent == nullptr)
            GTEST_SKIP() << "no display to open windows on";
    }

    void TearDown() override { host.dispatch(effEditClose); }

    // Input from another display connection may take a moment to arrive; this waits for it
    // with a bound, running the editor's idle as a host's timer would.
    bool idleUntil(const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 300; ++attempt)
        {
            parent->settle();
            host.dispatch(effEditIdle);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    bool childIs(int width, int height)
    {
        int childWidth = 0;
        int childHeight = 0;
        parent->childSize(childWidth, childHeight);
        return childWidth == width && childHeight == height;
    }

    ERect rect()
    {
        ERect* answer = nullptr;
        EXPECT_EQ(host.dispatch(effEditGetRect, 0, 0, &answer), 1);
        return answer != nullptr ? *answer : ERect{};
    }

    void click(const Rect& area, int x)
    {
        const int y = area.y + area.height / 2;
        parent->press(x, y);
        parent->release(x, y);
    }

    void open() { ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, parent->handle()), 1); }

    DemoCoreHost host;
    std::unique_ptr<TestParentWindow> parent;
};

TEST_F(Editor, OpensInsideTheParentAtItsRectAndCloses)
{
    const ERect closed = rect(); // answered before any window exists
    EXPECT_EQ(closed.right - closed.left, EditorLayout::kBaseWidth);
    EXPECT_EQ(closed.bottom - closed.top, EditorLayout::kBaseHeight);

    for (int round = 0; round < 2; ++round) // and again after closing
    {
        open();
        EXPECT_TRUE(idleUntil([&] { return childIs(EditorLayout::kBaseWidth, EditorLayout::kBaseHeight); }));
        for (int i = 0; i < 5; ++i)
            host.dispatch(effEditIdle);
        host.dispatch(effEditClose);
        EXPECT_TRUE(idleUntil([&] { return !parent->hasChild(); }));
    }
    host.dispatch(effEditIdle); // idle while closed does nothing
}

TEST_F(Editor, SizeToggleAsksTheHostToResize)
{
    open();
    const EditorLayout small(false);
    const EditorLayout large(true);
    ASSERT_TRUE(idleUntil([&] { return childIs(small.width(), small.height()); }));

    host.clearCalls();
    click(small.sizeButton(), small.sizeButton().x + small.sizeButton().width / 2);
    ASSERT_TRUE(idleUntil([&] { return host.count(audioMasterSizeWindow) == 1; }));
    const HostCall& resize = host.calls.back();
    EXPECT_EQ(resize.index, large.width());
    EXPECT_EQ(resize.value, large.height());
    const ERect grown = rect();
    EXPECT_EQ(grown.right - grown.left, large.width());
    EXPECT_EQ(grown.bottom - grown.top, large.height());
    EXPECT_TRUE(idleUntil([&] { return childIs(large.width(), large.height()); }));

    click(large.sizeButton(), large.sizeButton().x + large.sizeButton().width / 2);
    ASSERT_TRUE(idleUntil([&] { return host.count(audioMasterSizeWindow) == 2; }));
    EXPECT_EQ(host.calls.back().index, small.width());
    EXPECT_EQ(rect().right, small.width());
    EXPECT_TRUE(idleUntil([&] { return childIs(small.width(), small.height()); }));
}

TEST_F(Editor, MouseEditsReachTheHostAsGestures)
{
    open();
    const EditorLayout layout(false);
    ASSERT_TRUE(idleUntil([&] { return parent->hasChild(); }));
    host.clearCalls();

    // Dragging the depth bar from a quarter to three quarters of its width.
    const Rect bar = layout.control(values::depth);
    const int y = bar.y + bar.height / 2;
    parent->press(bar.x + bar.width / 4, y);
    parent->drag(bar.x + bar.width / 2, y);
    parent->drag(bar.x + bar.width * 3 / 4, y);
    parent->release(bar.x + bar.width * 3 / 4, y);
    ASSERT_TRUE(idleUntil([&] { return host.count(audioMasterEndEdit) == 1; }));
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(host.calls.front().index, values::depth);
    EXPECT_EQ(host.calls.back().index, values::depth);
    for (std::size_t i = 1; i + 1 < host.calls.size(); ++i)
    {
        EXPECT_EQ(host.calls[i].opcode, audioMasterAutomate);
        EXPECT_EQ(host.calls[i].index, values::depth);
    }
    EXPECT_NEAR(host.calls[1].opt, 0.25f, 0.01f);
    EXPECT_NEAR(host.calls[host.calls.size() - 2].opt, 0.75f, 0.01f);
    EXPECT_EQ(host.get(values::depth), host.calls[host.calls.size() - 2].opt);

    // A click on the switch flips it; a click on a segment selects it.
    host.clearCalls();
    click(layout.control(values::tempoSync), layout.control(values::tempoSync).x + 5);
    ASSERT_TRUE(idleUntil([&] { return host.count(audioMasterEndEdit) == 1; }));
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[1].opt, 1.0f);
    EXPECT_EQ(host.display(values::tempoSync), "On");

    const Rect square = layout.segment(values::shape, values::square);
    click(square, square.x + square.width / 2);
    ASSERT_TRUE(idleUntil([&] { return host.count(audioMasterEndEdit) == 2; }));
    EXPECT_EQ(host.display(values::shape), "Square");
    EXPECT_EQ(host.count(audioMasterBeginEdit), 2);
}

TEST_F(Editor, InvalidParentsAreRefused)
{
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 0);
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, parent->destroyedWindowHandle()), 0);
    host.dispatch(effEditIdle);
    host.dispatch(effEditClose);
    EXPECT_FALSE(parent->hasChild());
}

} // namespace
