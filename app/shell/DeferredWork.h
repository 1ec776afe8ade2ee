#pragma once

#include "app/shell/DeferredItem.h"
#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace tf::app {

// The count of interface work that has started and not yet finished: items
// scheduled with run() and the tracked tasks of panes (page saves, the
// agents' reload, the sharing sheet's calls). The automation mode takes a
// count of 0 as one sign of a window at rest and waits for deferredDidFinish.
// Main thread only.
class DeferredWork : public QObject {
    Q_OBJECT

public:
    explicit DeferredWork(Clock& clock, QObject* parent = nullptr);

    // The program's one counter, on the system clock.
    static DeferredWork& shared();
    // Saves under way that quitting waits for: a page's last edits.
    static DeferredWork& unsaved();

    // Never below 0.
    int pending() const { return pending_; }

    // Tracked work starts; its end calls finish().
    void begin();
    // The completion step: the count drops by one; where that reaches 0 (or
    // would go below it) it is 0 and deferredDidFinish is emitted, also when
    // it was 0 already.
    void finish();

    // Counts the item at once and, `seconds` later (on the event loop, never
    // at once), performs it unless cancelled, then runs the completion step
    // whether or not it ran.
    void run(std::shared_ptr<DeferredItem> item, double seconds);

signals:
    void deferredDidFinish();

private:
    QCoro::Task<void> runLater(std::shared_ptr<DeferredItem> item, Clock::Duration delay);

    Clock& clock_;
    int pending_ = 0;
};

// The shared counter's operations under the names the panes use.
int pendingDeferredWork();
void runDeferred(std::shared_ptr<DeferredItem> item, double after);

} // namespace tf::app
