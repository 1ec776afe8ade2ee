/*
 * Feeds small calendar texts through the reader and the import conversion together and compares
 * the resulting JSON byte by byte. The helpers wrap a few to-do lines into a whole calendar, so
 * that a case states only what matters to it. A fixed clock decides which alarms are still to
 * come. The last test covers the reader alone, with files on disk.
 */
#include "app/capture/GenericImport.h"
#include "app/capture/ReminderFiles.h"

#include "app/shell/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::app {
namespace {

// Noon UTC on 17 December 2026: the alarms of January 2026 in the cases are past, those of 20
// December still ahead.
const QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
const GenericImport::Now clock = [] { return now; };

// The default header names the calendar "Errands"; an empty one leaves the calendar without a
// name, so the title falls back to the one given to the reader.
QByteArray calendar(const QByteArray& body, const QByteArray& header = "X-WR-CALNAME:Errands\r\n")
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + header + body + "END:VCALENDAR\r\n";
}

QByteArray todo(const QByteArray& lines)
{
    return "BEGIN:VTODO\r\nUID:1\r\n" + lines + "END:VTODO\r\n";
}

// A text the reader refuses fails the test here, but the conversion still runs on whatever was
// read.
JSONValue converted(const QByteArray& text)
{
    ReminderFiles files;
    EXPECT_TRUE(ReminderFiles::readCalendar(text, QStringLiteral("0"), QStringLiteral("file"), files));
    return GenericImport::genericImportLists(files.lists, files.reminders, clock);
}

// Only for lines that make a single to-do; it takes the first task of the first list and would not
// notice others.
JSONValue onlyTask(const QByteArray& lines)
{
    const JSONValue lists = converted(calendar(todo(lines)));
    return lists.arrayValue()->at(0)[QStringLiteral("tasks")]->arrayValue()->at(0);
}

// The keys are expected in alphabetical order. As whole strings are compared, a key that should
// have been left out fails a case just as a wrong value does.
TEST(GenericImport, EachReminderBecomesTheToDoTheServerReads)
{
    struct Case {
        const char* name;
        QByteArray lines;
        const char* expected;
    };
    // Several cases check what is dropped: the time of a due date, alarms relative to it, a second
    // repeat rule and frequencies the form has no word for. The Auckland case would show another
    // day if 23:30 there were turned into UTC and cut to a date, or read in a zone further east. A
    // damaged line costs only itself, not its to-do.
    const std::vector<Case> cases = {
        {"no summary", "", R"({"completed":false,"starred":false,"title":""})"},
        {"priority 1 is starred", "SUMMARY:Call\r\nPRIORITY:1\r\n",
         R"({"completed":false,"starred":true,"title":"Call"})"},
        {"medium, low and none are not", "SUMMARY:Call\r\nPRIORITY:5\r\n",
         R"({"completed":false,"starred":false,"title":"Call"})"},
        {"low", "SUMMARY:Call\r\nPRIORITY:9\r\n", R"({"completed":false,"starred":false,"title":"Call"})"},
        {"completed", "SUMMARY:Done\r\nSTATUS:COMPLETED\r\n", R"({"completed":true,"starred":false,"title":"Done"})"},
        {"notes and address", "SUMMARY:A\r\nDESCRIPTION:Bring it\r\nURL:https://x.example/p\r\n",
         R"({"completed":false,"note":"Bring it\n\nhttps://x.example/p","starred":false,"title":"A"})"},
        {"address alone", "SUMMARY:A\r\nURL:https://x.example/p\r\n",
         R"({"completed":false,"note":"https://x.example/p","starred":false,"title":"A"})"},
        {"empty notes", "SUMMARY:A\r\nDESCRIPTION:\r\n", R"({"completed":false,"starred":false,"title":"A"})"},
        {"a day", "SUMMARY:A\r\nDUE;VALUE=DATE:20300102\r\n",
         R"({"completed":false,"due_date":"2030-01-02","starred":false,"title":"A"})"},
        {"a time of day is dropped, in no other zone", "SUMMARY:A\r\nDUE;TZID=Pacific/Auckland:20300102T233000\r\n",
         R"({"completed":false,"due_date":"2030-01-02","starred":false,"title":"A"})"},
        {"a date without its day", "SUMMARY:A\r\nDUE;VALUE=DATE:203001\r\n",
         R"({"completed":false,"starred":false,"title":"A"})"},
        {"the future alarm of a past and a future one",
         "SUMMARY:A\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20260101T090000Z\r\nEND:VALARM\r\n"
         "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20261220T090000Z\r\nEND:VALARM\r\n",
         R"({"completed":false,"remind_at":"2026-12-20T09:00:00Z","starred":false,"title":"A"})"},
        {"relative alarms are skipped",
         "SUMMARY:A\r\nDUE:20301220T090000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n",
         R"({"completed":false,"due_date":"2030-12-20","starred":false,"title":"A"})"},
        {"every 3 months, a second rule ignored", "SUMMARY:A\r\nRRULE:FREQ=MONTHLY;INTERVAL=3\r\nRRULE:FREQ=DAILY\r\n",
         R"({"completed":false,"recurrence_interval":3,"recurrence_type":"month","starred":false,"title":"A"})"},
        {"weekly without interval", "SUMMARY:A\r\nRRULE:FREQ=WEEKLY\r\n",
         R"({"completed":false,"recurrence_interval":1,"recurrence_type":"week","starred":false,"title":"A"})"},
        {"an hourly repeat is none of ours", "SUMMARY:A\r\nRRULE:FREQ=HOURLY;INTERVAL=2\r\n",
         R"({"completed":false,"starred":false,"title":"A"})"},
        {"an unknown frequency", "SUMMARY:A\r\nRRULE:FREQ=FORTNIGHTLY\r\n",
         R"({"completed":false,"starred":false,"title":"A"})"},
        {"a damaged line is left out", "SUMMARY:A\r\nPRIORITY:high\r\nthis is no line\r\n",
         R"({"completed":false,"starred":false,"title":"A"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(onlyTask(c.lines).serialize(), QByteArray(c.expected)) << c.name;
    }
}

TEST(GenericImport, ListsKeepTheirOrderEmptyOnesIncluded)
{
    ReminderFiles files;
    // Both calls add to the same `files`, under the ids "0" and "1". The first calendar has a
    // name, so the title "first" must not appear.
    ASSERT_TRUE(ReminderFiles::readCalendar(calendar(todo("SUMMARY:One\r\n") + todo("SUMMARY:Two\r\n")),
                                            QStringLiteral("0"), QStringLiteral("first"), files));
    ASSERT_TRUE(ReminderFiles::readCalendar(calendar({}, {}), QStringLiteral("1"), QStringLiteral("Empty"), files));
    // Has no list id, so it matches neither list.
    Reminder nowhere;
    nowhere.title = QStringLiteral("Nowhere");
    files.reminders.push_back(nowhere);
    EXPECT_EQ(GenericImport::genericImportLists(files.lists, files.reminders, clock).serialize(),
              QByteArray(R"([{"tasks":[{"completed":false,"starred":false,"title":"One"},)"
                         R"({"completed":false,"starred":false,"title":"Two"}],"title":"Errands"},)"
                         R"({"tasks":[],"title":"Empty"}])"))
        << "a file without a calendar name is titled by its own; a reminder without a list is left out";
    // The output is driven by the lists: without any, the three reminders still in `files` yield
    // an empty array.
    EXPECT_EQ(GenericImport::genericImportLists({}, files.reminders, clock).serialize(), QByteArray("[]"));
}

TEST(GenericImport, TheSampleIsOneListOfThree)
{
    // The alarm is set three days after the fixed clock, hence noon on 20 December. The three
    // tasks show the optional fields both present and absent.
    EXPECT_EQ(GenericImport::addSampleReminders(QStringLiteral("Samples"), clock).serialize(),
              QByteArray(R"([{"tasks":[{"completed":false,"due_date":"2030-01-02","note":"Bring the forms",)"
                         R"("remind_at":"2026-12-20T12:00:00Z","starred":true,"title":"Dentist appointment"},)"
                         R"({"completed":false,"recurrence_interval":2,"recurrence_type":"week","starred":false,)"
                         R"("title":"Water the plants"},{"completed":true,"starred":false,"title":"Old errand"}],)"
                         R"("title":"Samples"}])"));
}

TEST(ReminderFiles, AFileThatHoldsNoCalendarIsRefusedWhole)
{
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("good.ics"));
    const QString bad = folder.filePath(QStringLiteral("notes.ics"));
    // Each QFile closes at the end of its round, so the text is on disk before the reader opens
    // it.
    for (const auto& [path, text] : {std::pair{good, calendar(todo("SUMMARY:A\r\n"))},
                                     std::pair{bad, QByteArray("just some notes\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Shows that the good file reads on its own, so a refusal below can only come from the file
    // next to it.
    EXPECT_EQ(ReminderFiles::read({good}).lists.size(), 1u);
    // One file has no calendar in it, the other does not exist. Either must make the whole read
    // throw, even with the good file listed first.
    for (const QString& refused : {bad, folder.filePath(QStringLiteral("missing.ics"))}) {
        try {
            ReminderFiles::read({good, refused});
            // Reached only when nothing was thrown.
            ADD_FAILURE() << refused.toStdString();
        } catch (const AppError& error) {
            // The message has to name the file at fault, as several can be read at once.
            EXPECT_TRUE(error.message().contains(QFileInfo(refused).fileName()));
        }
    }
}

} // namespace
} // namespace tf::app
