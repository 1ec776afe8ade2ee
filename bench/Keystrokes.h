#pragma once

#include "bench/OfflineModel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QWidget>

#include <functional>

namespace tf::bench {

// A letter on even runs, a backspace on odd ones, what they set off on the
// next turns, then a drawn frame of what is on screen: the same typing for
// a page and for the plain widget beside it.
inline std::function<void(int)> keystrokes(QTextEdit& view, QWidget& screen)
{
    return [&view, &screen](int run) {
        const bool letter = run % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
            letter ? QStringLiteral("x") : QString());
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, press.text());
        QCoreApplication::sendEvent(&view, &press);
        QCoreApplication::sendEvent(&view, &release);
        settleEvents();
        (void)screen.grab();
    };
}

} // namespace tf::bench
