#pragma once

// Test code only: the vertical scroll bars a view can show (not the one of a
// scroll area that keeps its own off), each painted tall with its slider
// part way down while every thread of Qt's global pool is held, and how many
// of them waited for it.

#include "testing/desktop/HeldGlobalPool.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QScrollBar>
#include <QWidget>

namespace tf::testing {

struct ScrollBarWaits {
    int bars = 0;
    int waited = 0;
};

inline bool keptOff(const QScrollBar& bar)
{
    for (const QWidget* up = bar.parentWidget(); up; up = up->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up); area && area->verticalScrollBar() == &bar) {
            return area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
        }
    }
    return false;
}

inline ScrollBarWaits scrollBarWaits(QWidget& view, qreal ratio)
{
    ScrollBarWaits waits;
    for (QScrollBar* bar : view.findChildren<QScrollBar*>()) {
        if (bar->orientation() != Qt::Vertical || keptOff(*bar)) {
            continue;
        }
        ++waits.bars;
        bar->setRange(0, 2000);
        bar->setPageStep(400);
        bar->setValue(700);
        bar->resize(bar->sizeHint().width(), 400);
        QImage image(bar->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        HeldGlobalPool held;
        bar->render(&image);
        waits.waited += held.release() > 0 ? 1 : 0;
    }
    return waits;
}

} // namespace tf::testing
