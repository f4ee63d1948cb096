// The gate of the core's reports: closing it turns new reports away and waits for those other
// threads are making, but never for the closing thread's own.
#include "processor/CoreReportGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(CoreReportGate, ClosingWaitsForReportsOnOtherThreadsAndTurnsLaterOnesAway)
{
    CoreReportGate gate;
    EXPECT_FALSE(CoreReportGate::Pass(gate)) << "closed until opened";
    gate.open();

    std::atomic<bool> inside{false};
    std::atomic<bool> leave{false};
    std::thread reporter(
        [&]
        {
            const CoreReportGate::Pass pass(gate);
            ASSERT_TRUE(pass);
            inside = true;
            while (!leave)
                std::this_thread::yield();
        });
    while (!inside)
        std::this_thread::yield();

    std::atomic<bool> closed{false};
    std::thread closer(
        [&]
        {
            gate.close();
            closed = true;
        });
    // The closer cannot finish while the report is inside; a new report is already turned away.
    while (gate.isOpen())
        std::this_thread::yield();
    EXPECT_FALSE(CoreReportGate::Pass(gate));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(closed);
    leave = true;
    reporter.join();
    closer.join();
    EXPECT_TRUE(closed);
}

TEST(CoreReportGate, ClosingFromInsideAReportOfTheSameThreadReturns)
{
    CoreReportGate gate;
    gate.open();
    const CoreReportGate::Pass outer(gate);
    ASSERT_TRUE(outer);
    {
        const CoreReportGate::Pass nested(gate);
        ASSERT_TRUE(nested);
        gate.close(); // from inside two reports of this thread
    }
    EXPECT_FALSE(gate.isOpen());
    gate.open();
    EXPECT_TRUE(CoreReportGate::Pass(gate));
}

TEST(CoreReportGate, OpenToOneThreadAdmitsItsReportsAlone)
{
    CoreReportGate gate;
    gate.openToThisThread();
    EXPECT_TRUE(CoreReportGate::Pass(gate));
    bool admittedElsewhere = true;
    std::thread([&] { admittedElsewhere = static_cast<bool>(CoreReportGate::Pass(gate)); }).join();
    EXPECT_FALSE(admittedElsewhere);
    gate.open();
    std::thread([&] { admittedElsewhere = static_cast<bool>(CoreReportGate::Pass(gate)); }).join();
    EXPECT_TRUE(admittedElsewhere);
}
