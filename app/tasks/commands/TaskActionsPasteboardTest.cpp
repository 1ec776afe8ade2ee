/*
 * Runs the commands that copy, paste, open and add things against a small list and checks what
 * reaches the pasteboard, the store, the signals and the sounds. Each test starts from two open
 * to-dos, picks a selection or a shown list, sends a selector as a menu would and reads the
 * outcome back. Changes made directly through the engine are followed by a call to changed()
 * before the next command. Several tests run a table of cases on one store, so later cases there
 * see what earlier ones left behind.
 */
#include "app/tasks/commands/TaskActions.h"

#include "core/model/records/RecordTypes.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/TaskActionsFixture.h"
#include "testing/store/TableRows.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;
using app::Selection;
using app::TaskActions;

namespace {

// Holds one list with Milk and Bread, and their IDs in that order. The selection is empty until a
// test sets it.
class TaskPasteboard : public TaskActionsFixture {
protected:
    QString groceries;
    QStringList ids;

    TaskPasteboard()
    {
        groceries = list(QStringLiteral("Groceries"));
        for (const char* title : {"Milk", "Bread"}) {
            ids.append(task(groceries, QString::fromLatin1(title)));
        }
        show(Selection::list(groceries));
    }

    // The titles of a list's to-dos in their order, completed ones marked.
    QStringList titles(const QString& listID) const
    {
        QStringList out;
        for (const TaskRecord& t : model->store().tasks(listID)) {
            // The marks let one comparison cover more than the title: a completed, dated to-do
            // reads "Eggs (done) (dated)". A plain title in an expectation therefore also says
            // that the to-do is open and has no date.
            out.append(t.title + (t.completed ? QStringLiteral(" (done)") : QString()) + (t.dueDate ? QStringLiteral(" (dated)") : QString()));
        }
        return out;
    }
    // Writes a small real file, since addFiles turns away paths that do not exist or cannot be
    // read. The file is closed when the function returns, so its bytes are on disk before anyone
    // uses the path.
    QString file(const QString& name)
    {
        QFile made(root.filePath(name));
        made.open(QIODevice::WriteOnly);
        made.write("bytes");
        return made.fileName();
    }
};

TEST_F(TaskPasteboard, CopyWritesAChecklistAsPlainTextOnly)
{
    // One of the two is completed so that both kinds of checkbox appear in the text.
    model->engine().tasks().completeTask(ids[1], true);
    changed();
    select(ids);
    run(QStringLiteral("copy:"));
    EXPECT_EQ(pasteboardText(), QStringLiteral("- [ ] Milk\n- [x] Bread"));
    EXPECT_EQ(app::ProgramPasteboard::shared().types(), QStringList{"text/plain"});

    // A failed read leaves what was there.
    app::ProgramPasteboard::shared().setText(QStringLiteral("kept"));
    // Building the checklist also reads the subtasks, so breaking that table makes the copy fail
    // after the pasteboard was given a text worth keeping.
    model->store().write([](sql::Handle& h) { breakTable(h, QStringLiteral("subtasks")); });
    run(QStringLiteral("copy:"));
    EXPECT_EQ(pasteboardText(), QStringLiteral("kept"));
}

// The cases build on each other and must stay in order: the list grows from two to eight to-dos,
// stays at eight after the blanks and ends at nine. The smart list's case adds to the inbox and
// leaves the other list alone.
TEST_F(TaskPasteboard, PastedLinesBecomeOpenToDosInOrder)
{
    // New to-dos go to the bottom here; the next test pastes onto the top.
    const QString inbox = addInbox(*model);
    struct Case {
        const char* what;
        Selection shown;
        QString text;
        QString listID;
        QStringList added;
    };
    const Case cases[] = {
        {"mixed breaks into a list", Selection::list(groceries),
            QStringLiteral("Eggs\n\nJam\r\n- [ ] Tea\r- [x] Coffee\u2028\u2610 Rice\u000BSalt\u2029\u000C  \n"), groceries,
            {"Milk", "Bread", "Eggs", "Jam", "Tea", "Coffee", "Rice", "Salt"}},
        {"into a smart list: the inbox", Selection::smart(SmartList::All), QStringLiteral("Soap\nTowels"), inbox,
            {"Soap", "Towels"}},
        {"only blanks", Selection::list(groceries), QStringLiteral(" \n\t\r\n"), groceries,
            {"Milk", "Bread", "Eggs", "Jam", "Tea", "Coffee", "Rice", "Salt"}},
        {"dates stay in the title", Selection::list(groceries), QStringLiteral("Call Bob tomorrow"), groceries,
            {"Milk", "Bread", "Eggs", "Jam", "Tea", "Coffee", "Rice", "Salt", "Call Bob tomorrow"}},
    };
    // Set explicitly, because without it the pasted lines would go on top, as the next test relies
    // on.
    putSetting(*model, QStringLiteral("new_todo_position"), QStringLiteral("bottom"));
    for (const Case& c : cases) {
        show(c.shown);
        app::ProgramPasteboard::shared().setText(c.text);
        run(QStringLiteral("paste:"));
        // Coffee was pasted as checked and the last text names a day, yet neither carries a mark
        // here: pasted lines come in open and undated.
        EXPECT_EQ(titles(c.listID), c.added) << c.what;
    }
    EXPECT_TRUE(prompter.asked().empty());
}

// No position is set here, so new to-dos go on top. The lines are added from the last to the
// first, which is what makes them read One, Two, Three above Milk and Bread.
TEST_F(TaskPasteboard, APasteOntoTheTopKeepsItsOrder)
{
    app::ProgramPasteboard::shared().setText(QStringLiteral("One\nTwo\nThree"));
    run(QStringLiteral("paste:"));
    EXPECT_EQ(titles(groceries), (QStringList{"One", "Two", "Three", "Milk", "Bread"}));
}

// Checks the limit on the parsing function alone and the single alert on the real command, so that
// the second part can do with 30 lines.
TEST_F(TaskPasteboard, APasteStopsAt200LinesAndAlertsOnce)
{
    QStringList lines;
    for (int i = 0; i < 250; ++i) {
        lines.append(QStringLiteral("Line %1").arg(i));
    }
    const QStringList titles = TaskActions::pastedTitles(lines.join(QStringLiteral("\n")));
    ASSERT_EQ(titles.size(), TaskActions::pasteLineLimit);
    EXPECT_EQ(titles.back(), QStringLiteral("Line 199"));

    failInserts(model->store(), QStringLiteral("tasks"), QStringLiteral("disk full"));
    // The answer is laid ready before the paste, because the alert is asked while the command
    // runs.
    prompter.answer(QStringLiteral("OK"));
    app::ProgramPasteboard::shared().setText(lines.mid(0, 30).join(QStringLiteral("\n")));
    run(QStringLiteral("paste:"));
    // All 30 inserts fail, yet one question is asked, since the failures share a batch.
    EXPECT_EQ(prompter.asked().size(), 1u) << "one alert for the whole paste";
    // The member function is called through this, as the local variable of the same name hides it.
    EXPECT_EQ(this->titles(groceries), (QStringList{"Milk", "Bread"}));
}

// The completed Eggs are missing from the text, while the date and the star of Milk are written
// out. A smart list has no text of its own, so the second copy leaves the pasteboard alone.
TEST_F(TaskPasteboard, ListTextIsCopiedOnlyForAList)
{
    model->engine().tasks().updateTask(ids[0], [](TaskRecord& t) {
        t.dueDate = QStringLiteral("2024-03-08");
        t.starred = true;
    });
    const QString done = task(groceries, QStringLiteral("Eggs"));
    model->engine().tasks().completeTask(done, true);
    changed();
    run(QStringLiteral("copyListAsText:"));
    EXPECT_EQ(pasteboardText(), QStringLiteral("Groceries\n\u2610 Milk (due 2024-03-08) \u2605\n\u2610 Bread"));

    app::ProgramPasteboard::shared().setText(QStringLiteral("kept"));
    show(Selection::smart(SmartList::Today));
    run(QStringLiteral("copyListAsText:"));
    EXPECT_EQ(pasteboardText(), QStringLiteral("kept"));
}

// Each case names the selection, the value the item carries and the effects expected. Effects that
// should not happen are listed as zero or empty, so a command that does too much fails as well.
TEST_F(TaskPasteboard, TheSelectionsOtherCommands)
{
    QSignalSpy searches(model.get(), &app::AppModel::searchFor);
    QSignalSpy edits(model.get(), &app::AppModel::editTaskTitle);
    std::vector<QString> histories;
    actions().setHistoryOpener([&](const TaskRecord& t) { histories.push_back(t.title); });
    // Bread alone gets a file, which is why Space beeps on Milk and not on Bread.
    model->engine().details().attachFile(ids[1], file(QStringLiteral("scan.pdf")), QStringLiteral("application/pdf"),
        model->engine().newID());
    changed();

    struct Case {
        const char* what;
        QStringList selected;
        QString selector;
        QVariant value;
        QStringList sounds;
        int searches;
        int edits;
        std::vector<QString> histories;
    };
    const Case cases[] = {
        {"Space without files beeps", {ids[0]}, "quickLookSelection:", {}, {"beep"}, 0, 0, {}},
        {"Space with files previews", {ids[1]}, "quickLookSelection:", {}, {}, 0, 0, {}},
        {"Space with two does nothing", ids, "quickLookSelection:", {}, {}, 0, 0, {}},
        {"a tag", {}, "searchTag:", QStringLiteral("milk"), {}, 1, 0, {}},
        {"no tag", {}, "searchTag:", {}, {}, 0, 0, {}},
        {"edit one title", {ids[0]}, "editTitle:", {}, {}, 0, 1, {}},
        {"edit two titles", ids, "editTitle:", {}, {}, 0, 0, {}},
        {"history of one", {ids[1]}, "showTaskHistory:", {}, {}, 0, 0, {"Bread"}},
        {"history of two", ids, "showTaskHistory:", {}, {}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // All four records are emptied in each round, so the counts belong to one case.
        sounds.clear();
        searches.clear();
        edits.clear();
        histories.clear();
        select(c.selected);
        // The item is a temporary that lives to the end of this statement, long enough for the
        // command to read its value.
        run(c.selector, mainItem(QString(), c.selector, c.value).get());
        EXPECT_EQ(sounds.played(), std::vector<QString>(c.sounds.begin(), c.sounds.end())) << c.what;
        EXPECT_EQ(searches.count(), c.searches) << c.what;
        EXPECT_EQ(edits.count(), c.edits) << c.what;
        EXPECT_EQ(histories, c.histories) << c.what;
    }
    // The table counts the searches but does not look at their text; this run checks that the sign
    // is put before the tag.
    searches.clear();
    run(QStringLiteral("searchTag:"), mainItem(QString(), QStringLiteral("searchTag:"), QStringLiteral("milk")).get());
    EXPECT_EQ(searches.front().at(0).toString(), QStringLiteral("#milk"));

    select({});
    run(QStringLiteral("selectAll:"));
    // Nothing was selected before, so both IDs must come from the command, in the order of the
    // rows.
    EXPECT_EQ(model->selectedTaskIDs(), ids);
}

// The same files are added in two places: in a list they become items of the kind file, and from a
// smart list a to-do in the inbox holding the file.
TEST_F(TaskPasteboard, AddedFilesBecomeItemsOrToDosHoldingThem)
{
    const QString inbox = addInbox(*model);
    QDir(root.path()).mkdir(QStringLiteral("folder"));
    // One file with a known ending, a folder that must be left out, and a file whose ending is
    // unknown and gets the type for plain bytes.
    const QList<QUrl> urls{QUrl::fromLocalFile(file(QStringLiteral("Report.pdf"))),
        QUrl::fromLocalFile(root.filePath(QStringLiteral("folder"))),
        QUrl::fromLocalFile(file(QStringLiteral("notes.qqunknown")))};
    // Writes title, kind and type of every attached file on one line, as in "Report.pdf file
    // application/pdf". To-dos without files, such as Milk and Bread, do not show up.
    const auto filesOf = [&](const QString& listID) {
        QStringList out;
        for (const TaskRecord& t : model->store().tasks(listID)) {
            for (const FileRecord& f : model->store().files(t.id)) {
                out.append(t.title + QStringLiteral(" ") + TaskRecord::rawValue(t.kind()) + QStringLiteral(" ") + f.contentType);
            }
        }
        return out;
    };

    QWidget* asked = nullptr;
    // Takes the place of the file dialog and answers at once, remembering the window it was given.
    actions().setFileChooser([&](QWidget* on, std::function<void(const QList<QUrl>&)> chosen) {
        asked = on;
        chosen(urls);
    });
    run(QStringLiteral("pickFilesToAdd:"));
    EXPECT_EQ(asked, pane->window());
    EXPECT_EQ(filesOf(groceries),
        (QStringList{"Report.pdf file application/pdf", "notes.qqunknown file application/octet-stream"}))
        << "the folder is left out";

    show(Selection::smart(SmartList::All));
    EXPECT_TRUE(actions().addFiles({urls[0]}));
    drainEvents();
    // The to-do is called "Report", without the ending, whereas the item in the list kept the full
    // file name.
    EXPECT_EQ(filesOf(inbox), QStringList{"Report todo application/pdf"});

    // With no usable file left the answer is false, the same as for no URLs at all.
    EXPECT_FALSE(actions().addFiles({urls[1]})) << "folders alone";
    EXPECT_FALSE(actions().addFiles({}));

    QList<QUrl> many;
    for (int i = 0; i < 60; ++i) {
        many.append(QUrl::fromLocalFile(file(QStringLiteral("f%1.txt").arg(i))));
    }
    show(Selection::list(groceries));
    EXPECT_TRUE(actions().addFiles(many));
    drainEvents();
    // The two files from the first part are still in the list. Of the 60 offered now just the
    // limit is added, while the call still returns true.
    EXPECT_EQ(filesOf(groceries).size(), 2 + TaskActions::fileLimit);
}

} // namespace
