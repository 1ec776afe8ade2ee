#pragma once

#include <QKeySequence>
#include <QObject>

namespace tf::app {

// Takes a key chord for the whole desktop, whichever program is in front,
// and tells when it goes down and up. Behind an interface so tests give
// their own and desktops without such grabs give none.
class HotKeyGrabber : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // False when the desktop refuses, for instance because another program
    // holds the chord.
    virtual bool grab(const QKeySequence& chord) = 0;
    virtual void ungrab(const QKeySequence& chord) = 0;

signals:
    // `time` is the desktop's time of the key event, which lets a window
    // take the keyboard from the program in front.
    void pressed(const QKeySequence& chord, quint32 time);
    void released(const QKeySequence& chord);
};

} // namespace tf::app
