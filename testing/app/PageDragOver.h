#pragma once

// Test code only: a drag over one of a page's views as the desktop
// delivers it: entered, moved over a point, then released there.

#include "app/page/PageTextView.h"
#include "testing/app/AppModelFixture.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTextCursor>

namespace tf::testing {

struct DragOver {
    static constexpr Qt::DropActions anyAction = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    app::PageTextView& view;

    QPoint at(int index) const
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(index);
        return view.cursorRect(cursor).center();
    }

    // The action the view offers, or IgnoreAction when it refuses.
    Qt::DropAction offer(const QMimeData& data, QPoint point) const
    {
        QDragEnterEvent enter(point, anyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(point, anyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view.viewport(), &move);
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }

    // Whether the view took the drop, after the drag came over the point.
    bool drop(const QMimeData& data, QPoint point) const
    {
        offer(data, point);
        QDropEvent release(QPointF(point), anyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view.viewport(), &release);
        drainEvents();
        return release.isAccepted();
    }
};

} // namespace tf::testing
