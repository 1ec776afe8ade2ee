/*
 * Checks the offered action for each kind of drag, then sends hand-made enter events to a view and
 * hands it drops directly. The view is never shown, because sendEvent delivers straight to it.
 */
#include "app/detail/card/DropView.h"

#include "app/page/PageDrop.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include "testing/app/DragData.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace tf::app;
using namespace tf::app::detail;

TEST(DropView, OffersLinkForToDosCopyForFilesAndAddressesAndRefusesText)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"));
    const QUrl web(QStringLiteral("https://example.com"));
    struct Case {
        std::unique_ptr<QMimeData> data;
        Qt::DropAction action;
    };
    std::vector<Case> cases;
    // Carries a to-do and a file at once, which shows that the to-do wins.
    cases.push_back({tf::testing::dragData({QStringLiteral("t1")}, {file}), Qt::LinkAction});
    cases.push_back({tf::testing::dragData({}, {file}), Qt::CopyAction});
    cases.push_back({tf::testing::dragData({}, {web}), Qt::CopyAction});
    cases.push_back({tf::testing::dragData({}, {}, QStringLiteral("text only")), Qt::IgnoreAction});
    for (const Case& c : cases) {
        EXPECT_EQ(DropView::operationFor(*c.data), c.action);
    }
}

TEST(DropView, EntryAnswersTheOfferAndADropGoesToTheHandler)
{
    DropView view;
    view.resize(100, 100);
    EXPECT_TRUE(view.acceptDrops());
    const auto tasks = tf::testing::dragData({QStringLiteral("t1")}, {});
    // The source allows both copy and link, so the link in the result is the view's own choice.
    // The event only points at the mime data, which therefore has to outlive it.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, tasks.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::LinkAction);

    const auto text = tf::testing::dragData({}, {}, QStringLiteral("words"));
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, text.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &refused);
    EXPECT_FALSE(refused.isAccepted());

    // Without a handler a drop is not taken.
    EXPECT_FALSE(view.perform(*tasks));

    int drops = 0;
    view.onDrop = [&](const QMimeData& data) {
        ++drops;
        return PageDrop::contents(data).taskIDs == QStringList{QStringLiteral("t1")};
    };
    EXPECT_TRUE(view.perform(*tasks));
    EXPECT_FALSE(view.perform(*text));
    // The handler ran for the refused text as well: perform passes on whatever it is given and
    // returns the handler's verdict.
    EXPECT_EQ(drops, 2);
}
