/*
 * Tries the layout probes on live widgets: what lies over the detail pane's check box, how far a
 * title sits below its view's top, and how far a view ends from the list pane's right edge. Plain
 * widgets with known geometry are added as covers or children, so the expected values can be
 * worked out by hand.
 */
#include "app/automation/facts/probes/LayoutProbes.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "app/settings/ActivityText.h"
#include "app/settings/ActivityViewController.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QMainWindow>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class DetailCheckHitTest : public ScriptStepsFixture {
protected:
    // Selects the first `count` rows by id. Events are drained both before and after the clock
    // moves, so work queued by either step is done when a test reads the pane.
    void selectRows(int count)
    {
        QStringList ids;
        for (int row = 0; row < count; ++row) {
            ids << rowID(row);
        }
        model->setSelectedTaskIDs(ids);
        drainEvents();
        clock.advance(std::chrono::seconds(2));
        drainEvents();
    }
    QString hit(bool oneSelected) const { return app::LayoutProbes::detailCheckHit(*window, oneSelected); }
};

TEST_F(DetailCheckHitTest, NamesWhatCoversTheCheckBoxOfTheOneSelectedToDo)
{
    selectRows(1);
    const QWidget* check = window->detail()->check();
    ASSERT_TRUE(check && check->isVisible());
    EXPECT_EQ(hit(true), QStringLiteral("checkbox"));
    EXPECT_EQ(hit(false), QString()) << "not exactly one selected";

    QWidget* content = window->window()->centralWidget();
    auto* cover = new QWidget(content);
    // Goes through global coordinates because the check box and the cover have different parents.
    // A centre of (50, 30) puts the 10 by 8 cover at (45, 26), with the centre inside it.
    const QPoint centre = content->mapFromGlobal(check->mapToGlobal(check->rect().center()));
    cover->setGeometry(QRect(centre - QPoint(5, 4), QSize(10, 8)));
    cover->show();
    cover->raise();
    EXPECT_EQ(hit(true), QStringLiteral("QWidget (hidden: false, frame ") +
                             app::LayoutProbes::frameText(QRectF(cover->geometry())) + QLatin1Char(')'));
    cover->hide();
    EXPECT_EQ(hit(true), QStringLiteral("checkbox")) << "a hidden view covers nothing";
    delete cover;
}

TEST_F(DetailCheckHitTest, TwoSelectedToDosGiveTheEmptyText)
{
    selectRows(2);
    EXPECT_EQ(hit(false), QString());
    EXPECT_EQ(model->selectedTaskIDs().size(), 2);
}

TEST_F(DetailCheckHitTest, TheTitleInsetCountsDownFromTheTopOfTheActivityView)
{
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    // Pushes the activity view 40 down in its host, so an inset measured from the window would be
    // at least 40.
    column->setContentsMargins(0, 40, 0, 0);
    auto* activity = new app::ActivityViewController(*model);
    column->addWidget(activity);
    host.resize(408, 600);
    host.show();
    drainEvents();
    EXPECT_DOUBLE_EQ(app::LayoutProbes::titleInset(*activity), double(activity->titleLabel()->y()));
    EXPECT_LT(app::LayoutProbes::titleInset(*activity), 40) << "from the view's own top, not the window's";
}

TEST_F(DetailCheckHitTest, TheGapRunsFromAViewsRightEdgeToTheListPanes)
{
    app::TaskListViewController& list = tasks();
    auto* inside = new QWidget(&list);
    inside->setGeometry(100, 10, 50, 10);
    // The right edge is at 100 + 50 = 150.
    EXPECT_DOUBLE_EQ(app::LayoutProbes::gapToListEdge(*inside, list), list.width() - 150.0);
    auto* nested = new QWidget(inside);
    nested->setGeometry(5, 0, 20, 5);
    // The nested view ends at 100 + 5 + 20 = 125 in the list's coordinates, so its parent's offset
    // has to be counted.
    EXPECT_DOUBLE_EQ(app::LayoutProbes::gapToListEdge(*nested, list), list.width() - 125.0);
    delete inside;
}

} // namespace
} // namespace tf::testing
