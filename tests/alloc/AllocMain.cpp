// Test program entry: JUCE's GUI scope is held on the main thread for the whole run, as a host's
// main thread holds it while the plug-in lives.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS(); // listing needs no message thread
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
