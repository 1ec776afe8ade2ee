#pragma once

// The one fixture a driver's benchmarks share: made on first use, and let
// go by the driver before the application object ends.

#include <memory>

namespace tf::bench {

template <typename T>
class Held {
public:
    static T& get()
    {
        if (!slot()) {
            slot() = std::make_unique<T>();
        }
        return *slot();
    }

    static void release() { slot().reset(); }

private:
    static std::unique_ptr<T>& slot()
    {
        static std::unique_ptr<T> held;
        return held;
    }
};

} // namespace tf::bench
