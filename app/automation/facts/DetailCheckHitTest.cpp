/*
 * Tests the probe that tells what lies on top of the detail pane's check box: "checkbox" when
 * nothing covers it, a description with class and frame when another widget does, and the empty
 * text when the caller says that not exactly one to-do is selected.
 */
#include "app/automation/facts/LayoutProbes.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class DetailCheckHitTest : public ScriptStepsFixture {
protected:
    void selectRows(int count)
    {
        QStringList ids;
        for (int row = 0; row < count; ++row) {
            ids << rowID(row);
        }
        model->setSelectedTaskIDs(ids);
        drainEvents();
        // Moving the fixture's clock lets timed work come due, and the second drain runs it before
        // the probe.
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
    // One to-do is still selected here; the flag alone empties the answer.
    EXPECT_EQ(hit(false), QString()) << "not exactly one selected";

    QWidget* content = window->window()->centralWidget();
    auto* cover = new QWidget(content);
    // The centre goes through global coordinates into those of the cover's parent. Moved back by 5
    // and 4, a cover of 10 by 8 lies around that point.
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

} // namespace
} // namespace tf::testing
