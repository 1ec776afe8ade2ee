// The built program driven by the When popover's steps, the detail pane's
// pictures and measures and "openDetail", against the stand-in server of
// the test: what the report, the dump and the server then hold. Review
// pictures of the popover go to gallery/automation in the build folder.
#include "testing/app/Gallery.h"
#include "testing/app/SnapshotRunFixture.h"

#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Groceries holds Tea, due on a day of June 2031: its popover opens on
// that month, whatever today is.
class DueStepsRun : public SnapshotRun {
protected:
    // Made anew for each test's fixture, and used both to create Tea and to find it on the server
    // afterwards.
    QString tea = st::newId();

    void seedTea(bool dark = false)
    {
        // Comes before the post, since Tea goes into the Groceries list of the seeded account.
        seed(dark);
        st::SyncTestClient erin(harness, email);
        JSONValue::Object body = *st::SyncTestClient::taskBody(tea, groceries, QStringLiteral("Tea")).objectValue();
        body[QStringLiteral("due_date")] = QStringLiteral("2031-06-10");
        ASSERT_EQ(erin.post(QStringLiteral("/tasks"), JSONValue(std::move(body))).status, 200);
    }

    QJsonObject runOnTea(const QString& facts, const QString& script, QMap<QString, QString> more = {})
    {
        // The four fixed settings are inserted over whatever `more` brings, so a caller cannot
        // change them by passing the same keys; only the place of the picture is left to the
        // caller.
        more.insert(QStringLiteral("TF_SNAPSHOT_REPORT"), facts);
        more.insert(QStringLiteral("TF_SNAPSHOT_SELECT"), QStringLiteral("Groceries"));
        more.insert(QStringLiteral("TF_SNAPSHOT_TASK"), QStringLiteral("Tea"));
        more.insert(QStringLiteral("TF_SNAPSHOT_ACTIONS"), script);
        if (!more.contains(QStringLiteral("TF_SNAPSHOT"))) {
            more.insert(QStringLiteral("TF_SNAPSHOT"), path(QStringLiteral("run.png")));
        }
        // QProcess kills a program that is still running when it is destroyed, so the early return
        // below leaves none behind.
        const std::unique_ptr<QProcess> program = start(more);
        if (!ended(*program)) {
            // The fatal macros of gtest need a function returning void. The empty object returned
            // here tells the caller instead, which is why the tests check for it before reading
            // any value.
            ADD_FAILURE() << "the run did not end";
            return {};
        }
        // The report is read only after the program has ended, when nothing is writing to it any
        // more.
        expectCleanEnd(*program);
        return report(facts);
    }

    JSONValue serverTea()
    {
        // Asks with a client of its own, so the answer is what reached the server and not what the
        // program believes.
        st::SyncTestClient erin(harness, email);
        const JSONValue::Array objects = st::items(erin.getIds(QStringLiteral("/tasks"), {tea}).body, "objects");
        // Without an object the result is a null value; front() of an empty array would be
        // undefined.
        return objects.empty() ? JSONValue() : objects.front();
    }
    // The When popover's own picture after a pick and a reminder, in the
    // review gallery.
    QImage pictureAfterPick(bool dark, const QString& name)
    {
        seedTea(dark);
        const QString shot = Gallery(QStringLiteral("automation")).path(name);
        // A picture left by an earlier run must not pass for the one this run takes.
        QFile::remove(shot);
        const QJsonObject out = runOnTea(path(QStringLiteral("report.json")),
            QStringLiteral("openDue;pickDueDay:2031-06-18;whenEditor:remind;whenRemindDay:-1"),
            {{QStringLiteral("TF_SNAPSHOT"), shot}, {QStringLiteral("TF_SNAPSHOT_WINDOW"), QStringLiteral("due")}});
        EXPECT_FALSE(out.isEmpty());
        EXPECT_EQ(st::textAt(serverTea(), "due_date"), QStringLiteral("2031-06-18"));
        const QImage picture(shot);
        // An image that could not be loaded has width 0 and meets this too, so the callers check
        // isNull() themselves.
        EXPECT_LT(picture.width(), 600) << "the popover, not the main window";
        return picture;
    }

    // The user's reminders of Tea on the server.
    JSONValue::Array serverReminders()
    {
        // The request covers all of the user's reminders; those of other tasks are dropped here by
        // their task id.
        st::SyncTestClient erin(harness, email);
        JSONValue::Array out;
        for (const JSONValue& r : st::items(erin.get(QStringLiteral("/reminders")).body, "objects")) {
            if (st::textAt(r, "task_id") == tea) {
                out.push_back(r);
            }
        }
        return out;
    }
};

TEST_F(DueStepsRun, TheDueDayRepeatAndReminderPickedReachTheServer)
{
    seedTea();
    const QString facts = path(QStringLiteral("report.json"));
    // The second pick finds no cell in June and changes nothing. The time holds a colon of its
    // own, and so does the repeat, so only the first colon after the step's name parts the two.
    // The last step asks for day 9, which must not take effect: the offset read back below is
    // still -1.
    QJsonObject out = runOnTea(facts,
        QStringLiteral("openDue;pickDueDay:2031-06-20;pickDueDay:2031-07-01;whenEditor:remind;whenRemindDay:-1;"
                       "whenRemindTime:10:30;whenRepeat:week:2;whenRemindDay:9"));
    ASSERT_FALSE(out.isEmpty());
    EXPECT_TRUE(out.value("unhandled_steps").toArray().isEmpty());
    EXPECT_TRUE(out.value("unsettled_steps").toArray().isEmpty());

    const JSONValue task = serverTea();
    EXPECT_EQ(st::textAt(task, "due_date"), QStringLiteral("2031-06-20")) << "July's day is not June's grid";
    EXPECT_EQ(st::textAt(task, "recurrence_type"), QStringLiteral("week"));
    EXPECT_EQ(st::at(task, "recurrence_interval"), JSONValue(2));
    JSONValue::Array reminders = serverReminders();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(st::textAt(reminders.front(), "mode"), QStringLiteral("relative"));
    EXPECT_EQ(st::at(reminders.front(), "day_offset"), JSONValue(-1));
    EXPECT_EQ(st::textAt(reminders.front(), "local_time"), QStringLiteral("10:30"));

    // The next run picks the reminder's day on its calendar: a fixed time.
    out = runOnTea(facts, QStringLiteral("openDue;whenReminderCalendar:2031-06-05"));
    ASSERT_FALSE(out.isEmpty());
    reminders = serverReminders();
    // Still one reminder: the day picked on the calendar changes the one from the first run and
    // does not add a second.
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_NE(st::textAt(reminders.front(), "mode"), QStringLiteral("relative"));
    // The day is the one picked, while 10:30 is the time set in the first run. What follows the
    // minutes is not compared.
    EXPECT_TRUE(st::textAt(reminders.front(), "remind_at").startsWith(QStringLiteral("2031-06-05T10:30")))
        << st::textAt(reminders.front(), "remind_at").toStdString();
}

TEST_F(DueStepsRun, ClearAllLeavesNoDueDayRepeatOrReminderOnTheServer)
{
    seedTea();
    // The first whenClearAll runs before any popover is up and has nothing to act on. The last one
    // has a due day, a repeat and a reminder to remove.
    const QJsonObject out = runOnTea(path(QStringLiteral("report.json")),
        QStringLiteral("whenClearAll;openDue;whenRepeat:day:1;whenEditor:remind;wait:500;whenClearAll"));
    ASSERT_FALSE(out.isEmpty());
    const JSONValue task = serverTea();
    // Tea was posted with a due day, so a null here means that it was taken away.
    EXPECT_EQ(st::at(task, "due_date"), JSONValue());
    EXPECT_EQ(st::at(task, "recurrence_type"), JSONValue());
    EXPECT_TRUE(serverReminders().empty());
}

TEST_F(DueStepsRun, ThePopoverAfterAPickIsPicturedInTheLightLook)
{
    const QImage picture = pictureAfterPick(false, QStringLiteral("when-after-pick-light"));
    ASSERT_FALSE(picture.isNull());
    // One pixel at the centre decides, on a scale from 0 for black to 1 for white.
    EXPECT_GT(picture.pixelColor(picture.width() / 2, picture.height() / 2).lightnessF(), 0.6);
}

TEST_F(DueStepsRun, ThePopoverAfterAPickIsPicturedInTheDarkLook)
{
    const QImage picture = pictureAfterPick(true, QStringLiteral("when-after-pick-dark"));
    ASSERT_FALSE(picture.isNull());
    // The limits 0.6 and 0.4 leave a gap, so no picture can pass as both light and dark.
    EXPECT_LT(picture.pixelColor(picture.width() / 2, picture.height() / 2).lightnessF(), 0.4);
}

TEST_F(DueStepsRun, TheReminderCalendarLeftOpenIsTheRunsPicture)
{
    seedTea();
    const QString shot = Gallery(QStringLiteral("automation")).path(QStringLiteral("when-reminder-calendar"));
    QFile::remove(shot);
    // July's day is not on June's calendar, so the calendar stays up.
    const QJsonObject out = runOnTea(path(QStringLiteral("report.json")),
        QStringLiteral("openDue;whenEditor:remind;whenReminderCalendar:2031-07-30"),
        {{QStringLiteral("TF_SNAPSHOT"), shot}, {QStringLiteral("TF_SNAPSHOT_WINDOW"), QStringLiteral("dueCalendar")}});
    ASSERT_FALSE(out.isEmpty());
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    // Height tells the two popovers apart here; the null check above is needed because an image
    // that failed to load has height 0.
    EXPECT_LT(picture.height(), 330) << "the month alone, not the whole When popover";
    const JSONValue::Array reminders = serverReminders();
    // The one reminder comes from whenEditor:remind. It would no longer be relative if the
    // calendar had taken a day.
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(st::textAt(reminders.front(), "mode"), QStringLiteral("relative")) << "no day was picked";
}

TEST_F(DueStepsRun, OpenDetailOpensOneWindowAndThePaneIsPicturedAndMeasured)
{
    seedTea();
    const QString facts = path(QStringLiteral("report.json"));
    const QString dump = path(QStringLiteral("dump.txt"));
    const Gallery gallery(QStringLiteral("automation"));
    const QString pane = gallery.path(QStringLiteral("detail-shot"));
    const QString header = gallery.path(QStringLiteral("title-shot"));
    // Both pictures are removed first, so that the ones loaded below were written by this run.
    QFile::remove(pane);
    QFile::remove(header);
    // Filling both places in one arg() call keeps a percent sign in the first path from being
    // taken for a marker. Opening Tea twice must give one window.
    const QJsonObject out = runOnTea(facts,
        QStringLiteral("titleInk;widths;detailShot:%1;titleShot:%2;openDetail:Tea;openDetail:Tea;openDetail:Nobody")
            .arg(pane, header),
        {{QStringLiteral("TF_SNAPSHOT_DUMP"), dump}});
    ASSERT_FALSE(out.isEmpty());

    QFile text(dump);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(text.readAll()).split(QLatin1Char('\n'));
    // The pattern is tied to the start of the line, so only lines for a window titled Tea count,
    // not other mentions of the name.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^window \"Tea\""))).size(), 1)
        << "the second step brings the same window to the front";

    const QJsonArray ink = out.value("title_ink").toArray();
    // One entry, as the script runs titleInk once; the same goes for widths below.
    ASSERT_EQ(ink.size(), 1);
    const QJsonObject title = ink.at(0).toObject();
    EXPECT_GT(title.value("left").toDouble(), 0) << "the title is drawn in dark ink";
    EXPECT_EQ(title.value("lines").toArray().size(), 1);
    const QJsonArray widths = out.value("widths").toArray();
    ASSERT_EQ(widths.size(), 1);
    // QJsonObject gives its keys sorted, so the expected names are in alphabetical order.
    EXPECT_EQ(widths.at(0).toObject().keys(), (QStringList{"card", "document", "right", "visible"}));

    const QImage headerPicture(header);
    ASSERT_FALSE(headerPicture.isNull());
    // Pictures have two pixels for each unit measured: a header 60.5 high gives 121, and int()
    // cuts off any fraction left.
    EXPECT_EQ(headerPicture.height(), int(2 * title.value("header").toDouble()));
    const QImage panePicture(pane);
    ASSERT_FALSE(panePicture.isNull());
    // A lower bound only, since the pane may be wider than the card in it.
    EXPECT_GE(panePicture.width(), int(2 * widths.at(0).toObject().value("card").toDouble()));
}

} // namespace
} // namespace tf::testing
