/*
 * Tests writing in the detail pane with two clients that sync through a server: what Ann commits
 * must reach Bob's store, and a post on a deleted to-do must give her the text back with one
 * alert. SetUp shares and selects the to-do and waits for an active pane; write fills a field and
 * the test presses Return. Results arrive asynchronously, so the tests wait with runUntil or
 * syncUntil before they judge them.
 */
#include "app/detail/TaskDetailViewController.h"

#include "app/detail/DetailTitleField.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann writes in her pane on a to-do of a list she shares with Bob; both
// sync with the server.
class DetailWritingServer : public ServerWindowsFixture {
protected:
    const QString list = st::newId(), task = st::newId();
    std::unique_ptr<app::TaskDetailViewController> pane;

    void SetUp() override
    {
        shareOneToDoAndSync(list, task);
        // The pane is given only the model, so the selection is what tells it which to-do to show.
        anns->setSelectedTaskIDs({task});
        pane = std::make_unique<app::TaskDetailViewController>(*anns);
        pane->resize(400, 760);
        pane->show();
        pane->activateWindow();
        drainEvents();
        ASSERT_TRUE(runUntil([&] { return pane->isActiveWindow() && pane->task(); }));
    }
    void TearDown() override
    {
        // The pane was built on Ann's model, so it goes before the base class tears the clients
        // down.
        pane.reset();
        ServerWindowsFixture::TearDown();
    }

    // An empty result means the to-do is not in that client's store, which is how the deletion
    // test sees the delete arrive.
    static std::optional<QString> titleIn(app::AppModel& m, const QString& id)
    {
        const std::optional<TaskRecord> found = m.store().fetch<TaskRecord>(id);
        return found ? std::optional<QString>(found->title) : std::nullopt;
    }
    static QStringList commentsIn(app::AppModel& m, const QString& taskID)
    {
        QStringList texts;
        for (const CommentRecord& c : m.store().fetchAll<CommentRecord>()) {
            if (c.taskID == taskID) {
                texts.append(c.text);
            }
        }
        return texts;
    }
    // Replaces the whole text of a QTextEdit; another kind of widget only gets the focus. A failed
    // ASSERT leaves this helper but not the calling test.
    void write(QWidget* field, const QString& text)
    {
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(runUntil([&] { return field->hasFocus(); }));
        if (auto* edit = qobject_cast<QTextEdit*>(field)) {
            edit->selectAll();
            edit->insertPlainText(text);
        }
    }
};

TEST_F(DetailWritingServer, ARenameAndAPostReachTheOtherClient)
{
    write(pane->titleField(), QStringLiteral("Paint the fence #weekend"));
    QTest::keyClick(pane->titleField(), Qt::Key_Return);
    EXPECT_EQ(pane->titleField()->title(), QStringLiteral("Paint the fence #weekend")) << "drawn at once";
    write(pane->commentField(), QStringLiteral("Green, I think"));
    QTest::keyClick(pane->commentField(), Qt::Key_Return);
    EXPECT_TRUE(pane->commentField()->toPlainText().isEmpty());
    ASSERT_TRUE(syncUntil([&] {
        return titleIn(*bobs, task) == QStringLiteral("Paint the fence #weekend")
               && commentsIn(*bobs, task) == QStringList{QStringLiteral("Green, I think")};
    }));
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(DetailWritingServer, APostOnAToDoTheOtherClientDeletedComesBackWithOneAlert)
{
    write(pane->commentField(), QStringLiteral("Still need paint?"));
    bobs->perform([id = task](SyncEngine& engine) -> QCoro::Task<void> {
        engine.tasks().deleteTask(id);
        co_return;
    });
    // Return is pressed only after the deletion has reached Ann's store, while her draft still
    // stands in the field.
    ASSERT_TRUE(syncUntil([&] { return !titleIn(*anns, task); }));
    prompter.answer(QStringLiteral("OK"));
    pane->commentField()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(runUntil([&] { return pane->commentField()->hasFocus(); }));
    QTest::keyClick(pane->commentField(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == 1; }));
    EXPECT_EQ(pane->commentField()->toPlainText(), QStringLiteral("Still need paint?"));
    // Lets late events run, so that a second alert would be counted by the next check.
    drainEvents();
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(commentsIn(*bobs, task).isEmpty());
}

} // namespace
} // namespace tf::testing
