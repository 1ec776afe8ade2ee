// The When popover's texts on their widgets: the heading whole wherever it
// has the room, the reminder's day button showing its whole date and its
// symbol, for days this year and in others, in both looks; and the popover's
// window shape where no compositor runs. Pictures in gallery/when-fit.
#include "app/due/DueDatePopover.h"

#include "app/due/PullDown.h"
#include "core/present/When.h"
#include "core/sync/ReminderEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/Popover.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/text/ElidedLabel.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/Gallery.h"
#include "testing/app/WidgetPixels.h"
#include "testing/store/PutRecord.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace tf::testing {
namespace {

using app::DueDatePopover;

// Members are built in the order they are declared, and each needs the ones before it: the list is
// made through the model and the task is put in that list. Moving them would use a model that does
// not exist yet. The chip belongs to the window, which deletes it.
class DueDatePopoverFitTest : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    QString list = addList(*model, QStringLiteral("Home"));
    QString task = model->engine().tasks().createTask(list, QStringLiteral("Taxes"), {}).id;
    QWidget window;
    QPushButton* chip = new QPushButton(QStringLiteral("When"), &window);

    DueDatePopoverFitTest()
    {
        // Stands in for the system's notification permission. Answering allowed keeps the popover
        // from asking and from adding its note about notifications being off, which would change
        // the pictures.
        DueDatePopover::permissions() = {
            []() -> QCoro::Task<PushSetting::Permission> { co_return PushSetting::Permission::allowed; },
            [](app::AppModel&) {},
            [] { return true; },
            [](app::AppModel&) {},
        };
        window.resize(400, 300);
        chip->move(20, 20);
    }
    ~DueDatePopoverFitTest() override
    {
        // A popover left open by a failed test goes first, while the model it refers to still
        // exists. The look is set back to light because it is shared by the whole application, and
        // the model is shut down before the members are destroyed.
        if (DueDatePopover::shown()) {
            delete DueDatePopover::shown().data();
        }
        kit::ApplicationPalette::show(false);
        drainEvents();
        blockOn(model->shutdown());
    }

    // The look the popover takes from the store.
    void putLook(bool dark)
    {
        // The store is written first and the model told afterwards, so that it finds the new look
        // when it reads. Draining the events lets the change arrive before a popover is built.
        putAppearance(model->store(), account.userID, dark);
        model->noteStoreChange();
        drainEvents();
    }

    static int advance(const QWidget& widget, const QString& text)
    {
        // Rounds up, since widget widths are whole pixels: a text of 61.2 needs 62, and cutting to
        // 61 would let a label that is too narrow pass.
        return int(std::ceil(QFontMetricsF(widget.font()).horizontalAdvance(text)));
    }
};

// One row of the test below. A relative row must give both due and remindOn, because the offset is
// worked out from the two days.
struct Schedule {
    const char* name;
    std::optional<QString> due;
    // A reminder on this day at 09:00, when given.
    std::optional<QString> remindOn;
    // The reminder as days before the due day, so the day menu names them.
    bool relative = false;
};

// Runs the six schedules in both looks and saves twelve pictures. The schedules share one task, so
// each pass has to set or clear what the one before it left.
TEST_F(DueDatePopoverFitTest, TheHeadingAndTheDayButtonShowTheirWholeTexts)
{
    const Gallery gallery(QStringLiteral("when-fit"));
    // Today is Monday 2024-03-04.
    const Schedule schedules[] = {
        {"due-this-year", QStringLiteral("2024-12-11"), std::nullopt},
        {"due-next-year", QStringLiteral("2025-12-31"), std::nullopt},
        {"reminder-next-year", std::nullopt, QStringLiteral("2025-12-31")},
        {"due-and-reminder-next-year", QStringLiteral("2025-12-30"), QStringLiteral("2025-12-31")},
        {"reminder-this-year", std::nullopt, QStringLiteral("2024-09-18")},
        {"day-before-next-year", QStringLiteral("2025-06-18"), QStringLiteral("2025-06-17"), true},
    };
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        putLook(dark);
        for (const Schedule& s : schedules) {
            SCOPED_TRACE(std::string(s.name) + (dark ? " dark" : " light"));
            // Written even when the row has no due date, which clears the date of the row before.
            model->engine().tasks().updateTask(task, [&](TaskRecord& record) { record.dueDate = s.due; });
            if (s.relative) {
                // Counts from the due day to the reminder's day, so a reminder before the due day
                // is negative: 2025-06-18 to 2025-06-17 gives -1.
                const qint64 days = QDate::fromString(*s.due, Qt::ISODate).daysTo(QDate::fromString(*s.remindOn, Qt::ISODate));
                model->engine().reminders().setRelativeReminder(task, days, QStringLiteral("09:00"), zone);
            } else if (s.remindOn) {
                model->engine().reminders().setReminder(task, *s.remindOn + QStringLiteral("T08:00:00Z"), zone);
            }
            drainEvents();
            // Built after the edits have settled, so its first drawing already has this row's
            // dates.
            auto popover = std::make_unique<DueDatePopover>(*model, task);
            popover->show();
            drainEvents();

            // Whole where it has the room, else without its weekday; never cut.
            auto* heading = static_cast<kit::ElidedLabel*>(popover->heading());
            const bool reminder = s.remindOn.has_value();
            const QString whole = When::heading(s.due, QStringLiteral("2024-03-04"), reminder);
            const QString shown = heading->shownText();
            // Two texts are allowed, the whole heading or the one without a weekday. Anything else
            // means the label had to cut even the shorter one.
            EXPECT_TRUE(shown == whole || shown == When::compactHeading(s.due, QStringLiteral("2024-03-04"), reminder))
                << "the heading is cut: " << shown.toStdString();
            EXPECT_GE(heading->width(), advance(*heading, shown));
            // Stricter for a due date in 2024, where the shorter heading is not accepted. Rows
            // without a due date skip this.
            if (s.due && s.due->startsWith(QStringLiteral("2024"))) {
                EXPECT_EQ(shown, whole) << "the room is there";
            }

            QPushButton* day = popover->dayButton();
            // The button is hidden when the task has a due date and a relative reminder, and a
            // label shows the day in its place. The text is trimmed because the popover adds a
            // space after the date.
            if (s.remindOn && day->isVisible()) {
                const QString text = day->text().trimmed();
                // A date in another year must end with that year, as 2025 does here. A 2024 date
                // passes without one.
                EXPECT_TRUE(text.endsWith(s.remindOn->left(4)) || s.remindOn->left(4) == QStringLiteral("2024"))
                    << text.toStdString();
                EXPECT_TRUE(text == When::shortDate(*s.remindOn, QStringLiteral("2024-03-04"))
                    || text == When::compactDate(*s.remindOn, QStringLiteral("2024-03-04")))
                    << text.toStdString();
                // Its padding, its text and its symbol, inside the line.
                const int wanted = advance(*day, day->text()) + day->iconSize().width() + 12;
                // The 12 is the 6 pixels of padding the button's style sheet puts on each side.
                // The measured text includes its trailing space.
                EXPECT_GE(day->width(), wanted) << text.toStdString();
                const QRect inLine(day->mapTo(day->parentWidget(), QPoint(0, 0)), day->size());
                EXPECT_TRUE(day->parentWidget()->rect().contains(inLine))
                    << "the day button leaves its line: " << inLine.x() << "+" << inLine.width() << " of "
                    << day->parentWidget()->width();
            }
            if (s.relative) {
                // The label that names the reminder's day beside the day menu.
                const QLabel* value = nullptr;
                // Looks for the 17 June of the only relative row. Another relative row on a
                // different day would find no label and stop at the assertion below, so this text
                // has to change with the table.
                for (const QLabel* label : popover->remindEditor()->findChildren<QLabel*>()) {
                    if (label->isVisible() && label->text().contains(QStringLiteral("Jun 17"))) {
                        value = label;
                    }
                }
                ASSERT_NE(value, nullptr);
                EXPECT_TRUE(value->text() == When::shortDate(*s.remindOn, QStringLiteral("2024-03-04"))
                    || value->text() == When::compactDate(*s.remindOn, QStringLiteral("2024-03-04")))
                    << value->text().toStdString();
                EXPECT_GE(value->width(), advance(*value, value->text())) << "the day's label is cut";
            }
            const QString picture = QString::fromLatin1(s.name) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            EXPECT_TRUE(gallery.save(*popover, picture));
            popover.reset();
            // Rows without a reminder do not clear one themselves, so it is removed here, after
            // the popover is gone.
            model->engine().reminders().clearReminder(task);
        }
    }
}

// Without a compositor a see-through corner shows black: the popover's
// window takes the rounded card's shape instead.
TEST_F(DueDatePopoverFitTest, APopoverIsOpaqueAndRoundWhereNoCompositorRuns)
{
    kit::Popover popover(new QLabel(QStringLiteral("Tomorrow")));
    popover.showRelativeTo(chip);
    drainEvents();
    // The test takes the xcb platform as the one without a compositor. Elsewhere it expects a
    // see-through window with no mask and ends early.
    const bool composited = QGuiApplication::platformName() != QStringLiteral("xcb");
    EXPECT_EQ(popover.testAttribute(Qt::WA_TranslucentBackground), composited);
    if (composited) {
        EXPECT_TRUE(popover.mask().isEmpty());
        return;
    }
    // The mask must leave out the first and last pixel of the window but keep its centre and the
    // middle of its top edge. The last two checks catch a mask that is empty or too small.
    const QRegion shape = popover.mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "the corner is cut away";
    EXPECT_FALSE(shape.contains(QPoint(popover.width() - 1, popover.height() - 1)));
    EXPECT_TRUE(shape.contains(popover.rect().center()));
    EXPECT_TRUE(shape.contains(QPoint(popover.width() / 2, 1)));
}

} // namespace
} // namespace tf::testing
