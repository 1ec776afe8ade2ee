#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tf::app {

// Whether the pointer is over a control, by the rule the themed controls
// share: it enters only while the control's window is the active one (or,
// for the `application` scope, while the program is active); leaving, the
// window or program going inactive, and the control moving to another
// window all end it. `changed` hears each real change. While not tracking,
// the control never counts as hovered.
class HoverTracker : public QObject {
    Q_OBJECT

public:
    enum class Scope { activeWindow, application };

    HoverTracker(QWidget* control, Scope scope, std::function<void(bool hovering)> changed);

    bool hovering() const { return hovering_; }

    // On by default; turning it off ends a hover without telling.
    void setTracking(bool tracking);
    bool tracking() const { return tracking_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool active() const;
    void set(bool hovering);

    QPointer<QWidget> control_;
    Scope scope_;
    std::function<void(bool)> changed_;
    bool hovering_ = false;
    bool tracking_ = true;
};

} // namespace tf::app
