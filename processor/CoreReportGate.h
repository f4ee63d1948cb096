// The door through which the core's reports (parameter changes and gestures) reach the processor's
// listeners. A core may report from any of its threads at any moment, also while a listener
// attaches or detaches and while the host uninitialises or releases the instance: closing the
// gate turns later reports away and waits until those already inside have left, so none of them
// meets a listener list being changed or a parameter being deleted. Passing costs a few atomic
// operations; it never locks and never allocates.
#pragma once

#include "ThreadSlots.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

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
        explicit operator bool() const noexcept { return heldHere != nullptr; }

    private:
        CoreReportGate& gate;
        int* heldHere = nullptr; // the passes this thread holds in the gate; null when turned away
    };

    void open() noexcept;
    // Admits the reports made on this thread only; others are turned away as by a closed gate.
    // For the time the owner of the listeners builds what they reach, on this thread.
    void openToThisThread() noexcept;
    // Turns new reports away and waits for the reports other threads are making to end; reports
    // this thread is making (closing from inside one) are not waited for.
    void close() noexcept;
    // As close(), but waits at most `limit`: true when no report of another thread is inside any
    // more. A report may be held up for good: inside a host call that waits for the very thread
    // that closes (a host that serves automation on its main thread).
    bool closeWithin(std::chrono::milliseconds limit) noexcept;
    // No report is inside (asked from a thread that makes none).
    bool drained() const noexcept { return inside.load() == 0; }
    bool isOpen() const noexcept { return mode.load() == openToAll; }

    // Threads that may report at once; a further thread's reports are turned away meanwhile.
    static constexpr std::size_t kThreads = 16;

private:
    enum Mode : int
    {
        closed,
        openToAll,
        openToOwner,
    };
    std::atomic<int> mode{closed};
    std::atomic<std::uintptr_t> owner{0};
    std::atomic<int> inside{0};
    // Per thread, the passes it holds (kept out of thread-local storage, which would allocate on
    // the render thread's first report).
    ThreadSlots<int, kThreads> passes;
};
