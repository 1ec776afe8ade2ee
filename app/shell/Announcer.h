#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tf::app {

// Reads sentences out to assistive technology. Qt has no announcement
// request of its own, so the sentence becomes the accessible name of the
// target (a window's live region), which screen readers read on change; every
// sentence is also kept.
class Announcer {
public:
    void setTarget(QWidget* target) { target_ = target; }
    void announce(const QString& sentence);
    const QStringList& announced() const { return announced_; }

private:
    QPointer<QWidget> target_;
    QStringList announced_;
};

} // namespace tf::app
