/*
 * Checks the installed hooks through a launched delegate: two menu actions sent through the router
 * must open their dialogs, and an intent's reply must reach the notification center. Prompts and
 * notifications are recorded, and the tests read them back.
 */
#include "app/launch/ToolHooks.h"

#include "app/settings/SettingsWindowController.h"
#include "app/window/MainWindowController.h"
#include "core/model/records/TaskRecord.h"
#include "core/store/Store.h"
#include "testing/app/AppDelegateFixture.h"
#include "testing/notifications/FakeNotificationCenter.h"

#include <QAction>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class ToolHooksTest : public AppDelegateFixture {
protected:
    FakeNotificationCenter replies;

    // The tip jar hook is global rather than part of a setup, so it is emptied here, or it would
    // stay set for the tests that follow.
    ~ToolHooksTest() override { app::SettingsWindowController::tipJarHook() = {}; }
    app::AppDelegate& launchWithHooks()
    {
        // The hooks go into the setup before the launch, which takes it over by move.
        app::AppDelegate::Setup s = setup();
        app::installToolHooks(s);
        return launch(std::move(s));
    }
    QStringList notified() const
    {
        QStringList titles;
        for (const NotificationRequest& request : replies.added) {
            titles << request.title;
        }
        return titles;
    }
};

TEST_F(ToolHooksTest, TheHelpMenusReportAndInstallItemsOpenTheirDialogs)
{
    saveAnn();
    launchWithHooks();
    ASSERT_TRUE(inSession());
    EXPECT_TRUE(app::SettingsWindowController::tipJarHook());

    // The answer is laid in before the action is sent, since the dialog asks for it during that
    // call.
    prompter.answer(QStringLiteral("Cancel"));
    EXPECT_TRUE(router.send(QStringLiteral("sendDiagnosticReport:")));
    ASSERT_EQ(prompter.asked().size(), 1U);
    EXPECT_EQ(prompter.asked()[0].buttons, (QStringList{QStringLiteral("Send"), QStringLiteral("Cancel")}));
    const QString report = prompter.asked()[0].shown->text;
    // With a main window open, the report must not call the window unknown.
    EXPECT_FALSE(report.contains(QStringLiteral("\nWindow: unknown\n"))) << report.toStdString();

    prompter.answer(QStringLiteral("Done"));
    EXPECT_TRUE(router.send(QStringLiteral("installCommandLineTool:")));
    ASSERT_EQ(prompter.asked().size(), 2U);
    EXPECT_EQ(prompter.asked()[1].message, QStringLiteral("Install the tf command"));
    EXPECT_TRUE(prompter.asked()[1].shown->text.endsWith(QStringLiteral("/cli/tf' /usr/local/bin/tf")))
        << prompter.asked()[1].shown->text.toStdString();
}

TEST_F(ToolHooksTest, AnIntentsReplyIsNotifiedAndSignedOutNothingIsAdded)
{
    launchWithHooks();
    ASSERT_FALSE(delegate->model());
    app::addToDo(*delegate, app::AddToDoIntent(QStringLiteral("Milk"), std::nullopt), replies);
    EXPECT_EQ(notified(), QStringList{QStringLiteral("Sign in to Tallyforge first.")});
    closeDelegate();

    saveAnn();
    launchWithHooks();
    ASSERT_TRUE(runUntil([&] { return synced() && delegate->model()->store().me(); }));
    app::addToDo(*delegate, app::AddToDoIntent(QStringLiteral("Milk tomorrow"), QStringLiteral("inbox")), replies);
    // The word "tomorrow" is taken out of the title. The signed-out reply is still first in the
    // list, hence back().
    EXPECT_EQ(notified().back(), QStringLiteral("Added “Milk”."));
    EXPECT_FALSE(replies.added.back().sound);
    // Exactly one: the attempt made while signed out must not turn up after signing in.
    EXPECT_TRUE(runUntil([&] { return delegate->model()->store().fetchAll<TaskRecord>().size() == 1; }));
}

} // namespace
} // namespace tf::testing
