/*
 * Runs Ann's open pane and Bob's model against one test server and checks that comments, edits,
 * deletes and read marks get across. Changes are made through a model or the pane, syncUntil()
 * waits for a condition to come true, and onServer() reads the server's own copy, so local state
 * cannot pass for a finished push.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/FadeView.h"
#include "app/detail/thread/CommentTextField.h"
#include "app/detail/thread/CommentView.h"
#include "app/detail/thread/LatestCommentBubble.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/DetailPaneServerFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class DetailPaneServer : public DetailPaneServerFixture {
protected:
    // An ID the server does not return gives nullopt, which is how the delete test sees that a
    // comment is gone.
    std::optional<JSONValue> onServer(const QString& path, const QString& id)
    {
        const JSONValue::Array objects = st::items(ann.getIds(path, {id}).body, "objects");
        return objects.empty() ? std::nullopt : std::optional<JSONValue>(objects.front());
    }
    void addComment(app::AppModel& m, const QString& text)
    {
        // The ID and the text are captured by value, so the task does not lean on this function's
        // arguments.
        m.perform([id = task, text](SyncEngine& engine) -> QCoro::Task<void> {
            engine.details().addComment(id, text);
            co_return;
        });
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (app::detail::CommentView* view : pane->commentViews()) {
            texts.push_back(view->text().toPlainText());
        }
        // A hidden box counts as no comments, whatever views it may still hold.
        return pane->commentsBox()->isHidden() ? QStringList() : texts;
    }
    std::optional<ReadMarkerRecord> annsMark()
    {
        for (const ReadMarkerRecord& mark : anns->store().fetchAll<ReadMarkerRecord>()) {
            if (mark.taskID == task) {
                return mark;
            }
        }
        return std::nullopt;
    }
};

TEST_F(DetailPaneServer, AnotherClientsCommentAppearsAndIsMarkedRead)
{
    addComment(*bobs, QStringLiteral("Which colour?"));
    ASSERT_TRUE(syncUntil([&] { return shownTexts() == QStringList{QStringLiteral("Which colour?")}; }))
        << "Bob's comment reaches Ann's open pane";
    EXPECT_TRUE(pane->latestBubble()->isVisibleTo(pane.get()));
    EXPECT_EQ(pane->latestBubble()->line(), QStringLiteral("Which colour?"));

    // The mark can exist in Ann's store before it is pushed; a revision above 0 is taken as the
    // sign that the server has accepted it.
    ASSERT_TRUE(syncUntil([&] { return annsMark().has_value() && annsMark()->revision > 0; }))
        << "Ann's read mark is pushed";
    const std::optional<JSONValue> marker = onServer(QStringLiteral("/read_markers"), annsMark()->id);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(st::textAt(*marker, "read_through_id"), annsMark()->readThroughID);

    addComment(*bobs, QStringLiteral("Blue, maybe"));
    ASSERT_TRUE(syncUntil([&] { return shownTexts().size() == 2; }));
    EXPECT_EQ(pane->latestBubble()->line(), QStringLiteral("Blue, maybe"));
    // Two comments in all: the newest fills the line, which leaves one other.
    EXPECT_EQ(pane->latestBubble()->countBox().text(), QStringLiteral("+1"));
}

TEST_F(DetailPaneServer, AnEditAndADeleteReachTheServer)
{
    addComment(*anns, QStringLiteral("Fist draft"));
    ASSERT_TRUE(syncUntil([&] { return shownTexts() == QStringList{QStringLiteral("Fist draft")}; }));
    const QString id = pane->shownComments().front().comment.id;
    // The comment has to be on the server first, so that the next wait observes an edit of it and
    // the last one a real removal.
    ASSERT_TRUE(syncUntil([&] { return onServer(QStringLiteral("/comments"), id).has_value(); }));

    // The answer is queued before the call that asks for it.
    prompter.answerText(QStringLiteral("OK"), QStringLiteral("First draft"));
    pane->editComment(id);
    ASSERT_TRUE(syncUntil([&] {
        const std::optional<JSONValue> c = onServer(QStringLiteral("/comments"), id);
        return c && st::textAt(*c, "text") == QStringLiteral("First draft");
    })) << "the edit reaches the server";
    ASSERT_TRUE(syncUntil([&] { return pane->commentViews().front()->meta().text().endsWith(QStringLiteral("edited")); }))
        << "the server's edit mark comes back";

    prompter.answer(QStringLiteral("Delete"));
    pane->deleteComment(id);
    ASSERT_TRUE(syncUntil([&] { return !onServer(QStringLiteral("/comments"), id).has_value(); }))
        << "the delete reaches the server";
    EXPECT_TRUE(shownTexts().isEmpty());
}

} // namespace
} // namespace tf::testing
