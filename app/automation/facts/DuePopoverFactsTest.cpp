/*
 * Tests the When popover facts by opening real popovers from a chip in a small window and
 * comparing the facts with the widgets themselves. A due day is written, announced to the model
 * and drained before the popover opens, so that the popover starts from it. The expected days rely
 * on the fixture's today being 2024-03-04.
 */
#include "app/automation/facts/DuePopoverFacts.h"

#include "app/due/DayCell.h"
#include "app/due/DueDatePopover.h"
#include "app/due/MonthGrid.h"
#include "app/due/WhenRow.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/Popover.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// One to-do of Ann's on Monday 2024-03-04, and a chip to open its When
// popover from.
class DuePopoverFactsTest : public AppModelFixture {
public:
    // Members are initialised from top to bottom, and these need that order: the list is added
    // through the model, and the to-do is created in the list.
    std::unique_ptr<app::AppModel> model = primary();
    QString list = addList(*model, QStringLiteral("Home"));
    QString task = model->engine().tasks().createTask(list, QStringLiteral("Taxes"), {}).id;
    QWidget window;
    // The window is the chip's parent and deletes it.
    QPushButton* chip = new QPushButton(QStringLiteral("When"), &window);

    DuePopoverFactsTest()
    {
        window.resize(400, 300);
        chip->move(20, 20);
        window.show();
    }
    ~DuePopoverFactsTest() override
    {
        // A popover left open is deleted at once, before the model it was opened on is shut down.
        if (app::DueDatePopover::shown()) {
            delete app::DueDatePopover::shown().data();
        }
        drainEvents();
        blockOn(model->shutdown());
    }
    void due(const QString& day)
    {
        model->engine().tasks().updateTask(task, [&](TaskRecord& record) { record.dueDate = day; });
        // The edit goes to the engine and past the model, so the model has to be told of it.
        model->noteStoreChange();
        drainEvents();
    }
    QJsonObject facts() { return app::DuePopoverFacts::of(app::DueDatePopover::shown()); }
};

TEST_F(DuePopoverFactsTest, ClosedOrNotTheWhenPopoverItIsOnlyNotOpen)
{
    const QJsonObject closed{{"open", false}};
    EXPECT_EQ(facts(), closed);
    kit::Popover other(new QLabel(QStringLiteral("Tomorrow")));
    EXPECT_EQ(app::DuePopoverFacts::of(&other), closed) << "another popover";
    // The guarded pointer turns null if the popover is deleted, so it never dangles after the
    // close.
    QPointer<kit::Popover> popover = app::DueDatePopover::show(chip, *model, task);
    ASSERT_TRUE(popover);
    drainEvents();
    EXPECT_EQ(facts().value("open"), QJsonValue(true));
    popover->close();
    drainEvents();
    EXPECT_EQ(facts(), closed) << "closed";
}

TEST_F(DuePopoverFactsTest, TheShownMonthsDueAndTodayDaysAreListedEachWhereItBelongs)
{
    struct Case {
        const char* name;
        QString due;
        QStringList dueDays;
    };
    const std::vector<Case> cases{
        {"due today", "2024-03-04", {"2024-03-04"}},
        {"due later this month", "2024-03-09", {"2024-03-09"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        due(c.due);
        kit::Popover* popover = app::DueDatePopover::show(chip, *model, task);
        ASSERT_TRUE(popover);
        drainEvents();
        // The content is cast to its own class, so that sizes, repeat and reminder can be compared
        // with what the widgets say.
        const auto& content = *qobject_cast<app::DueDatePopover*>(popover->content());
        const QJsonObject open = facts();
        // The keys come sorted from QJsonObject, and this is the whole set: a new fact needs its
        // key here.
        EXPECT_EQ(open.keys(), (QStringList{"days", "due_days", "height", "open", "remind", "repeat", "shortcuts",
                                   "today_days", "width"}));
        EXPECT_EQ(open.value("due_days"), QJsonValue(QJsonArray::fromStringList(c.dueDays)));
        EXPECT_EQ(open.value("today_days"), QJsonValue(QJsonArray{"2024-03-04"}));
        // The visible cells are counted a second time from the grid, apart from the facts.
        int shownDays = 0;
        for (const app::DayCell* day : content.month()->days()) {
            shownDays += day->isHidden() ? 0 : 1;
        }
        EXPECT_EQ(open.value("days"), QJsonValue(shownDays));
        // Only a lower bound, so the grid may show days of the neighbouring months as well.
        EXPECT_GE(shownDays, 31) << "every day of March";
        EXPECT_EQ(open.value("width"), QJsonValue(double(content.QWidget::width())));
        EXPECT_EQ(open.value("height"), QJsonValue(double(content.height())));
        EXPECT_EQ(open.value("repeat"), QJsonValue(content.repeatValue()));
        EXPECT_EQ(open.value("remind"), QJsonValue(content.remindRow()->value()));
        // Both cases have a due day, and the array is expected to be there but empty.
        EXPECT_EQ(open.value("shortcuts"), QJsonValue(QJsonArray()));
        // Closed and drained within the loop, so that the next case opens a popover for its own
        // due day.
        popover->close();
        drainEvents();
    }
}

} // namespace
} // namespace tf::testing
