/*
 * Tests the facts and the ink probes of a to-do's page in a real main window. The setup makes one
 * to-do and selects its list; a test then stores the page's blocks, selects the to-do to bring up
 * its editor and reads the facts. Each change is followed by a drain of the events, because the
 * window catches up with the model only when they run.
 */
#include "app/automation/facts/PageFacts.h"

#include "app/automation/facts/PageInk.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "core/model/values/UUIDv7.h"
#include "core/pages/PageText.h"
#include "core/sync/PageEdits.h"
#include "core/sync/PageReads.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "platform/async/Blocking.h"
#include "testing/app/MainWindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;

class PageFactsTest : public MainWindowFixture {
protected:
    // The window is made on this model, so it is declared after it and would be destroyed before
    // it.
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> window;
    QString list;
    QString task;

    void SetUp() override
    {
        // These fixture settings come before the model and the window are made, as a later change
        // might not reach them.
        zone = QString();
        automation = true;
        model = primary();
        window = makeWindow(*model);
        list = addList(*model, QStringLiteral("Home"));
        task = putTask(*model, list, QStringLiteral("Paint the fence"));
        window->showWindow();
        model->setSelection(app::Selection::list(list));
        drainEvents();
    }

    void TearDown() override
    {
        // The window goes first and its pending events are run, and only then is the model shut
        // down.
        window.reset();
        drainEvents();
        blockOn(model->shutdown());
    }

    QString addSubtask(const QString& title)
    {
        // The new id is made from the fixture's clock. The id handed back is what a page block
        // needs to point at this subtask.
        return model->engine()
            .subtasks()
            .addSubtask(task, title, false, Placement::bottom(), UUIDv7::generate(clock.now()))
            .id;
    }

    void setPage(const std::vector<PageBlock>& blocks)
    {
        // The page takes edits and not a whole new content, so the stored blocks are read first
        // and the edits are worked out from them to the wanted ones.
        const std::vector<PageBlock> now =
            model->store().read([&](sql::Handle& h) { return PageReads::blocks(task, h); });
        model->engine().pages().editPage(task, PageText::edits(now, blocks));
        // The edit went to the engine directly, so the model has to hear of it before the events
        // are drained.
        model->noteStoreChange();
        drainEvents();
    }

    // The to-do's detail pane, its page shown.
    app::PageEditor* showTask()
    {
        model->setSelectedTaskIDs({task});
        drainEvents();
        // Null without a detail pane, so callers check the editor before they use it.
        return window->detail() ? window->detail()->pageEditor() : nullptr;
    }

    QJsonObject facts() { return app::pageFacts(*window).toObject(); }
};

TEST_F(PageFactsTest, WithoutAShownEditorThePageIsClosed)
{
    const QJsonObject closed{{QStringLiteral("open"), false}};
    EXPECT_EQ(app::pageFacts(*window), QJsonValue(closed)) << "no to-do selected";

    app::PageEditor* editor = showTask();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(facts().value(QStringLiteral("open")).toBool());
    // Only the parent is hidden, not the editor itself, so the facts have to ask whether the
    // editor can really be seen.
    editor->parentWidget()->hide();
    EXPECT_EQ(app::pageFacts(*window), QJsonValue(closed)) << "an ancestor hidden";
}

// Every key, with the type a script reads, on a page of one subtask.
TEST_F(PageFactsTest, AnOpenPageHasEveryKeyWithItsType)
{
    const QString milk = addSubtask(QStringLiteral("Buy milk"));
    // The subtask alone is not yet a block: this one carries its id and puts it on the page as a
    // line.
    setPage({PageBlock::child(Kind::subtask, milk, QStringLiteral("b-milk"))});
    ASSERT_NE(showTask(), nullptr);
    const QJsonObject page = facts();

    struct Case {
        const char* key;
        QJsonValue::Type type;
    };
    const Case cases[] = {
        {"open", QJsonValue::Bool},
        {"blocks", QJsonValue::Array},
        {"leftovers", QJsonValue::Array},
        {"row_ink", QJsonValue::Array},
        {"leftover_row_ink", QJsonValue::Array},
        {"row_tops", QJsonValue::Array},
        {"end", QJsonValue::Bool},
        {"selected", QJsonValue::String},
        {"slash_menu", QJsonValue::Bool},
        {"placeholder", QJsonValue::Bool},
        {"text", QJsonValue::String},
        {"empty_mark", QJsonValue::String},
        {"exists", QJsonValue::Bool},
        {"stored", QJsonValue::String},
        {"links", QJsonValue::Array},
        {"stored_kinds", QJsonValue::Array},
        {"chips", QJsonValue::Array},
        {"quick_look", QJsonValue::Null},
        {"tiles", QJsonValue::Object},
        {"format_bar", QJsonValue::Object},
        {"own_file", QJsonValue::String},
        {"marks", QJsonValue::Array},
    };
    for (const Case& c : cases) {
        // The presence is checked apart from the type, and a missing key ends the test.
        // "quick_look" shows the difference: it is there with a null value, whereas a missing key
        // would read as undefined.
        ASSERT_TRUE(page.contains(QLatin1String(c.key))) << c.key;
        EXPECT_EQ(page.value(QLatin1String(c.key)).type(), c.type) << c.key;
    }
    // A block's text joins its kind, its box and its title, so an open subtask reads "subtask:[ ]
    // Buy milk", while "text" has the title alone.
    EXPECT_EQ(page.value(QStringLiteral("blocks")), QJsonValue(QJsonArray{QStringLiteral("subtask:[ ] Buy milk")}));
    EXPECT_EQ(page.value(QStringLiteral("text")).toString(), QStringLiteral("Buy milk"));
    EXPECT_EQ(page.value(QStringLiteral("stored_kinds")), QJsonValue(QJsonArray{QStringLiteral("subtask")}));
    EXPECT_TRUE(page.value(QStringLiteral("exists")).toBool());
    // The format bar has its object even while it is not shown, with "on" as an empty array.
    const QJsonObject bar = page.value(QStringLiteral("format_bar")).toObject();
    EXPECT_EQ(bar.value(QStringLiteral("shown")), QJsonValue(false));
    EXPECT_EQ(bar.value(QStringLiteral("on")), QJsonValue(QJsonArray()));
}

// One subtask line: one pair and one top, its box drawn on the left
// sample; a final line break adds the empty subtask line's pair only.
TEST_F(PageFactsTest, SubtaskRowsGiveInkPairsAndTops)
{
    const QString milk = addSubtask(QStringLiteral("Buy milk"));
    setPage({PageBlock::child(Kind::subtask, milk, QStringLiteral("b-milk"))});
    app::PageEditor* editor = showTask();
    ASSERT_NE(editor, nullptr);

    std::vector<app::InkSample> ink = app::pageRowInk(*editor);
    ASSERT_EQ(ink.size(), 1u);
    EXPECT_TRUE(ink[0].left) << "the box";
    EXPECT_EQ(app::pageRowTops(*editor).size(), 1u);

    editor->textView()->setFocus();
    // With the caret behind the last letter, Return adds a line after the title and does not split
    // it.
    editor->placeCaretAtEnd(QStringLiteral("Buy milk"));
    QTest::keyClick(editor->textView(), Qt::Key_Return);
    drainEvents();
    // The checks below count lines, so it is made sure first that the key press added exactly one
    // break.
    ASSERT_EQ(editor->storage().text(), QStringLiteral("Buy milk\n"));
    // The samples are taken again, as the earlier vector still holds the page before the key
    // press.
    ink = app::pageRowInk(*editor);
    ASSERT_EQ(ink.size(), 2u) << "the empty subtask line after the break";
    EXPECT_TRUE(ink[1].left);
    // Two pairs now stand against one top, so the two lists cannot be taken to have the same
    // length.
    EXPECT_EQ(app::pageRowTops(*editor).size(), 1u) << "an empty line has no top";
    EXPECT_EQ(facts().value(QStringLiteral("empty_mark")).toString(), QStringLiteral("box"));
}

} // namespace
} // namespace tf::testing
