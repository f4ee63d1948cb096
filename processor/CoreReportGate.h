// The door through which the core's reports (parameter changes and gestures) reach the processor's
// listeners. A core may report from any of its threads at any moment, also while a listener
// attaches or detaches and while the host uninitialises or releases the instance: closing the
// gate turns later reports away and waits until those already inside have left, so none of them
// meets a listener list being changed or a parameter being deleted. Passing costs two atomic
// operations and never locks.
#pragma once

#include <atomic>
#include <thread>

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
    // Admits the reports made on this thread only; others are turned away as by a closed gate.
    // For the time the owner of the listeners builds what they reach, on this thread.
    void openToThisThread() noexcept;
    // Turns new reports away and waits for the reports other threads are making to end; reports
    // this thread is making (closing from inside one) are not waited for.
    void close() noexcept;
    bool isOpen() const noexcept { return mode.load() == openToAll; }

private:
    int passesHeldHere() const noexcept;

    enum Mode : int
    {
        closed,
        openToAll,
        openToOwner,
    };
    std::atomic<int> mode{closed};
    std::atomic<std::thread::id> owner{};
    std::atomic<int> inside{0};
};
