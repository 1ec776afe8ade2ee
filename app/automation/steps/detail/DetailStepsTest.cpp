/*
 * Drives the detail pane of one selected to-do through named script steps, then checks the store,
 * the pane's widgets and the records of the run. Tests reach the steps through step() directly or
 * through run(), which cuts "name:argument" strings apart. Helpers that change the model past the
 * steps, such as addComment(), finish with noteStoreChange() and drainEvents(), so the pane has
 * caught up before the next step acts on it. Committed text is read back from the store, a draft
 * from its field, and what a step recorded or could not carry out from RunRecords.
 */
#include "app/automation/RunRecords.h"
#include "app/automation/ScriptCommandNames.h"
#include "app/detail/card/DetailHeaderView.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/detail/thread/CommentTextField.h"
#include "app/detail/thread/CommentView.h"
#include "app/page/PageEditor.h"
#include "app/views/controls/FocusField.h"
#include "app/page/PageTextView.h"
#include "app/preview/PreviewPanel.h"
#include "app/preview/QuickLooker.h"
#include "app/views/Motion.h"
#include "core/media/FileCache.h"
#include "core/model/values/Placement.h"
#include "core/model/values/UUIDv7.h"
#include "core/store/Store.h"
#include "core/sync/DetailEdits.h"
#include "core/sync/LinkEdits.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/ScriptStepsFixture.h"
#include "testing/desktop/RecordingWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Bread of the fixture's list, shown in the detail pane.
class DetailSteps : public ScriptStepsFixture {
protected:
    // Id of the row at index 1, taken once in SetUp. The store is read by this id, so the helpers
    // below go on working after a test has cleared the selection.
    QString bread;

    void SetUp() override
    {
        // The pane opens at once, as in a scripted run.
        automation = true;
        // The flag is set before the base set-up runs, so that whatever is built there can already
        // see it; model and window are used only after this call.
        ScriptStepsFixture::SetUp();
        bread = rowID(1);
        model->setSelectedTaskIDs({bread});
        drainEvents();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on against a
        // pane without its to-do.
        ASSERT_TRUE(pane().task()) << "the pane shows Bread";
    }

    app::TaskDetailViewController& pane() const { return *window->detail(); }

    // Reads the stored record and not the field, so an edit that is still open does not show here.
    // Bread has to be in the store.
    QString storedTitle() const { return model->store().fetch<TaskRecord>(bread)->title; }

    // Keeps the order in which the store returns the comments; the tests compare whole lists, so
    // an extra comment or a changed order fails them.
    QStringList storedComments() const
    {
        QStringList texts;
        for (const CommentRecord& c : model->store().fetchAll<CommentRecord>()) {
            if (c.taskID == bread) {
                texts << c.text;
            }
        }
        return texts;
    }

    void addComment(const QString& text)
    {
        // Goes through the engine and not the comment field, so a thread can be set up without
        // relying on the steps under test.
        model->engine().details().addComment(bread, text);
        // Later comments come later in the thread.
        clock.advance(std::chrono::seconds(1));
        model->noteStoreChange();
        drainEvents();
    }

    // Runs the steps "name:argument" (no colon: no argument), in order.
    void run(const QStringList& steps)
    {
        for (const QString& s : steps) {
            // Only the first colon parts name and argument, and nothing is trimmed: "typeTitle:
            // loaf" gives "typeTitle" and " loaf" with its leading space. "keyTitle:" and a bare
            // "keyTitle" both give an empty argument.
            const qsizetype colon = s.indexOf(QLatin1Char(':'));
            step(colon < 0 ? s : s.left(colon), colon < 0 ? QString() : s.mid(colon + 1));
        }
    }
};

TEST_F(DetailSteps, TitleStepsReplaceAppendAndEndTheEditAsTheFieldsKeysDo)
{
    struct Case {
        const char* name;
        QStringList steps;
        QString stored;
    };
    // The cases send keyTitle with "x" or with nothing for Return and with "esc" for Escape. In
    // the one-line case " a" and "b" are appended to "Bread" and the break between them adds
    // nothing, which leaves "Bread ab".
    const std::vector<Case> cases = {
        {"replace, then Return", {"keysTitle:Rye bread", "keyTitle:x"}, "Rye bread"},
        {"append at the caret, which sits at the end", {"focusTitle", "typeTitle: loaf", "keyTitle:x"}, "Bread loaf"},
        {"append without focusing first", {"typeTitle:!", "keyTitle:"}, "Bread!"},
        {"Escape ends the edit and keeps what was typed", {"keysTitle:Rolls", "keyTitle:esc"}, "Rolls"},
        {"a title stays one line", {"typeTitle: a", "lineBreakTitle", "typeTitle:b", "keyTitle:x"}, "Bread ab"},
        {"Escape without typing changes nothing", {"focusTitle", "keyTitle:esc"}, "Bread"},
        {"whole graphemes, emoji and combining marks", {"keysTitle:Cafe\u0301 👩‍👩‍👧", "keyTitle:x"},
            "Cafe\u0301 👩‍👩‍👧"},
        {"a key with nothing focused does nothing", {"keyTitle:x"}, "Bread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the title back for each case; without this the second case would append to "Rye
        // bread" instead of "Bread".
        model->engine().tasks().updateTask(bread, [](TaskRecord& t) { t.title = QStringLiteral("Bread"); });
        model->noteStoreChange();
        // Focus starts in the list, so no case begins with the title being edited. The last case
        // depends on it, as its key must find the title unfocused.
        tasks().table()->setFocus();
        drainEvents();
        run(c.steps);
        EXPECT_EQ(storedTitle(), c.stored);
        EXPECT_FALSE(pane().titleField()->isEditing()) << "Return and Escape hand the keys back to the list";
    }
}

TEST_F(DetailSteps, AKeysTitleCommitsOneGraphemeAtATime)
{
    // Collects the title after every change of the text. The word typed has four code points but
    // three graphemes, since the combining accent belongs to the e, so a bare "Ye" among the
    // collected titles would mean that a letter had been split.
    QStringList seen;
    app::detail::DetailTitleField* field = pane().titleField();
    const QMetaObject::Connection watch =
        QObject::connect(field, &QTextEdit::textChanged, field, [&] { seen << field->title(); });
    step(QStringLiteral("keysTitle"), QStringLiteral("Ye\u0301s"));
    // The lambda holds `seen` and `field` by reference, so it is disconnected as soon as the step
    // is over and no later change of the title can reach it.
    QObject::disconnect(watch);
    // The list is not compared as a whole, so additional change signals do no harm; what counts is
    // the last title, the accented one on the way and the absence of the bare one.
    EXPECT_EQ(seen.last(), QStringLiteral("Ye\u0301s"));
    EXPECT_TRUE(seen.contains(QStringLiteral("Ye\u0301"))) << seen.join(u'|').toStdString();
    EXPECT_FALSE(seen.contains(QStringLiteral("Ye"))) << "the accent comes with its letter";
    EXPECT_TRUE(pane().titleField()->isEditing());
}

TEST_F(DetailSteps, CommentStepsWriteBreakLinesAndSendOnlyWhenAsked)
{
    // The argument holds a backslash and an n, two characters, which the step turns into one line
    // break in the field.
    step(QStringLiteral("keysComment"), QStringLiteral("first\\nsecond"));
    EXPECT_EQ(pane().commentField()->toPlainText(), QStringLiteral("first\nsecond"));
    EXPECT_TRUE(pane().commentBarIsWriting());
    EXPECT_TRUE(storedComments().isEmpty()) << "a line break is not a send";
    // Despite its name the step breaks the line in whichever of the fields has the focus, here the
    // comment field that keysComment left focused.
    step(QStringLiteral("lineBreakTitle"));
    EXPECT_EQ(pane().commentField()->toPlainText(), QStringLiteral("first\nsecond\n")) << "the focused field's break";

    step(QStringLiteral("escComment"));
    EXPECT_FALSE(pane().commentBarIsWriting());
    EXPECT_EQ(pane().commentField()->toPlainText(), QStringLiteral("first\nsecond\n")) << "Escape keeps the draft";

    // Sends its own text only: the draft kept by Escape does not become part of the comment, and
    // the field is empty afterwards.
    step(QStringLiteral("comment"), QStringLiteral("hello"));
    EXPECT_EQ(storedComments(), QStringList{"hello"});
    EXPECT_TRUE(pane().commentField()->toPlainText().isEmpty());

    // A space and a tab count as nothing to send. The whole list is compared, so a blank comment
    // added by mistake would show.
    step(QStringLiteral("comment"), QStringLiteral(" \t"));
    EXPECT_EQ(storedComments(), QStringList{"hello"}) << "nothing to send";
}

TEST_F(DetailSteps, TypeCommentShowsMentionsWithoutTypingAndTabPicksOne)
{
    UserRecord andy = makeUser(QStringLiteral("u-andy"));
    andy.name = QStringLiteral("Andy Park");
    // The offers are drawn from people who share the list, so Andy needs a membership in Groceries
    // besides the user record.
    MembershipRecord member = makeMembership(QStringLiteral("m-andy"), andy.id, groceries);
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, andy);
        RowCoding::insert(h, member);
    });
    model->noteStoreChange();
    drainEvents();

    // Fills the field without focusing it: the offers appear and the send button is enabled, yet
    // the bar does not count as being written in.
    step(QStringLiteral("typeComment"), QStringLiteral("@an"));
    EXPECT_FALSE(pane().mentionBar()->isHidden());
    EXPECT_FALSE(pane().commentBarIsWriting()) << "nothing was typed";
    EXPECT_TRUE(pane().sendComment()->isEnabled());

    step(QStringLiteral("tabComment"));
    EXPECT_EQ(pane().commentField()->toPlainText(), QStringLiteral("@an")) << "Tab needs the field focused";
    step(QStringLiteral("focusComment"));
    step(QStringLiteral("tabComment"));
    // The pick replaces the typed "@an" with the full name and a space after it, and closes the
    // offers.
    EXPECT_EQ(pane().commentField()->toPlainText(), QStringLiteral("@Andy Park "));
    EXPECT_TRUE(pane().mentionBar()->isHidden());

    // Replaces what the field held, the mention picked above included, and turns the backslash and
    // n into a line break as keysComment does.
    step(QStringLiteral("typeComment"), QStringLiteral("two\\nlines @an"));
    EXPECT_EQ(pane().commentField()->toPlainText(), QStringLiteral("two\nlines @an"));
    // Checked fatally because the Escape below means something else when no offers are up: it
    // would then end the writing, as in the test before.
    ASSERT_FALSE(pane().mentionBar()->isHidden()) << "the caret is after the text";
    step(QStringLiteral("escComment"));
    EXPECT_TRUE(pane().mentionBar()->isHidden()) << "the first Escape only closes the offers";
    EXPECT_TRUE(pane().commentBarIsWriting());
}

TEST_F(DetailSteps, ACommentMenuStepRecordsEveryMenuAndRunsTheFirstItemOfThatTitle)
{
    addComment(QStringLiteral("one"));
    addComment(QStringLiteral("two"));
    const QStringList mine{"Copy Text", "Edit Comment…", "Delete Comment"};

    // No menu has an item of this title, so the step only records: three titles for each of the
    // two comments, six in a row.
    step(QStringLiteral("commentMenu"), QStringLiteral("Nothing"));
    EXPECT_EQ(app::RunRecords::commentMenus(), mine + mine);

    // The answer has to be queued before the step, since editing asks for the new text through the
    // prompter. That nothing is pending at the end shows the question was really asked.
    prompter.answerText(QStringLiteral("OK"), QStringLiteral("edited"));
    step(QStringLiteral("commentMenu"), QStringLiteral("Edit Comment…"));
    drainEvents();
    // Both comments offer this item, but only the first one is edited; the step stops at the first
    // match.
    EXPECT_EQ(storedComments(), (QStringList{"edited", "two"}));
    EXPECT_EQ(prompter.pending(), 0U);
    // Covers the "Nothing" step as well: for commentMenu a title found in no menu does not count
    // as an unhandled step.
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

TEST_F(DetailSteps, MenuOnACommentOrAPageItemRecordsItsTitlesAndRunsTheItem)
{
    addComment(QStringLiteral("keep"));
    addComment(QStringLiteral("drop"));
    // The id is made here and handed to addSubtask, so that the Flour item can be fetched by it
    // further down.
    const QString milk = UUIDv7::generate(clock.now()).toLower();
    model->engine().subtasks().addSubtask(bread, QStringLiteral("Flour"), false, Placement::bottom(), milk);
    model->noteStoreChange();
    drainEvents();
    ASSERT_NE(pane().pageEditor(), nullptr);

    // The argument reads kind, text of the item, title in its menu, parted by bars.
    step(QStringLiteral("menu"), QStringLiteral("comment|drop|Delete Comment"));
    drainEvents();
    EXPECT_EQ(storedComments(), QStringList{"keep"}) << "the confirmation answered yes";
    // The record is filed under kind and text joined by a colon, so "comment|drop|Delete Comment"
    // is found under "comment:drop".
    EXPECT_EQ(app::RunRecords::menus().value(QStringLiteral("comment:drop")),
        (QStringList{"Copy Text", "Edit Comment…", "Delete Comment"}));

    step(QStringLiteral("menu"), QStringLiteral("page|Flour|Complete"));
    drainEvents();
    EXPECT_TRUE(model->store().fetch<SubtaskRecord>(milk)->completed);
    EXPECT_TRUE(app::RunRecords::menus().value(QStringLiteral("page:Flour")).contains(QStringLiteral("Complete")));

    // The four ways to miss: no such comment, a comment without that menu item, no such page item,
    // and a page item without that menu item.
    const QStringList skipped{"comment|nobody", "comment|keep|No Such Item", "page|Nothing", "page|Flour|Nope"};
    for (const QString& argument : skipped) {
        step(QStringLiteral("menu"), argument);
    }
    QStringList expected;
    for (const QString& argument : skipped) {
        expected << QStringLiteral("menu:") + argument;
    }
    // A missed step is recorded whole and in order, "comment|nobody" as "menu:comment|nobody". The
    // exact comparison also shows that the two steps that worked left nothing behind.
    EXPECT_EQ(app::RunRecords::unhandledSteps(), expected);
    EXPECT_EQ(storedComments(), QStringList{"keep"});
}

TEST_F(DetailSteps, AClickedCommentLinkIsRecordedAndNotOpened)
{
    // Gathers what is opened, so an empty list at the end shows that the click on the link went no
    // further than the record.
    RecordingWorkspace workspace;
    qputenv("TF_SNAPSHOT", "");
    // The link ends at the space: the "d" after it stays plain text and the recorded address stops
    // at "b=c".
    step(QStringLiteral("comment"), QStringLiteral("https://example.org/a?b=c d"));
    step(QStringLiteral("comment"), QStringLiteral("second"));
    step(QStringLiteral("menu"), QStringLiteral("comment|second|Delete Comment"));
    step(QStringLiteral("clickBubble"));
    step(QStringLiteral("clickCommentLink"));
    // The variable belongs to the whole process, so it is removed again before the checks and does
    // not carry over into later tests.
    qunsetenv("TF_SNAPSHOT");
    EXPECT_EQ(app::RunRecords::commentLinksClicked(), QStringList{"https://example.org/a?b=c"});
    EXPECT_TRUE(workspace.opened.empty());
    // The whole sequence, the deletion of a comment included, has to go through without asking
    // anything.
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(DetailSteps, AClickBelowTheThreadEndsWritingAComment)
{
    // With nothing being written the click must leave it so; the second click further down ends a
    // writing that focusComment has begun, which the fatal check between them makes sure of.
    step(QStringLiteral("clickInDetail"));
    EXPECT_FALSE(pane().commentBarIsWriting());
    step(QStringLiteral("focusComment"));
    ASSERT_TRUE(pane().commentBarIsWriting());
    step(QStringLiteral("clickInDetail"));
    EXPECT_FALSE(pane().commentBarIsWriting());
}

TEST_F(DetailSteps, ABubbleClickBringsTheCommentsUnderTheHeader)
{
    addComment(QStringLiteral("one"));
    QScrollBar* bar = pane().scroll()->verticalScrollBar();
    // Starting at the top with room to scroll is what gives the check below its meaning: the click
    // has to move the bar.
    ASSERT_EQ(bar->value(), 0);
    ASSERT_GT(bar->maximum(), 0) << "the thread starts below the first screenful";
    // At once, as in a scripted run.
    qputenv("TF_SNAPSHOT", "");
    step(QStringLiteral("clickBubble"));
    qunsetenv("TF_SNAPSHOT");
    // Distance from the top of the header to the top of the comments, both in the pane's
    // coordinates and measured after the scroll.
    const int top =
        pane().commentsBox()->mapTo(&pane(), QPoint(0, 0)).y() - pane().header()->mapTo(&pane(), QPoint(0, 0)).y();
    // Holds when nothing is left to scroll: with a header 60 high, the comments must start 72
    // below its top. They may start lower only if the bar is already at its maximum.
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), bar->value() + top - pane().headerHeight() - 12));
    EXPECT_EQ(pane().scrollBar()->value(), bar->value()) << "the drawn bar follows";
    const int scrolled = bar->value();
    // Changes another row's to-do, so the pane hears of a store change that does not concern what
    // it shows.
    model->engine().tasks().updateTask(rowID(0), [](TaskRecord& t) { t.starred = true; });
    model->noteStoreChange();
    drainEvents();
    EXPECT_EQ(bar->value(), scrolled) << "a change elsewhere leaves the pane where it is";
    addComment(QStringLiteral("two"));
    EXPECT_EQ(bar->value(), scrolled) << "a new comment too";
}

TEST_F(DetailSteps, AddLinkSplitsOnceAndDropsEmptyPieces)
{
    struct Case {
        const char* argument;
        // Unset means that the step must add no link at all.
        std::optional<QString> url;
        // Unset means that the title is not checked, not that it has to be empty.
        std::optional<QString> title;
    };
    // The split is made at the first bar, so "A|B" stays one title. Empty pieces are dropped
    // before the rest is given a role, which is why an address after a leading bar is still taken
    // as the address.
    const Case cases[] = {
        {"https://example.org/x|Paint guide", "https://example.org/x", "Paint guide"},
        {"https://example.org/y|A|B", "https://example.org/y", "A|B"},
        {"|", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"|http://127.0.0.1:9/z", "http://127.0.0.1:9/z", std::nullopt},
    };
    ASSERT_NE(pane().pageEditor(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Links left by the case before are deleted, so the count below is that of this step
        // alone.
        for (const LinkRecord& link : model->store().links(bread)) {
            model->engine().links().deleteLink(link.id);
        }
        drainEvents();
        step(QStringLiteral("addLink"), argument(c.argument));
        const std::vector<LinkRecord> links = model->store().links(bread);
        // Fatal, because the checks after it read links[0].
        ASSERT_EQ(links.size(), c.url ? 1U : 0U);
        if (c.url) {
            EXPECT_EQ(links[0].url, *c.url);
            if (c.title) {
                EXPECT_EQ(links[0].title, *c.title);
            }
        }
    }
}

TEST_F(DetailSteps, ThePreviewWindowFollowsOnlyIntoThePagesText)
{
    QTemporaryDir folder;
    std::shared_ptr<FileCache> cache = FileCache::create(folder.path());
    // The cache is shared by the process, so it is replaced for the test by one in a temporary
    // folder and set back to null at the end, before that folder goes.
    FileCache::setShared(cache);
    FileRecord notes;
    notes.id = QStringLiteral("f-1");
    notes.taskID = bread;
    notes.listID = groceries;
    notes.name = QStringLiteral("notes.txt");
    notes.state = FileRecord::ready;
    // The path at which the cache keeps this record's file. Writing there gives the preview a
    // local copy, and writing again changes the file beneath an open preview.
    const QString copy = cache->directory() + QLatin1Char('/') + *FileCache::fileKey(notes);
    const auto write = [&](const QByteArray& text) {
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
        notes.byteSize = text.size();
    };
    write("Old");
    app::detail::QuickLooker& looker = app::detail::QuickLooker::shared();
    // Waits for the preview's coroutine to finish. The engine is passed as a weak pointer, which
    // does not keep it alive.
    blockOn(looker.preview({notes}, model->engine().weak_from_this()));
    drainEvents();
    app::PreviewPanel* panel = looker.panel();
    ASSERT_TRUE(panel && panel->isVisible());
    // Asks the panel for its content at every call instead of holding on to a view that a newer
    // preview may have replaced. The content must be a QPlainTextEdit.
    const auto shown = [&] { return qobject_cast<QPlainTextEdit*>(panel->content())->toPlainText(); };
    ASSERT_EQ(shown(), QStringLiteral("Old"));
    // In Qt a widget has the keyboard focus only while its window is active, so the main window is
    // activated again after the panel came up.
    window->window()->activateWindow();

    // The text shown now tells whether the step loaded the file again: "Old" means it did not,
    // "New" that it did. Both are three bytes long, so the size in the record given to preview()
    // still fits.
    write("New");
    pane().titleField()->setFocus();
    step(QStringLiteral("quickLookFollows"));
    EXPECT_EQ(shown(), QStringLiteral("Old")) << "the title does not take the window";
    pane().pageEditor()->focusAtEnd();
    step(QStringLiteral("quickLookFollows"));
    EXPECT_EQ(shown(), QStringLiteral("New")) << "the page's text does";

    panel->close();
    drainEvents();
    write("Gone");
    // With the page's text last focused but the panel closed, the step must not bring the panel
    // back.
    step(QStringLiteral("quickLookFollows"));
    FileCache::setShared(nullptr);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(DetailSteps, WatchedStaysOnForTheRestOfTheRun)
{
    // A global flag: it is set to a known value first and reset at the end, so the tests do not
    // depend on their order.
    app::motionWatched = false;
    step(QStringLiteral("watched"));
    // Any further step will do here; the flag must still be on after it.
    step(QStringLiteral("clickBubble"));
    EXPECT_TRUE(app::motionWatched);
    app::motionWatched = false;
}

TEST_F(DetailSteps, WithoutAShownToDoEveryStepDoesNothing)
{
    model->setSelectedTaskIDs({});
    drainEvents();
    const QString before = storedTitle();
    // The names come from the program's own list of the family, so a step added there is tried
    // here without a change to the test.
    for (const QString& name : app::ScriptCommandNames::names(app::ScriptCommandNames::Family::detail)) {
        SCOPED_TRACE(name.toStdString());
        // Focused anew for every step, so that text typed into whatever has the focus would end up
        // in this field and be seen.
        tasks().addField()->setFocus();
        step(name, QStringLiteral("x|y"));
        EXPECT_TRUE(tasks().addField()->text().isEmpty()) << "typing never lands in another field";
    }
    EXPECT_EQ(storedTitle(), before);
    EXPECT_TRUE(storedComments().isEmpty());
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
    // Set back in case a step of the loop has turned it on.
    app::motionWatched = false;
}

} // namespace
} // namespace tf::testing
