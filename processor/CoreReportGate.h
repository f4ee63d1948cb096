// The door through which the core's reports (parameter changes and gestures) reach the processor's
// listeners. A core may report from any of its threads at any moment, also while a listener
// attaches or detaches and while the host uninitialises or releases the instance: closing the
// gate turns later reports away and waits until those already inside have left, so none of them
// meets a listener list being changed or a parameter being deleted. Passing costs two atomic
// operations and never locks.
#pragma once

#include <atomic>

class CoreReportGate
{
public:
    // Held for one report; false when the gate turned the report away.
    class Pass
    {
    public:
        explicit Pass(CoreReportGate& gate) noexcept;
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        explicit operator bool() const noexcept { return admitted; }

    private:
        friend class CoreReportGate;
        CoreReportGate& gate;
        const Pass* outer; // this thread's pass held just before this one
        bool admitted = false;
    };

    void open() noexcept;
    // Turns new reports away and waits for the reports other threads are making to end; reports
    // this thread is making (closing from inside one) are not waited for.
    void close() noexcept;
    bool isOpen() const noexcept { return openFlag.load(); }

private:
    int passesHeldHere() const noexcept;

    std::atomic<bool> openFlag{false};
    std::atomic<int> inside{0};
};
