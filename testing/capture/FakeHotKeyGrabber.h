#pragma once

// Test code only: a desktop whose chord grabs the test holds, refusing
// those another program is said to hold, with every grab and release kept
// in order.

#include "app/capture/HotKeyGrabber.h"

#include <QStringList>

namespace tf::testing {

class FakeHotKeyGrabber : public app::HotKeyGrabber {
public:
    QList<QKeySequence> heldElsewhere;
    QList<QKeySequence> grabbed;
    QStringList log;

    bool grab(const QKeySequence& chord) override
    {
        if (heldElsewhere.contains(chord) || grabbed.contains(chord)) {
            log << QStringLiteral("refused ") + chord.toString();
            return false;
        }
        grabbed << chord;
        log << QStringLiteral("grab ") + chord.toString();
        return true;
    }
    void ungrab(const QKeySequence& chord) override
    {
        grabbed.removeAll(chord);
        log << QStringLiteral("ungrab ") + chord.toString();
    }
    // What the desktop reports for a chord it gave us; nothing otherwise.
    void press(const QKeySequence& chord, quint32 time)
    {
        if (grabbed.contains(chord))
            emit pressed(chord, time);
    }
    void release(const QKeySequence& chord)
    {
        if (grabbed.contains(chord))
            emit released(chord);
    }
};

} // namespace tf::testing
