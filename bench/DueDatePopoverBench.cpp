// The When popover against a plain Qt calendar in a popup: from the chip's
// click to the painted popover (made, laid out and drawn once), and a redraw
// after a store change, drawn. Opening must stay within 100 ms and a redraw
// within a 16 ms frame.
//
//   build/release/bench/DueDatePopoverBench
#include "bench/Held.h"
#include "bench/OfflineModel.h"
#include "RatioReporter.h"

#include "app/due/DueDatePopover.h"
#include "app/shell/AppModel.h"
#include "core/net/NetworkWatcher.h"
#include "core/sync/ReminderEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

using namespace tf;

// Members are destroyed in reverse order, so the window and the model are gone before the
// temporary folder is. `chip` has to follow `window`, its parent, which also deletes it.
struct Session {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> model;
    QString task;
    QWidget window;
    QPushButton* chip = new QPushButton(QStringLiteral("Tomorrow"), &window);

    Session()
    {
        model = bench::offlineModel(dir);
        const QString list = model->engine().tasks().createList(QStringLiteral("Bench")).id;
        task = model->engine().tasks().createTask(list, QStringLiteral("Taxes"), {}).id;
        // The plain calendar selects this same day, three days ahead, so both sides show a like
        // month: on 30 January 2023 it is "2023-02-02".
        const QString due = QDate::currentDate().addDays(3).toString(Qt::ISODate);
        model->engine().tasks().updateTask(task, [&](TaskRecord& record) { record.dueDate = due; });
        model->engine().reminders().setRelativeReminder(task, -1, QStringLiteral("09:00"), QStringLiteral("UTC"));
        window.resize(400, 300);
        window.show();
        // Handles the events of the window's first showing here, so that they don't fall into the
        // first timed opening.
        bench::settleEvents();
    }

};

Session& session()
{
    return bench::Held<Session>::get();
}

// Draws at twice the view's size and makes a new image only when that size changes: a view of 268
// by 260 gets 536 by 520 pixels, which later passes reuse.
void draw(QWidget& view, QImage& image)
{
    if (image.size() != view.size() * 2) {
        image = QImage(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        // Without the ratio the view would be painted at single size into the top left quarter of
        // the image.
        image.setDevicePixelRatio(2);
    }
    // A reused image still holds the last pass's pixels.
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

void WhenPopoverOpen(benchmark::State& state)
{
    Session& s = session();
    QImage image;
    for (auto _ : state) {
        QPointer<kit::Popover> popover = app::DueDatePopover::show(s.chip, *s.model, s.task);
        bench::settleEvents();
        draw(*popover, image);
        // Closing and the events it leaves are kept out of the time, and are handled before the
        // next opening starts.
        state.PauseTiming();
        popover->close();
        bench::settleEvents();
        state.ResumeTiming();
    }
}

void PlainCalendarPopupOpen(benchmark::State& state)
{
    Session& s = session();
    QImage image;
    for (auto _ : state) {
        auto* popup = new QWidget(nullptr, Qt::Popup);
        // Closing is what frees the popup, so nothing may use the pointer once those events have
        // run.
        popup->setAttribute(Qt::WA_DeleteOnClose);
        auto* column = new QVBoxLayout(popup);
        column->addWidget(new QPushButton(QStringLiteral("Clear All"), popup));
        auto* calendar = new QCalendarWidget(popup);
        calendar->setSelectedDate(QDate::currentDate().addDays(3));
        column->addWidget(calendar);
        column->addWidget(new QPushButton(QStringLiteral("Remind Me"), popup));
        column->addWidget(new QPushButton(QStringLiteral("Repeat"), popup));
        // Puts the popup's top left corner at the chip's bottom left one.
        popup->move(s.chip->mapToGlobal(QPoint(0, s.chip->height())));
        popup->show();
        bench::settleEvents();
        draw(*popup, image);
        state.PauseTiming();
        popup->close();
        bench::settleEvents();
        state.ResumeTiming();
    }
}

void WhenPopoverRedraw(benchmark::State& state)
{
    Session& s = session();
    // One popover stays open through all passes, so its making and first layout are not timed.
    // Calling `redraw()` directly leaves the cost of a store write out as well.
    app::DueDatePopover popover(*s.model, s.task);
    popover.show();
    bench::settleEvents();
    QImage image;
    for (auto _ : state) {
        popover.redraw();
        draw(popover, image);
    }
}

void PlainCalendarRedraw(benchmark::State& state)
{
    QCalendarWidget calendar;
    calendar.resize(268, 260);
    calendar.show();
    bench::settleEvents();
    QImage image;
    // Alternates between 0 and 1, so the selected day goes +3, +4, +3 and each pass has a real
    // change to draw; selecting the same day again would change nothing. Near a month's end the
    // two days can lie in different months, and then the shown page changes too.
    int turn = 0;
    for (auto _ : state) {
        calendar.setSelectedDate(QDate::currentDate().addDays(3 + turn));
        turn = 1 - turn;
        draw(calendar, image);
    }
}

BENCHMARK(WhenPopoverOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCalendarPopupOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(WhenPopoverRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCalendarRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // Must come before the QApplication, whose constructor picks the platform plugin. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // BENCHMARK registers each function under its own name, so renaming one means changing its
    // string here too.
    tf::bench::RatioReporter reporter("When popover against a plain Qt calendar popup",
        {{"chip click to painted popover", "WhenPopoverOpen", "PlainCalendarPopupOpen"},
            {"redraw after a store change, drawn", "WhenPopoverRedraw", "PlainCalendarRedraw"}});
    const int result = tf::bench::runWithRatios(argc, argv, reporter);
    // The session owns widgets, which must go while `application` still exists.
    bench::Held<Session>::release();
    return result;
}
