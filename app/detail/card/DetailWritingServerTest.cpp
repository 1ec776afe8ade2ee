/*
 * Follows what is written in a detail pane from the key press to the local store, through the
 * server and into another client's store. One fixture gives both people a shared to-do they can
 * work on; the other makes Bob a viewer, so his comment appears locally and is withdrawn when the
 * server refuses it. Local effects are awaited with runUntil, and those that depend on the server
 * with syncUntil. Several tests drain the event loop after the first alert or toast, so that a
 * second one would be counted too.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/DetailTitleField.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// One person's detail pane, shown in an active window, on the to-do `task`
// of the list `list`.
class WritingPaneFixture : public ServerWindowsFixture {
protected:
    // New ids for each test, so that its records cannot be mistaken for those of another.
    const QString list = st::newId(), task = st::newId();
    std::unique_ptr<app::TaskDetailViewController> pane;

    // Selects the to-do first and then builds the pane on the model. Returns once the window is
    // active, which focus needs, and the pane has loaded its to-do.
    void openPane(app::AppModel& m)
    {
        m.setSelectedTaskIDs({task});
        pane = std::make_unique<app::TaskDetailViewController>(m);
        pane->resize(400, 760);
        pane->show();
        pane->activateWindow();
        drainEvents();
        ASSERT_TRUE(runUntil([&] { return pane->isActiveWindow() && pane->task(); }));
    }
    void TearDown() override
    {
        // The pane was built on a reference to the model, so it goes before the base fixture is
        // torn down.
        pane.reset();
        ServerWindowsFixture::TearDown();
    }
};

// Ann writes in her pane on a to-do of a list she shares with Bob; both
// sync with the server.
class DetailWritingServer : public WritingPaneFixture {
protected:
    void SetUp() override
    {
        shareOneToDoAndSync(list, task);
        openPane(*anns);
    }

    // Nullopt means the store has no such to-do, which keeps a deletion apart from an empty title.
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
    // Replaces the field's whole text but does not commit it: the caller presses Return for that,
    // or leaves the text as a draft. The text goes in without key events, so no field command
    // fires.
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
    // Checked before any wait for the sync, so the title must not depend on the server's answer.
    EXPECT_EQ(pane->titleField()->title(), QStringLiteral("Paint the fence #weekend")) << "drawn at once";
    write(pane->commentField(), QStringLiteral("Green, I think"));
    QTest::keyClick(pane->commentField(), Qt::Key_Return);
    EXPECT_TRUE(pane->commentField()->toPlainText().isEmpty());
    ASSERT_TRUE(syncUntil([&] {
        // Comparing with a one-item list also fails if the comment arrives twice.
        return titleIn(*bobs, task) == QStringLiteral("Paint the fence #weekend")
               && commentsIn(*bobs, task) == QStringList{QStringLiteral("Green, I think")};
    }));
    EXPECT_TRUE(prompter.asked().empty());
}

// The order makes the case: the comment is a draft when the other client deletes the to-do, and
// Return is pressed after that deletion has reached this store. The draft must survive, so that
// its text is not lost with the to-do.
TEST_F(DetailWritingServer, APostOnAToDoTheOtherClientDeletedComesBackWithOneAlert)
{
    write(pane->commentField(), QStringLiteral("Still need paint?"));
    bobs->perform([id = task](SyncEngine& engine) -> QCoro::Task<void> {
        engine.tasks().deleteTask(id);
        co_return;
    });
    ASSERT_TRUE(syncUntil([&] { return !titleIn(*anns, task); }));
    // Given ahead of the key press, so the alert finds its answer waiting.
    prompter.answer(QStringLiteral("OK"));
    pane->commentField()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(runUntil([&] { return pane->commentField()->hasFocus(); }));
    QTest::keyClick(pane->commentField(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == 1; }));
    EXPECT_EQ(pane->commentField()->toPlainText(), QStringLiteral("Still need paint?"));
    drainEvents();
    // The wait above ends at the first alert; this count after draining shows that no second one
    // followed.
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(commentsIn(*bobs, task).isEmpty());
}

// Bob only views Ann's list: his client writes a comment at once, and the
// server refuses it when the sync pushes it.
class DetailWritingRefusedServer : public WritingPaneFixture {
protected:
    std::vector<QString> toasts;

    void SetUp() override
    {
        ok(ann.createList(list, QStringLiteral("Home")));
        ok(ann.createTask(task, list, QStringLiteral("Paint the fence")));
        const JSONValue invite = ok(ann.post(QStringLiteral("/list_memberships"),
            JSONValue::object({{"id", st::newId()}, {"list_id", list}, {"email", bobMail}, {"role", "viewer"}})));
        // The invited person accepts by sending the whole membership back with its status changed.
        // Until then the invitation is pending.
        ok(bob.put(QStringLiteral("/list_memberships/") + st::textAt(invite, "id"), st::with(invite, {{"status", "accepted"}})));
        // Made after the membership is accepted, so the list is already open to this account when
        // syncing starts.
        bobs = model(bob);
        startSyncing(*bobs);
        // With the model as context object, the connection ends when the model is destroyed.
        QObject::connect(bobs.get(), &app::AppModel::showToast, bobs.get(),
            [this](const QString& message, bool) { toasts.push_back(message); });
        openPane(*bobs);
    }

    // Reads what the pane shows, not the store, so the test can see the comment appear and go away
    // again.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const CommentContent& c : pane->shownComments()) {
            texts.append(c.comment.text);
        }
        return texts;
    }
};

TEST_F(DetailWritingRefusedServer, APostTheServerRefusesGoesWithOneToastAndLeavesWhatWasTypedSince)
{
    QTextEdit* field = pane->commentField();
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(runUntil([&] { return field->hasFocus(); }));
    field->insertPlainText(QStringLiteral("Looks good"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->toPlainText().isEmpty());
    ASSERT_TRUE(runUntil([&] { return shownTexts() == QStringList{QStringLiteral("Looks good")}; }))
        << "written here at once";
    // Typed after the post and before the refusal arrives, to show that taking the comment back
    // leaves a newer draft alone.
    field->insertPlainText(QStringLiteral("Also"));

    ASSERT_TRUE(syncUntil([&] { return !toasts.empty(); }));
    // Waited for separately, since the toast and the pane's update need not come in the same turn
    // of the event loop.
    ASSERT_TRUE(runUntil([&] { return shownTexts().isEmpty(); })) << "the refused comment is taken back";
    drainEvents();
    EXPECT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts.front().toStdString(), "The server didn't save a change: You don't have access to that.");
    EXPECT_TRUE(prompter.asked().empty()) << "a refusal is told once, by the toast, not by an alert";
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Also")) << "what was typed since stays";
    EXPECT_TRUE(field->hasFocus());
    // The comment must be gone from the store as well, not just from the pane.
    EXPECT_TRUE(bobs->store().fetchAll<CommentRecord>().empty());
}

} // namespace
} // namespace tf::testing
