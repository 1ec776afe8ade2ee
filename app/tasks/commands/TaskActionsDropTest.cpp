/*
 * Checks the parsing and the routing of drops. The two static parsers are called directly with
 * tables of input, while dropItems gets hand-filled QMimeData and the results are read back from
 * the model's store. Its answer comes before the rows do, so the tests wait for the store to reach
 * the expected state and then compare. The shown list decides where items go, which is why the
 * fixture shows one before each test body runs.
 */
#include "app/tasks/commands/TaskActions.h"

#include "app/capture/AddToInbox.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/Store.h"
#include "testing/app/TaskActionsFixture.h"
#include "testing/store/TableRows.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;
using app::Selection;
using app::TaskActions;

namespace {

class TaskDrop : public TaskActionsFixture {
protected:
    QString groceries = list(QStringLiteral("Groceries"));
    // Gives the drop on a smart list, which holds no rows of its own, a place to store them.
    QString inbox = addInbox(*model);

    // The member initialisers have run by now, so the list exists when it is shown.
    TaskDrop() { show(Selection::list(groceries)); }

    // The QFile closes as it leaves scope, so the bytes are written out before the caller uses the
    // path.
    QString file(const QString& name)
    {
        QFile made(root.filePath(name));
        made.open(QIODevice::WriteOnly);
        made.write("bytes");
        return made.fileName();
    }
    // Sorted, so comparisons don't depend on the store's order; duplicates stay, so two equal
    // titles count as two rows.
    QStringList titles(const QString& listID) const
    {
        QStringList out;
        for (const TaskRecord& t : model->store().tasks(listID)) {
            out.append(t.title);
        }
        out.sort();
        return out;
    }
    // True while a drop's links are still being imported or described, as the folder is deleted
    // last.
    bool dropFoldersLeft() const
    {
        return !QDir(app::captureFolders()).entryList({QStringLiteral("tf-drop-*")}, QDir::Dirs).isEmpty();
    }
};

TEST(TaskDropLines, DroppedTextKeepsItsNonBlankLinesUpToTheCap)
{
    struct Case {
        const char* name;
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {"blank and white lines", QStringLiteral("  Milk \n\n \t \r\nBread\u2028Eggs"), {"Milk", "Bread", "Eggs"}},
        {"marks stay as typed", QStringLiteral("- [ ] Milk"), {"- [ ] Milk"}},
        {"nothing", QStringLiteral("\n \n"), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskActions::droppedLines(c.text), c.lines) << c.name;
    }
    QStringList many;
    for (int i = 0; i < 250; ++i) {
        many.append(QStringLiteral("line %1").arg(i));
        many.append(QStringLiteral("   "));
    }
    const QStringList kept = TaskActions::droppedLines(many.join(QLatin1Char('\n')));
    // Must stop the test on failure, since back() needs a list that is not empty.
    ASSERT_EQ(kept.size(), TaskActions::pasteLineLimit);
    EXPECT_EQ(kept.back(), QStringLiteral("line 199"));
}

// The cases vary the slashes, the brackets and the percent encoding, and all must reduce to one
// id.
TEST(TaskDropLines, AMailAddressNamesItsMessage)
{
    struct Case {
        const char* address;
        const char* id;
    };
    const Case cases[] = {
        {"message://%3Cabc@example.com%3E", "abc@example.com"},
        {"message://<abc@example.com>", "abc@example.com"},
        {"message:%3Cabc@example.com%3E", "abc@example.com"},
        {"message:abc@example.com", "abc@example.com"},
        {"message://abc%40example.com", "abc@example.com"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskActions::mailMessageID(QString::fromUtf8(c.address)), QString::fromUtf8(c.id)) << c.address;
    }
}

TEST_F(TaskDrop, TextBecomesToDosAndFilesWinOverText)
{
    QMimeData text;
    text.setText(QStringLiteral("Milk\n\n  Bread  \n"));
    EXPECT_TRUE(actions().dropItems(text));
    EXPECT_TRUE(QTest::qWaitFor([&] { return titles(groceries).size() == 2; }, 20000));
    EXPECT_EQ(titles(groceries), (QStringList{"Bread", "Milk"}));

    QDir(root.path()).mkdir(QStringLiteral("folder"));
    QMimeData both;
    // Both addresses are local, so the whole drop goes to addFiles, which leaves out the folder
    // and takes the file.
    both.setUrls({QUrl::fromLocalFile(file(QStringLiteral("Plan.txt"))), QUrl::fromLocalFile(root.filePath(QStringLiteral("folder")))});
    both.setText(QStringLiteral("Should not be added"));
    EXPECT_TRUE(actions().dropItems(both));
    drainEvents();
    EXPECT_EQ(titles(groceries), (QStringList{"Bread", "Milk", "Plan.txt"})) << "the folder is skipped, the text ignored";

    // Three refusals, each at a different place: addFiles finds nothing to add, the data has
    // neither addresses nor text, and the text holds no line worth keeping.
    QMimeData folderOnly;
    folderOnly.setUrls({QUrl::fromLocalFile(root.filePath(QStringLiteral("folder")))});
    EXPECT_FALSE(actions().dropItems(folderOnly));
    QMimeData foreign;
    foreign.setData(QStringLiteral("image/png"), "x");
    EXPECT_FALSE(actions().dropItems(foreign));
    QMimeData blank;
    blank.setText(QStringLiteral(" \n "));
    EXPECT_FALSE(actions().dropItems(blank));
}

// The lines of one drop are one action: in a list one write that the
// window redraws once, the lines in the order adding them one after another
// gives (each new one at the top), and at the first line that fails one
// alert, the lines before it kept and nothing of it or after it stored.
TEST_F(TaskDrop, DroppedLinesAreOneActionThatStopsAtTheFirstFailure)
{
    struct Case {
        const char* name;
        Selection shown;
        // The list whose rows are checked, which differs from the shown one for a smart list.
        QString into;
        std::optional<QString> failing;
        // Titles from top to bottom. Each line goes above the one before, so Milk, Bread, Eggs
        // reads Eggs, Bread, Milk.
        QStringList order;
        bool starred;
        std::size_t alerts;
    };
    // Each case has a list of its own, so row counts start at zero and the rows of one case cannot
    // satisfy another.
    const QString pantry = list(QStringLiteral("Pantry"));
    const QString cellar = list(QStringLiteral("Cellar"));
    const Case cases[] = {
        {"a list", Selection::list(pantry), pantry, std::nullopt, {"Eggs", "Bread", "Milk"}, false, 0},
        {"a smart list, into the inbox", Selection::smart(SmartList::Starred), inbox, std::nullopt,
            {"Eggs", "Bread", "Milk"}, true, 0},
        // Last: the failing writes stay.
        {"a write failing midway", Selection::list(cellar), cellar, QStringLiteral("Bread"), {"Milk"}, false, 1},
    };
    prompter.answer(QStringLiteral("OK"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.shown);
        // With the insert of "Bread" failing, Milk is already stored and Eggs is not tried, which
        // leaves one row and one alert.
        if (c.failing) {
            failWritesWhere(model->store(), QStringLiteral("INSERT"), QStringLiteral("tasks"), QStringLiteral("title"),
                *c.failing, QStringLiteral("disk full"));
        }
        // Alerts add up over the cases, so each case compares the growth from here.
        const std::size_t alertsBefore = prompter.asked().size();
        int changes = 0;
        // Declared after the counter and so destroyed before it, which ends the connection while
        // the counter still exists. Each case thus counts its own signals.
        QObject counting;
        QObject::connect(model.get(), &app::AppModel::storeDidChange, &counting, [&changes] { ++changes; });
        QMimeData text;
        text.setText(QStringLiteral("Milk\nBread\nEggs"));
        EXPECT_TRUE(actions().dropItems(text));
        // The rows are written beside the event loop; the action has ended
        // once the window heard of them (or of the failure).
        EXPECT_TRUE(runUntil([&] {
            // Rows alone are not enough to go by: they can be readable before the window has heard
            // of them.
            return model->store().tasks(c.into).size() == static_cast<std::size_t>(c.order.size())
                && prompter.asked().size() - alertsBefore == c.alerts && changes > 0;
        }));
        // Lets a surplus redraw or alert arrive, so that the exact counts below would catch it.
        drainEvents();

        QStringList order;
        for (const TaskRecord& t : model->store().sortedTasks(c.into)) {
            order.append(t.title);
            // Items dropped on the Starred list are stored in the inbox but must carry the star,
            // or they would not appear where they were dropped.
            EXPECT_EQ(t.starred, c.starred) << t.title.toStdString();
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(prompter.asked().size() - alertsBefore, c.alerts);
        // A list stores the lines in one write, one redraw; the inbox takes
        // them in slices of the window's time, one redraw each.
        if (!c.failing && c.into != inbox) {
            EXPECT_EQ(changes, 1) << "one redraw for the whole drop";
        }
    }
}

TEST_F(TaskDrop, MailMessagesComeInAsEmailItems)
{
    // The first as the desktop hands it over: an address Qt cannot parse,
    // with its text beside it.
    const std::function<void(QMimeData&)> drops[] = {
        [](QMimeData& m) {
            m.setUrls({QUrl(QStringLiteral("message://%3Cabc@example.com%3E"))});
            m.setText(QStringLiteral("message://%3Cabc@example.com%3E"));
        },
        [](QMimeData& m) { m.setUrls({QUrl(QStringLiteral("message:%3Cdef@example.com%3E"))}); },
    };
    // Waits for one more row each time, so a message taken from both its address and its text
    // would show up in the final titles.
    for (const auto& fill : drops) {
        const qsizetype before = titles(groceries).size();
        QMimeData data;
        fill(data);
        EXPECT_TRUE(actions().dropItems(data));
        EXPECT_TRUE(QTest::qWaitFor([&] { return titles(groceries).size() == before + 1; }, 20000));
    }
    EXPECT_EQ(titles(groceries), (QStringList{"Email", "Email"}));
    QStringList addresses;
    for (const TaskRecord& task : model->store().tasks(groceries)) {
        for (const LinkRecord& link : model->store().links(task.id)) {
            addresses.append(link.url);
        }
    }
    // Both come out in one form, though the second was dropped without slashes: mailMessageID
    // reduces each to its bare id and the link is built anew from that.
    addresses.sort();
    EXPECT_EQ(addresses, (QStringList{"message://%3Cabc@example.com%3E", "message://%3Cdef@example.com%3E"}));
}

TEST_F(TaskDrop, WebLinksAreImportedWithTheirTextWhenItDiffersAndTheFolderGoes)
{
    struct Case {
        const char* name;
        QString text;
        QString title;
    };
    const QString address = QStringLiteral("http://127.0.0.1:9/page");
    const Case cases[] = {
        {"text that is the address", address, QStringLiteral("127.0.0.1/page")},
        {"a title beside it", QStringLiteral("Our page"), QStringLiteral("Our page")},
    };
    for (const Case& c : cases) {
        const QStringList before = titles(groceries);
        QMimeData data;
        // The ftp address is sorted into no group, so the web link beside it decides the drop and
        // the ftp one is left out.
        data.setUrls({QUrl(address), QUrl(QStringLiteral("ftp://127.0.0.1/x"))});
        data.setText(c.text);
        EXPECT_TRUE(actions().dropItems(data)) << c.name;
        // Waits for the folder as well as the row, because the row is stored first and the folder
        // goes after the link has been described.
        EXPECT_TRUE(QTest::qWaitFor([&] { return titles(groceries).size() == before.size() + 1 && !dropFoldersLeft(); }, 20000))
            << c.name;
        EXPECT_TRUE(titles(groceries).contains(c.title)) << c.name << ": " << titles(groceries).join(", ").toStdString();
    }
    // One row from each of the two cases; an imported ftp address would have added more.
    EXPECT_EQ(titles(groceries).size(), 2) << "the ftp address is no web link";
}

} // namespace
