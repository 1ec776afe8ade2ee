#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tf::app {

// The program's windows in the order they first showed: Qt's own list of
// top-level widgets has no stable order, and the dump must not change from
// one run to the next. Windows already up when it starts follow in Qt's
// order. Main thread only.
class WindowRegistry : public QObject {
public:
    static WindowRegistry& shared();

    // Starts watching; a second call does nothing.
    void start();
    // The windows that still exist, oldest first.
    QList<QWidget*> windows();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add(QWidget* window);

    bool started_ = false;
    QList<QPointer<QWidget>> windows_;
};

} // namespace tf::app
