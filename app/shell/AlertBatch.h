#pragma once

#include <exception>
#include <functional>

namespace tf::app {

// Failures of several actions started together (the lines of one paste, the
// files of one add) shown as one alert: the first failure's, once the last
// holder lets the batch go. Main thread only.
class AlertBatch {
public:
    using Show = std::function<void(const std::exception_ptr&)>;

    explicit AlertBatch(Show show) : show_(std::move(show)) {}
    ~AlertBatch();
    AlertBatch(const AlertBatch&) = delete;
    AlertBatch& operator=(const AlertBatch&) = delete;

    // Keeps the first failure; later ones were logged and are not shown.
    void fail(const std::exception_ptr& error);
    int failures() const { return failures_; }

private:
    Show show_;
    std::exception_ptr first_;
    int failures_ = 0;
};

} // namespace tf::app
