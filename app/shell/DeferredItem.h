#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace tf::app {

// A delayed action that its caller keeps, so that it can cancel it before it
// runs. It holds its owner weakly and does nothing once the owner is gone.
class DeferredItem {
public:
    // Without an owner the work runs unless cancelled.
    explicit DeferredItem(std::function<void()> work, QObject* owner = nullptr);

    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    // Runs the work unless the item was cancelled or its owner is gone.
    void perform();

private:
    std::function<void()> work_;
    QPointer<QObject> owner_;
    bool owned_;
    bool cancelled_ = false;
};

} // namespace tf::app
