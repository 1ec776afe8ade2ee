// The page steps over a shown main window whose detail pane shows the page
// of "Paint the fence": a file card, two subtasks and a line of words.
#include "app/automation/RunRecords.h"
#include "app/automation/ScriptCommandNames.h"
#include "app/automation/ScriptCommands.h"
#include "app/automation/Settle.h"
#include "app/automation/SnapshotHooks.h"
#include "app/automation/SnapshotLog.h"
#include "app/automation/SnapshotMode.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/page/PageEditor.h"
#include "app/page/PageFormatBar.h"
#include "app/page/PageTextView.h"
#include "app/shell/DeferredWork.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/model/records/PageRecord.h"
#include "core/model/values/UUIDv7.h"
#include "core/pages/PageText.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/PageEdits.h"
#include "core/sync/SubtaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "platform/async/Blocking.h"
#include "testing/app/MainWindowFixture.h"

#include <QFile>
#include <QJsonObject>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace tf::testing {
namespace {

// Words repeat on purpose. "quick" occurs twice, so a search from "lazy" to "quick" has to find
// the second one, while a plain search for "quick" takes the first.
const QString fenceWords = QStringLiteral("The quick brown fox jumps over the lazy dog and the quick cat");

// Holds a real model, main window and step runner in one process, with the page of one to-do on
// show. Tests drive it in two ways: `step` runs a single command body directly, while `runSteps`
// goes through the run loop, which is what the undo tests need. Results are read from the editor's
// text, its described lines, the store, and the records and log a run leaves behind. Those
// records, the hooks and the log sink are shared beyond the fixture, so `SetUp` resets or replaces
// them and `TearDown` puts the hooks and sink back.
class PageStepsTest : public MainWindowFixture {
protected:
    // Declaration order is also lifetime order. Members are destroyed from the bottom up, so the
    // commands go before the settle they point to, and both go before the window and the model.
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> window;
    app::DeferredWork deferred{clock};
    std::unique_ptr<app::Settle> settle;
    std::unique_ptr<app::ScriptCommands> commands;
    QString list;
    QString task;
    QString milk;
    QString eggs;
    QStringList logged;
    app::SnapshotLogSink previousSink;
    QTemporaryDir files;

    void SetUp() override
    {
        zone = QString();
        automation = true;
        model = primary();
        model->syncStatusChanged(SyncStatus::idle(clock.now()));
        window = makeWindow(*model);
        list = addList(*model, QStringLiteral("Home"));
        // A second to-do in the same list, which the drop test links to the page's own.
        putTask(*model, list, QStringLiteral("Walk the dog"));
        task = putTask(*model, list, QStringLiteral("Paint the fence"));
        // `addSubtask` attaches to `task`, so the to-do has to exist first.
        milk = addSubtask(QStringLiteral("Buy milk"));
        eggs = addSubtask(QStringLiteral("Buy eggs"));
        FileRecord plan;
        plan.id = QStringLiteral("F-1");
        plan.taskID = task;
        plan.listID = list;
        plan.name = QStringLiteral("plan.pdf");
        plan.contentType = QStringLiteral("application/pdf");
        plan.byteSize = 1000;
        plan.state = QStringLiteral("ready");
        // The record goes straight into the store, so a file card can be shown without uploading
        // anything.
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, plan); });
        // The page starts empty, so the edits are those that turn no blocks into these four. The
        // block ids are fixed so tests can name a block, as the selection test does with "b-eggs".
        model->engine().pages().editPage(task,
            PageText::edits({}, {PageBlock::child(PageBlock::Kind::file, plan.id, QStringLiteral("b-file")),
                                    PageBlock::child(PageBlock::Kind::subtask, milk, QStringLiteral("b-milk")),
                                    PageBlock::child(PageBlock::Kind::subtask, eggs, QStringLiteral("b-eggs")),
                                    PageBlock::textBlock(fenceWords, std::nullopt, {}, QStringLiteral("b-words"))}));
        // As if the server had taken it all: the steps settle at once.
        const std::vector<Pending> queued = model->store().allPending();
        model->store().write([&](sql::Handle& h) {
            for (const Pending& pending : queued)
                Store::dropPending(pending.type, pending.id, h);
        });
        window->showWindow();
        window->window()->activateWindow();
        model->setSelection(app::Selection::list(list));
        model->setSelectedTaskIDs({task});
        // The selection takes effect through events. The editor doesn't have to exist until they
        // have run, and it is asserted below.
        drainEvents();

        app::Settle::Sources sources;
        sources.clock = &clock;
        sources.deferred = &deferred;
        settle = std::make_unique<app::Settle>(*model, sources);
        commands = std::make_unique<app::ScriptCommands>(
            app::ScriptCommands::Context{window.get(), model.get(), settle.get(), nullptr, &clock, {}});
        // Records are kept outside the fixture, so those of an earlier test would otherwise show
        // up in this one's lists.
        app::RunRecords::clearForTest();
        // The sink captures this fixture, so it must be taken out again before the fixture is
        // destroyed.
        previousSink = app::setSnapshotLogSink([this](const QString& line) { logged << line; });
        app::SnapshotMode::hooks().pageUndo = &app::pageUndoManager;
        ASSERT_NE(editor(), nullptr);
        // Starts each test with an empty undo history, so undoing everything a test did leaves
        // nothing to undo.
        editor()->undoManager().removeAllActions();
    }
    void TearDown() override
    {
        // Default hooks drop the page undo function, so code running after this test doesn't reach
        // for its page.
        app::SnapshotMode::hooks() = {};
        app::setSnapshotLogSink(previousSink);
    }

    QString addSubtask(const QString& title)
    {
        // The id is made from the fixture's clock. The subtask goes in at the bottom, so Buy milk
        // comes before Buy eggs.
        return model->engine()
            .subtasks()
            .addSubtask(task, title, false, Placement::bottom(), UUIDv7::generate(clock.now()))
            .id;
    }

    // Null when no to-do is selected. The helpers below use it unchecked, so they may be called
    // only while a page is shown.
    app::PageEditor* editor() const { return window->detail()->pageEditor(); }
    QString pageText() const { return editor()->storage().text(); }
    QStringList lines() const
    {
        // Each line is its kind, a colon and its text, with the tick box for subtasks, such as
        // "subtask:[ ] Buy eggs".
        const std::vector<QString> out = editor()->describeLines(editor()->textView());
        return QStringList(out.begin(), out.end());
    }
    QString selectedText() const
    {
        const kit::TextRange range = editor()->textView()->selectedRange();
        return pageText().mid(range.location, range.length);
    }
    // Qt keeps a window's focus widget even while the window isn't the active one, so this doesn't
    // depend on which window the desktop has in front.
    QWidget* focus() const { return window->window()->focusWidget(); }
    // The marks on the first "quick" of the page, by name.
    QStringList marksOnQuick() const
    {
        // The range is the five letters of "quick", at its first place in the whole page's text,
        // the card and subtask lines before it counted in.
        const int at = int(pageText().indexOf(QStringLiteral("quick")));
        const kit::AttributedText quick = editor()->storage().attributedText({at, 5});
        QStringList out;
        if (app::PageEditor::isMarkOn(PageMark::Name::bold, quick))
            out << QStringLiteral("bold");
        if (app::PageEditor::isMarkOn(PageMark::Name::italic, quick))
            out << QStringLiteral("italic");
        return out;
    }

    void step(const QString& name, const QString& argument = QString())
    {
        // Waits for the step itself, then lets the events it queued run, so a check right after
        // sees the outcome. No step loop is involved here, unlike in `runSteps`.
        blockOn(commands->runScriptCommand(name, argument));
        drainEvents();
    }
    // The steps as a run takes them, each page step one undo group.
    void runSteps(const QStringList& steps)
    {
        blockOn(app::SnapshotMode::runSteps(window.get(), *commands, *settle, steps, QStringLiteral("/tmp/x.png")));
        drainEvents();
    }
    QString aFile(const QString& name)
    {
        // The folder belongs to the fixture and is removed with it, so the path is good only
        // within the test.
        const QString path = files.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("some fenceWords");
        return path;
    }
    bool completed(const QString& id) const
    {
        // A subtask the store doesn't hold also reads as not completed.
        const auto subtask = model->store().fetch<SubtaskRecord>(id);
        return subtask && subtask->completed;
    }
};

TEST_F(PageStepsTest, TypingTakesEscapesGraphemesAndLinesAtTheEndOfThePage)
{
    struct Case {
        const char* argument;
        const char* typed;
    };
    // Each argument is what a script would contain, after C++ has read its own escapes. A
    // backslash with n becomes a line break and one with s a space. A doubled backslash stays
    // doubled, and an empty argument types nothing. The page isn't reset between rows, so each is
    // compared with the text just before it.
    const Case cases[] = {
        {"one\\ntwo", "one\ntwo"},
        {"a\\sb", "a b"},
        {"\\n", "\n"},
        {"e\xcc\x81\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", "e\xcc\x81\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"},
        {"\\\\x", "\\\\x"},
        {"", ""},
    };
    // With the focus in the list there is no caret to type at, so the first row must go to the end
    // of the page.
    window->tasks()->table()->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const QString before = pageText();
        step(QStringLiteral("pageType"), QString::fromUtf8(c.argument));
        EXPECT_EQ(pageText(), before + QString::fromUtf8(c.typed));
        EXPECT_EQ(focus(), editor()->textView()) << "the page took the focus from the list";
    }
    // The card still leads the page, so the typing didn't disturb the start.
    EXPECT_EQ(lines().front(), QStringLiteral("file:plan.pdf"));
}

TEST_F(PageStepsTest, SelectingBlocksAndWordsFindsThemByWhatAPersonReads)
{
    struct Case {
        const char* name;
        const char* argument;
        const char* selected; // null: the selection stays as it was
    };
    // Two pieces around the ellipsis select from the first to the next match of the second: "lazy"
    // to "quick" gives "lazy dog and the quick". If the end isn't found, or there are three
    // pieces, the first word alone is selected. An empty or unknown start selects nothing, and
    // case counts.
    const Case cases[] = {
        {"pageSelectWords", "quick\u2026lazy", "quick brown fox jumps over the lazy"},
        {"pageSelectWords", "quick", "quick"},
        {"pageSelectWords", "quick\u2026lazy\u2026dog", "quick"},
        {"pageSelectWords", "quick\u2026nowhere", "quick"},
        {"pageSelectWords", "lazy\u2026quick", "lazy dog and the quick"},
        {"pageSelectWords", "the\\slazy", "the lazy"},
        {"pageSelectWords", "\u2026lazy", nullptr},
        {"pageSelectWords", "nowhere", nullptr},
        {"pageSelectWords", "Quick", nullptr},
        {"pageSelect", "Buy eggs", ""},
        {"pageSelect", "Nobody", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ":" + c.argument);
        // A known empty selection at the start makes "unchanged" something that can be checked,
        // and the focus outside the page shows which steps take it.
        editor()->textView()->setSelectedRange({0, 0});
        window->tasks()->table()->setFocus();
        step(QString::fromUtf8(c.name), QString::fromUtf8(c.argument));
        if (c.selected) {
            EXPECT_EQ(selectedText(), QString::fromUtf8(c.selected));
            EXPECT_EQ(focus(), editor()->textView());
        } else {
            EXPECT_EQ(editor()->textView()->selectedRange(), (kit::TextRange{0, 0}));
        }
    }
    step(QStringLiteral("pageSelect"), QStringLiteral("Buy eggs"));
    EXPECT_EQ(editor()->selectedBlock(), std::optional<QString>(QStringLiteral("b-eggs")));
    // Of the rows that found nothing, just the block selection leaves a record; the word
    // selections stay silent.
    EXPECT_EQ(app::RunRecords::unhandledSteps(), QStringList{QStringLiteral("pageSelect:Nobody (no such block)")});
}

TEST_F(PageStepsTest, WithoutAPageEveryStepIsSilentButSelectAndPointerRecordTheirStep)
{
    // Clearing the selection takes the page away, and with it the editor, so from here on
    // `editor()` is null.
    model->setSelectedTaskIDs({});
    drainEvents();
    ASSERT_EQ(editor(), nullptr);
    for (const QString& name : app::ScriptCommandNames::names(app::ScriptCommandNames::Family::page)) {
        SCOPED_TRACE(name.toStdString());
        step(name, QStringLiteral("Buy milk|x"));
    }
    // The records follow the order in which the names were run. The argument is recorded whole,
    // bar included.
    EXPECT_EQ(app::RunRecords::unhandledSteps(),
        (QStringList{QStringLiteral("pageSelect:Buy milk|x (no such block)"), QStringLiteral("pagePointer:Buy milk|x")}));
    EXPECT_TRUE(app::RunRecords::widths().isEmpty());
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
}

TEST_F(PageStepsTest, ArrowsMoveTheCaretOnlyForTheirFourWords)
{
    struct Case {
        const char* argument;
        int by;
    };
    // Words that aren't directions, or are spelled with a capital, move nothing. The caret starts
    // inside the sentence, so left and right both have room for one character.
    const Case cases[] = {{"left", -1}, {"right", 1}, {"Up", 0}, {"", 0}, {"sideways", 0}};
    const int middle = int(pageText().indexOf(QStringLiteral("brown")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        editor()->textView()->setFocus();
        editor()->textView()->setSelectedRange({middle, 0});
        step(QStringLiteral("pageArrow"), QString::fromUtf8(c.argument));
        EXPECT_EQ(editor()->textView()->selectedRange(), (kit::TextRange{middle + c.by, 0}));
    }
    window->tasks()->table()->setFocus();
    step(QStringLiteral("pageArrow"), QStringLiteral("left"));
    EXPECT_EQ(focus(), editor()->textView()) << "from outside the page, from its end";
    // The step first places the caret at the page's end, then moves it, which is why it ends one
    // short of the text's length.
    EXPECT_EQ(editor()->textView()->selectedRange(), (kit::TextRange{int(pageText().size()) - 1, 0}));
}

TEST_F(PageStepsTest, MovesAndItemMenusTakeTheirPiecesAsTold)
{
    struct Case {
        const char* name;
        const char* argument;
        const char* first; // the first subtask line afterwards
    };
    // Rows build on each other. The first puts eggs above milk, and the second, without a target,
    // changes nothing. The third has an empty target, which sends eggs to the end, so milk leads
    // again. A menu step needs a known title first and a known command second; a leading bar makes
    // the title empty, so just the last row ticks milk.
    const Case cases[] = {
        {"pageMove", "Buy eggs|Buy milk", "subtask:[ ] Buy eggs"},
        {"pageMove", "Buy eggs", "subtask:[ ] Buy eggs"},
        {"pageMove", "Buy eggs|", "subtask:[ ] Buy milk"},
        {"pageMenu", "Buy milk|", "subtask:[ ] Buy milk"},
        {"pageMenu", "Buy milk|Nothing", "subtask:[ ] Buy milk"},
        {"pageMenu", "Nobody|Complete", "subtask:[ ] Buy milk"},
        {"pageMenu", "|Buy milk|Complete", "subtask:[ ] Buy milk"},
        {"pageMenu", "Buy milk|Complete", "subtask:[x] Buy milk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ":" + c.argument);
        step(QString::fromUtf8(c.name), QString::fromUtf8(c.argument));
        const QStringList shown = lines().filter(QStringLiteral("subtask:"));
        // Guards `front` below, which must not be called on an empty list.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.front(), QString::fromUtf8(c.first));
    }
    EXPECT_TRUE(completed(milk));
    EXPECT_EQ(lines().back(), QStringLiteral("subtask:[ ] Buy eggs")) << "moved to the end";
}

TEST_F(PageStepsTest, FormatMarksTheSelectionByWordAndKeyAndLeavesUnknownMarksAlone)
{
    step(QStringLiteral("pageSelectWords"), QStringLiteral("quick"));
    struct Case {
        const char* name;
        const char* argument;
        QStringList marks;
    };
    // The selection carries over, so the marks add up. Bold goes on and unknown marks or a capital
    // letter leave it alone. The key i adds italic, q and an empty key do nothing, underline
    // joins, and the key b takes bold off again.
    const Case cases[] = {
        {"format", "bold", {"bold"}},
        {"format", "strike", {"bold"}},
        {"format", "Bold", {"bold"}},
        {"format", "code", {"bold"}},
        {"pageKey", "i", {"bold", "italic"}},
        {"pageKey", "q", {"bold", "italic"}},
        {"pageKey", "", {"bold", "italic"}},
        {"format", "underline", {"bold", "italic", "underline"}},
        {"pageKey", "b", {"italic", "underline"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ":" + c.argument);
        step(QString::fromUtf8(c.name), QString::fromUtf8(c.argument));
        EXPECT_EQ(editor()->formatBar().markStates(), c.marks);
    }
    EXPECT_EQ(selectedText(), QStringLiteral("quick"));
    step(QStringLiteral("formatStyle"), QStringLiteral("Heading"));
    // Style applies to the whole line although just "quick" is selected. An unknown style name
    // below leaves the heading as it is.
    EXPECT_EQ(lines().back(), QStringLiteral("heading:") + fenceWords);
    step(QStringLiteral("formatStyle"), QStringLiteral("Nothing"));
    EXPECT_EQ(lines().back(), QStringLiteral("heading:") + fenceWords);
}

TEST_F(PageStepsTest, EachScriptedPageStepUndoesWholeAndRedoesWhole)
{
    const QString shown = pageText();
    // Four steps and one undo. The undo takes back the italic from the key chord and leaves the
    // earlier bold in place.
    runSteps({QStringLiteral("pageType:abc\\nde"), QStringLiteral("pageSelectWords:quick"),
        QStringLiteral("format:bold"), QStringLiteral("pageKey:i"), QStringLiteral("pageUndo")});
    EXPECT_EQ(marksOnQuick(), QStringList{QStringLiteral("bold")}) << "the chord alone";
    runSteps({QStringLiteral("pageUndo")});
    EXPECT_TRUE(marksOnQuick().isEmpty());
    EXPECT_EQ(pageText(), shown + QStringLiteral("abc\nde")) << "selecting is no edit";
    // The third undo reaches the typing, since the selection step between added nothing to the
    // history. Six typed characters go in one undo.
    runSteps({QStringLiteral("pageUndo")});
    EXPECT_EQ(pageText(), shown) << "five characters and a Return at once";
    EXPECT_FALSE(editor()->undoManager().canUndo());
    // Two redos restore the typing and then the bold. The italic is left undone, so bold is the
    // one mark expected.
    runSteps({QStringLiteral("pageRedo"), QStringLiteral("pageRedo")});
    EXPECT_EQ(pageText(), shown + QStringLiteral("abc\nde"));
    EXPECT_EQ(marksOnQuick(), QStringList{QStringLiteral("bold")});

    kit::UndoManager& undo = editor()->undoManager();
    // A step that left its group open, or event grouping off, would merge later edits into one
    // undo. Both must be back to normal after a run.
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.groupsByEvent());
    EXPECT_TRUE(logged.filter(QStringLiteral("step failed")).isEmpty()) << logged.join('\n').toStdString();
}

TEST_F(PageStepsTest, AStepNeverFinishesTheWordTheStepBeforeTyped)
{
    struct Case {
        const char* second;
        const char* afterUndo; // what stays of both steps once the second is undone
    };
    // Each second step edits right beside the "ab" just typed, where the edits could run together
    // into one undo. With the first row the page ends in "abc", and one undo must give "ab", not
    // the text from before both steps.
    const Case cases[] = {
        {"pageType:c", "ab"},
        {"pageType:\\sde", "ab"},
        {"pageDelete", "ab"},
        {"pagePaste:cd", "ab"},
    };
    const QString shown = pageText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        runSteps({QStringLiteral("pageType:ab"), QString::fromUtf8(c.second), QStringLiteral("pageUndo")});
        EXPECT_EQ(pageText(), shown + QString::fromUtf8(c.afterUndo));
        // The second undo removes "ab" and brings the page back to its first text, so the next row
        // starts from the same page.
        runSteps({QStringLiteral("pageUndo")});
        EXPECT_EQ(pageText(), shown);
    }
}

TEST_F(PageStepsTest, TheSlashMenuPasteAndLineStepsWriteWhereAPersonWould)
{
    // The line break comes first, so the slash stands on a line of its own and the divider doesn't
    // replace existing words.
    step(QStringLiteral("pageType"), QStringLiteral("\\n/"));
    step(QStringLiteral("pageSlash"), QStringLiteral("Divider"));
    EXPECT_TRUE(lines().contains(QStringLiteral("divider"))) << lines().join(" | ").toStdString();
    // Choosing from the menu also takes away the slash that opened it.
    EXPECT_FALSE(pageText().contains(QLatin1Char('/')));

    // Moves the focus away so the paste has to find the end of the page by itself.
    window->tasks()->table()->setFocus();
    step(QStringLiteral("pagePaste"), QStringLiteral("pasted\\s"));
    EXPECT_TRUE(pageText().endsWith(QStringLiteral("pasted\\s"))) << "taken unchanged, at the end";

    // The line is found by its full text. Once the "!" is typed, later steps must include it to
    // find the same line again.
    step(QStringLiteral("pageLineEnd"), fenceWords);
    step(QStringLiteral("pageType"), QStringLiteral("!"));
    EXPECT_TRUE(pageText().contains(fenceWords + QStringLiteral("!")));
    step(QStringLiteral("pageLineStart"), QStringLiteral("Buy milk"));
    step(QStringLiteral("pageForwardDelete"));
    EXPECT_TRUE(lines().contains(QStringLiteral("subtask:[ ] uy eggs"))) << lines().join(" | ").toStdString();
    step(QStringLiteral("pageLineEnd"), fenceWords + QStringLiteral("!"));
    // Removes the "!" again, so the sentence is whole when the Return after it starts a new text
    // line.
    step(QStringLiteral("pageDelete"));
    step(QStringLiteral("pageReturn"));
    step(QStringLiteral("pageType"), QStringLiteral("next"));
    EXPECT_TRUE(lines().contains(QStringLiteral("text:next"))) << lines().join(" | ").toStdString();
    EXPECT_TRUE(lines().contains(QStringLiteral("text:") + fenceWords));

    step(QStringLiteral("pageLeave"));
    EXPECT_EQ(focus(), window->tasks()->table());
    // The save runs off the window's thread, so a loaded machine may still be writing it.
    ASSERT_TRUE(runUntil([&] { return !editor()->hasUnsavedText(); })) << "the page saves as it loses the focus";
    const std::optional<PageRecord> stored
        = model->store().read([&](sql::Handle& h) { return Store::pageOfTask(task, h); });
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->plainText.contains(QStringLiteral("next"))) << stored->plainText.toStdString();
}

TEST_F(PageStepsTest, SubtasksTickByTitleAndOneCanWaitOffThePage)
{
    // A tap toggles: the first ticks the subtask, the second clears it.
    step(QStringLiteral("pageTap"), QStringLiteral("Buy eggs"));
    EXPECT_TRUE(completed(eggs));
    step(QStringLiteral("pageTap"), QStringLiteral("Buy eggs"));
    EXPECT_FALSE(completed(eggs));
    step(QStringLiteral("pageTap"), QStringLiteral("Nobody"));

    step(QStringLiteral("unplacedSubtask"), QStringLiteral("Call Sam"));
    bool stored = false;
    // Searched by title because the step hands back no id.
    for (const SubtaskRecord& subtask : model->store().subtasks(task)) {
        stored = stored || subtask.title == QStringLiteral("Call Sam");
    }
    EXPECT_TRUE(stored);
    EXPECT_FALSE(lines().contains(QStringLiteral("subtask:[ ] Call Sam"))) << "not placed on the page";
    // A subtask in the store with no block on the page is shown in a separate view below, so it is
    // missing from the page's lines but present here.
    const std::vector<QString> leftovers = editor()->describeLines(editor()->leftoversView());
    EXPECT_NE(std::find(leftovers.begin(), leftovers.end(), QStringLiteral("subtask:[ ] Call Sam")), leftovers.end());

    // From outside the page, the new subtask line goes in at the end, which is why it is expected
    // as the last line.
    window->tasks()->table()->setFocus();
    step(QStringLiteral("pageSubtask"));
    step(QStringLiteral("pageType"), QStringLiteral("Rinse brushes"));
    EXPECT_EQ(lines().back(), QStringLiteral("subtask:[ ] Rinse brushes")) << "a new subtask line, then typed into";
}

TEST_F(PageStepsTest, AClickOnAnItemsTitleLandsWhereAPersonsWould)
{
    window->tasks()->table()->setFocus();
    // Puts the caret somewhere known, far from the title that is clicked later.
    editor()->textView()->setSelectedRange({0, 0});
    step(QStringLiteral("pageClick"), QStringLiteral("Nobody"));
    EXPECT_EQ(focus(), window->tasks()->table()) << "no title, no click";
    step(QStringLiteral("pageClick"), QStringLiteral("Buy eggs"));
    EXPECT_EQ(focus(), editor()->textView());
    const int eggsLine = int(pageText().indexOf(QStringLiteral("Buy eggs")));
    const kit::TextRange caret = editor()->textView()->selectedRange();
    // A click lands by position on screen, so the exact letter depends on fonts. Anywhere from the
    // start of the title to its end, eight characters on, is accepted.
    EXPECT_GE(caret.location, eggsLine);
    EXPECT_LE(caret.location, eggsLine + 8) << "in the subtask's title";
    EXPECT_FALSE(completed(eggs)) << "the title, not the box";
}

TEST_F(PageStepsTest, ThePointerRecordsItsShapeAndItsBadPieces)
{
    struct Case {
        const char* argument;
        const char* pointer; // null: the step is recorded instead
    };
    // The argument needs two non-empty pieces, a part and a title. Empty pieces are dropped, so
    // the last row still counts as "line" and "Buy eggs". One piece, three pieces, an unknown
    // title or a part that can't be found leave the step on the unhandled list.
    const Case cases[] = {
        {"line|Buy milk", "arrow"},
        {"box|plan.pdf", "iBeam"},
        {"line|plan.pdf", nullptr},
        {"box", nullptr},
        {"box|Nobody", nullptr},
        {"box|plan.pdf|x", nullptr},
        {"|line||Buy eggs|", "arrow"},
    };
    // Both lists grow with the rows and are compared whole after each one, so a step that recorded
    // itself in both places, or twice, would fail.
    QStringList pointers;
    QStringList skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        step(QStringLiteral("pagePointer"), QString::fromUtf8(c.argument));
        if (c.pointer) {
            pointers << QString::fromUtf8(c.pointer);
        } else {
            skipped << QStringLiteral("pagePointer:") + QString::fromUtf8(c.argument);
        }
        EXPECT_EQ(app::RunRecords::pointers(), pointers);
        EXPECT_EQ(app::RunRecords::unhandledSteps(), skipped);
    }
}

TEST_F(PageStepsTest, DropsPutFilesAddressesAndToDosOnThePageAndRecordThePaneWidths)
{
    const QString notes = aFile(QStringLiteral("notes.txt"));
    struct Case {
        const char* name;
        QString argument;
        const char* added; // the new last line, or null for none
        int widths;
    };
    // The widths column is a running total. A `dropOnDetail` with a kind and a value adds a record
    // even when nothing lands on the page, as for a missing file, a folder or a bad address. One
    // piece alone adds none, and neither do `pageDrop` and `dropItemOnDetail`, so the total stays
    // at 4 to the end.
    const Case cases[] = {
        {"dropOnDetail", QStringLiteral("file|") + notes, "file:notes.txt", 1},
        {"dropOnDetail", QStringLiteral("file|") + files.filePath(QStringLiteral("gone.txt")), nullptr, 2},
        {"dropOnDetail", QStringLiteral("file|") + files.path(), nullptr, 3},
        {"dropOnDetail", QStringLiteral("link|not an address"), nullptr, 4},
        {"dropOnDetail", QStringLiteral("link"), nullptr, 4},
        {"dropOnDetail", QStringLiteral("|link|"), nullptr, 4},
        {"pageDrop", files.filePath(QStringLiteral("gone.txt")), nullptr, 4},
        {"pageDrop", notes, "file:notes.txt", 4},
        {"dropItemOnDetail", QStringLiteral("Nobody,"), nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ":" + c.argument.toStdString());
        const QStringList before = lines();
        step(QString::fromUtf8(c.name), c.argument);
        if (c.added) {
            // The count matters as well as the name: notes.txt is dropped twice, and the second
            // time the name alone would already be found.
            ASSERT_EQ(lines().size(), before.size() + 1) << lines().join(" | ").toStdString();
            EXPECT_TRUE(lines().contains(QString::fromUtf8(c.added))) << lines().join(" | ").toStdString();
        } else {
            EXPECT_EQ(lines(), before);
        }
        EXPECT_EQ(app::RunRecords::widths().size(), c.widths);
    }
    const QJsonObject widths = app::RunRecords::widths().front();
    EXPECT_EQ(widths.keys(), (QStringList{"card", "document", "right", "visible"}));
    EXPECT_GT(widths.value("card").toDouble(), 0);

    // A dropped to-do is linked to this one; the page's text stays.
    const QStringList before = lines();
    // Titles are separated by commas. Of the three, one is unknown and one is the page's own
    // to-do, so a single link is made.
    step(QStringLiteral("dropItemOnDetail"), QStringLiteral("Walk the dog,Nobody,Paint the fence"));
    EXPECT_EQ(lines(), before);
    const std::vector<ItemLinkRecord> linked = model->store().itemLinks(task);
    ASSERT_EQ(linked.size(), 1u) << "the page's own to-do and unknown titles left out";
    // The link points from the page's to-do to the dropped one, so the other end must be Walk the
    // dog.
    EXPECT_EQ(model->store().fetch<TaskRecord>(linked.front().otherTaskID)->title, QStringLiteral("Walk the dog"));
    step(QStringLiteral("dropOnDetail"), QStringLiteral("link|http://127.0.0.1:9/page"));
    // A link drop shows on the page as a new line and is stored as a link record, and both are
    // checked.
    EXPECT_EQ(lines().size(), before.size() + 1) << lines().join(" | ").toStdString();
    EXPECT_EQ(model->store().links(task).size(), 1u);
}

} // namespace
} // namespace tf::testing
