#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tf {

// A few threads kept for work split into parts. run() runs part 0 on the
// calling thread and the others on the kept threads, and returns once every
// part has ended, rethrowing the lowest failed part's exception. Threads
// started for every run would fault their stacks and heaps in again each
// time, which costs more than a short part. The threads are as many as the
// most parts a run had, less one.
//
// A sleeping thread can take milliseconds to wake, longer than a part takes,
// so after a run, or once roused ahead of one, the threads stay awake a
// moment for the next (2 ms), then sleep until called: at rest they use no
// CPU. A run made while another is under way, or from inside a part, runs all
// its parts on its own thread.
class PartThreads {
public:
    // While one lives, every run made on the thread that made it runs all
    // its parts there, one after another, and rousing does nothing: what a
    // split piece of work costs on one thread can be measured so.
    class OnOneThread {
    public:
        OnOneThread();
        ~OnOneThread();
        OnOneThread(const OnOneThread&) = delete;
        OnOneThread& operator=(const OnOneThread&) = delete;

    private:
        bool outer_;
    };

    PartThreads() = default;
    PartThreads(const PartThreads&) = delete;
    PartThreads& operator=(const PartThreads&) = delete;
    ~PartThreads();

    // The threads that one large read's steps share.
    static PartThreads& shared();

    void run(int parts, const std::function<void(int)>& part);
    // Wakes the threads for a run about to come.
    void rouse();

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds stayAwake{2000};
    // What the ticket holds; a larger run runs on its own thread.
    static constexpr int maxParts = 0xffff;

    void grow(std::size_t threads);
    void serve();
    // Runs parts of the current run while any is left to take.
    void takeParts();
    void keepAwake();
    bool keptAwake() const;
    // Changes calls_ and wakes every sleeping thread.
    void call();
    void waitForParts(int parts);

    std::atomic<bool> busy_{false};
    std::vector<std::thread> threads_;
    // The run's number (32 bits), its parts (16) and the next part to take (16).
    std::atomic<std::uint64_t> ticket_{0};
    std::uint32_t runs_ = 0;
    // Changes for every run, every rousing and the end; the threads sleep
    // until it does.
    std::atomic<std::uint32_t> calls_{0};
    std::mutex sleeping_;
    std::condition_variable called_;
    std::atomic<bool> ending_{false};
    std::atomic<Clock::rep> awakeUntil_{0};
    const std::function<void(int)>* part_ = nullptr;
    std::vector<std::exception_ptr> failures_;
    std::atomic<int> ended_{0};
    std::mutex waiting_;
    std::condition_variable partsEnded_;
};

} // namespace tf
