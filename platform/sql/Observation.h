#pragma once

#include "platform/sql/ChangedRows.h"

#include <functional>
#include <memory>
#include <mutex>

namespace tf::sql {

namespace detail {

// One registered observer. The database keeps it until it is cancelled; the
// lock makes cancel() wait for a call in progress, so once cancel() returns
// the handler is never called again (a handler may cancel itself).
class ObserverEntry {
public:
    explicit ObserverEntry(std::function<void(const ChangedRows&)> handler) : handler_(std::move(handler)) {}
    // Calls the handler unless cancelled; false when cancelled.
    bool call(const ChangedRows& rows);
    void cancel();
    bool isActive();

private:
    std::recursive_mutex lock_;
    bool active_ = true;
    std::function<void(const ChangedRows&)> handler_;
};

} // namespace detail

// The token of one observation (Database::observe). Cancelling it, or
// destroying it, stops the calls. It may outlive the database.
class Observation {
public:
    Observation() = default;
    explicit Observation(std::shared_ptr<detail::ObserverEntry> entry) : entry_(std::move(entry)) {}
    Observation(Observation&&) noexcept = default;
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation();

    void cancel();
    bool isActive() const;

private:
    std::shared_ptr<detail::ObserverEntry> entry_;
};

} // namespace tf::sql
