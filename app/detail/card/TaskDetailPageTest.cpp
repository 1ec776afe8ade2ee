/*
 * Types into the pane's page editor as a user would and compares what reaches the store. Key and
 * input-method events go through the text view into the editor's storage, and a page writer
 * carries them on to the stored blocks. A save is set off by a change of selection, by the model's
 * aboutToQuit signal or by save() itself, and GatedWriter can hold one so that a test acts in the
 * middle of it. The last test measures the height that the pane gives the page.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/page/PageEditor.h"
#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "app/page/PageWriter.h"
#include "app/shell/DeferredWork.h"
#include "core/pages/PageText.h"
#include "core/sync/PageEdits.h"
#include "core/sync/PageReads.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "testing/app/DetailPaneFixture.h"
#include "testing/pages/PageTestSupport.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace tf::testing {
namespace {

// The program's writer whose saves beside the event loop wait until the
// test opens the gate: a save is then surely still running when the test
// acts.
class GatedWriter : public app::PageWriter {
public:
    // The flag is shared with the test, which sets it to true to let the held saves go on.
    GatedWriter(std::shared_ptr<app::PageWriter> inner, std::shared_ptr<bool> open)
        : inner_(std::move(inner)), open_(std::move(open))
    {
    }

    QCoro::Task<void> addSubtask(QString taskID, QString title, bool completed, Placement placement,
        QString id) override
    {
        return inner_->addSubtask(std::move(taskID), std::move(title), completed, placement, std::move(id));
    }
    QCoro::Task<void> renameSubtask(QString id, QString title) override
    {
        return inner_->renameSubtask(std::move(id), std::move(title));
    }
    QCoro::Task<std::optional<PageBase>> editPage(QString taskID, std::optional<PageBase> base,
        std::vector<PageEdit> edits, std::shared_ptr<PageSession> session, bool aside) override
    {
        using namespace std::chrono_literals;
        // Both pointers are copied into the coroutine's frame: the writer may be destroyed during
        // a sleep, and its members must not be read after that.
        std::shared_ptr<app::PageWriter> inner = inner_;
        std::shared_ptr<bool> open = open_;
        // Only a save marked `aside` waits; any other goes straight through a shut gate. The wait
        // looks again every 5 ms by way of the event loop, so it can end only while events are
        // processed.
        while (aside && !*open)
            co_await QCoro::sleepFor(5ms);
        co_return co_await inner->editPage(std::move(taskID), std::move(base), std::move(edits), std::move(session),
            aside);
    }
    void nudge() override { inner_->nudge(); }

private:
    std::shared_ptr<app::PageWriter> inner_;
    std::shared_ptr<bool> open_;
};

class DetailPage : public DetailPaneFixture {
protected:
    // Reads the store and not the editor, so text that is typed but not yet saved does not show up
    // here.
    std::vector<PageBlock> stored(const QString& task) const
    {
        return model->store().read([&](sql::Handle& h) { return PageReads::blocks(task, h); });
    }

    // Joins the blocks' texts, as in "First|Second". A block without text adds an empty piece, so
    // it still shows in the result.
    QString storedText(const QString& task) const
    {
        QStringList texts;
        for (const PageBlock& block : stored(task))
            texts << block.text.value_or(QString());
        return texts.join(u'|');
    }
};

TEST_F(DetailPage, KeysAndInputMethodTypeIntoThePageUndoRedoAndASwitchSavesIt)
{
    const QString first = addTask(QStringLiteral("First"));
    const QString second = addTask(QStringLiteral("Second"));
    select({first});
    app::TaskDetailViewController& p = open();
    app::PageEditor* editor = p.pageEditor();
    ASSERT_NE(editor, nullptr);
    app::PageTextView* view = editor->textView();
    view->setFocus();
    QTest::keyClicks(view, QStringLiteral("Hello"));
    EXPECT_EQ(editor->storage().text(), "Hello");

    // A preedit of "wor" with no commit string: the composition is under way and nothing is
    // settled yet.
    QInputMethodEvent composing(QStringLiteral("wor"), {});
    QCoreApplication::sendEvent(view, &composing);
    EXPECT_TRUE(view->isComposing());
    EXPECT_EQ(editor->storage().text(), "Hello") << "a pending preedit stays out of the page";
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral(" world"));
    QCoreApplication::sendEvent(view, &commit);
    EXPECT_EQ(editor->storage().text(), "Hello world");

    drainEvents();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    // How much one undo takes back is left open; it must change the text, and one redo must bring
    // all of it back.
    const QString undone = editor->storage().text();
    EXPECT_NE(undone, "Hello world");
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->storage().text(), "Hello world");
    EXPECT_TRUE(editor->hasUnsavedText()) << "the save waits for the typing to stop";
    EXPECT_TRUE(stored(first).empty());

    // A QPointer turns null when its object is destroyed, which is how the deletion is seen below;
    // `editor` would be left dangling.
    const QPointer<app::PageEditor> left = editor;
    select({second});
    EXPECT_EQ(storedText(first), "Hello world") << "a switch while the save waits saves at once";
    // Posted deletions wait for an event loop to take them up, so they are delivered by hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(left.isNull()) << "the editor left behind deletes itself once saved";
    ASSERT_NE(p.pageEditor(), nullptr);
    EXPECT_EQ(p.pageEditor()->taskID(), second);

    select({first});
    EXPECT_EQ(p.pageEditor()->storage().text(), "Hello world") << "shown again from the store";
    // The text is the same, but the editor is a new one and its undo history starts empty.
    EXPECT_FALSE(p.pageEditor()->undoManager().canUndo());
}

TEST_F(DetailPage, QuittingSavesADirtyPageBeforeTheLastRound)
{
    const QString task = addTask(QStringLiteral("Task"));
    select({task});
    app::TaskDetailViewController& p = open();
    app::PageTextView* view = p.pageEditor()->textView();
    view->setFocus();
    QTest::keyClicks(view, QStringLiteral("Last words"));
    // The test processes no events between the signal and the check, so the save has to be done by
    // the time the emit returns.
    emit model->aboutToQuit();
    EXPECT_EQ(storedText(task), "Last words");
}

TEST_F(DetailPage, QuittingWhileASaveRunsStoresWhatWasTypedAfterItBegan)
{
    const QString task = addTask(QStringLiteral("Task"));
    select({task});
    app::TaskDetailViewController& p = open();
    app::PageEditor* editor = p.pageEditor();
    auto gate = std::make_shared<bool>(false);
    // The gate is put in before any typing, so that the first save already runs into it.
    app::PageEditorTesting::setWriter(*editor, std::make_shared<GatedWriter>(app::PageWriter::of(*model), gate));
    app::PageTextView* view = editor->textView();
    view->setFocus();
    QTest::keyClicks(view, QStringLiteral("First"));
    // This save starts with "First" and is then held; what is typed next comes after it began.
    editor->save();
    QTest::keyClicks(view, QStringLiteral(" and last"));
    EXPECT_GT(app::DeferredWork::unsaved().pending(), 0) << "the first save runs beside the event loop";
    // The signal goes out while the gate is still shut, so quitting meets a save that is running.
    // Opening the gate first could let that save finish and leave nothing to test.
    emit model->aboutToQuit();
    *gate = true;
    QElapsedTimer waited;
    waited.start();
    // The held save wakes from its sleep only through these events. The limit of ten seconds turns
    // a save that never ends into a failed check and not a hanging test.
    while (app::DeferredWork::unsaved().pending() > 0 && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(app::DeferredWork::unsaved().pending(), 0);
    EXPECT_EQ(storedText(task), "First and last");
}

TEST_F(DetailPage, TheHostIsAsHighAsThePage)
{
    const QString task = addTask(QStringLiteral("Task"));
    std::vector<PageBlock> blocks;
    for (int i = 0; i < 12; ++i)
        blocks.push_back(PageBlock::textBlock(QStringLiteral("Line %1").arg(i), std::nullopt, {}, QStringLiteral("b%1").arg(i)));
    // The blocks are written to the store before the task is selected, as edits that lead from an
    // empty page to these twelve lines.
    model->engine().pages().editPage(task, PageText::edits({}, blocks));
    select({task});
    app::TaskDetailViewController& p = open();
    app::PageEditor* editor = p.pageEditor();
    QWidget* host = editor->parentWidget();
    const int tall = host->height();
    EXPECT_GT(tall, app::PageEditor::emptyHeight);
    EXPECT_EQ(tall, editor->heightForWidth(host->width()));
    // The editor is laid over the host's whole rectangle, so the two heights must agree.
    EXPECT_EQ(editor->height(), tall);
    // Twelve lines of 21 with 8 between each and the insets: no spacing
    // above the first line or below the last.
    EXPECT_EQ(editor->textView()->height(), 12 * 21 + 11 * 8 + 8);

    // Replacing the whole range leaves one short line, which fits the height of an empty page, so
    // the host shrinks back to exactly that.
    editor->storage().replace({0, editor->storage().length()}, kit::AttributedText(QStringLiteral("short")));
    drainEvents();
    EXPECT_EQ(host->height(), app::PageEditor::emptyHeight);
}

} // namespace
} // namespace tf::testing
