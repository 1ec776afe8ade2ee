#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <optional>

class QAbstractScrollArea;
class QTimer;

namespace tf::app {

class PageEditor;

// One press on a card or a subtask's box of the page view, followed from
// its press to its release: within 4 pixels of the press (in the window)
// it stays a click; farther, the drop line shows where the block would
// land, and the scroll area the page sits in scrolls while the pointer
// stays above or below it. A change of the page's text, a lost grab or
// the window going inactive cancels it: its release then does nothing.
class PageBlockDrag : public QObject {
    Q_OBJECT

public:
    // The click distance, in window pixels.
    static constexpr double clickRadius = 4;

    PageBlockDrag(PageEditor& editor, QString blockID, QPointF pressInWindow, QPointF pressInView);

    const QString& blockID() const { return blockID_; }
    // In the page view's viewport, for the click the press may end in.
    QPointF pressInView() const { return pressInView_; }
    bool isClick() const { return click_; }
    bool isCancelled() const { return cancelled_; }
    // Where the block lands: the line before which it goes.
    int dropIndex() const { return dropIndex_; }

    void moved(QPointF inWindow);
    void cancel();

private:
    void follow();
    void autoscroll();
    QAbstractScrollArea* scrollArea() const;

    PageEditor& editor_;
    QString blockID_;
    QPointF pressInWindow_;
    QPointF pressInView_;
    QPointF lastInWindow_;
    bool click_ = true;
    bool cancelled_ = false;
    int dropIndex_ = 0;
    QTimer* scrolling_;
};

} // namespace tf::app
