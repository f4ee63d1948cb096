// Without a display the editor does not open, and nothing else breaks.
#include "../DemoCoreHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// Points DISPLAY at a display that does not exist, for one test.
class NoDisplay
{
public:
    NoDisplay()
    {
        const char* current = std::getenv("DISPLAY");
        if (current != nullptr)
            saved_ = current;
        hadDisplay_ = current != nullptr;
        setenv("DISPLAY", ":4093", 1);
    }

    ~NoDisplay()
    {
        if (hadDisplay_)
            setenv("DISPLAY", saved_.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

private:
    std::string saved_;
    bool hadDisplay_ = false;
};

TEST(EditorWithoutDisplay, OpenAnswersZeroAndTheCoreCarriesOn)
{
    DemoCoreHost host;
    NoDisplay noDisplay;
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{0x400001})), 0);
    host.dispatch(effEditIdle);
    host.dispatch(effEditClose);
    ERect* rect = nullptr;
    EXPECT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_GT(rect->right, rect->left);
    host.set(0, 0.5f);
    EXPECT_EQ(host.get(0), 0.5f);
}

} // namespace
