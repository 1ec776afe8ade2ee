#pragma once

// Test code only: a read apart (Store::readApart) held open on a thread of
// its own until release(), so that reads apart asked for meanwhile wait
// behind it.

#include "core/store/Store.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tf::testing {

class HeldApartRead {
public:
    explicit HeldApartRead(const Store& store)
        : thread_([this, &store] {
              store.readApart([this](sql::Handle&) {
                  std::unique_lock guard(lock_);
                  holding_ = true;
                  turn_.notify_all();
                  turn_.wait(guard, [this] { return released_; });
              });
          })
    {
        std::unique_lock guard(lock_);
        turn_.wait(guard, [this] { return holding_; });
    }
    ~HeldApartRead() { release(); }

    HeldApartRead(const HeldApartRead&) = delete;
    HeldApartRead& operator=(const HeldApartRead&) = delete;

    void release()
    {
        {
            std::lock_guard guard(lock_);
            released_ = true;
        }
        turn_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    std::mutex lock_;
    std::condition_variable turn_;
    bool holding_ = false;
    bool released_ = false;
    std::thread thread_;
};

} // namespace tf::testing
