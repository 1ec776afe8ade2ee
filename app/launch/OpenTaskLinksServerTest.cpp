// Opening to-do links in Ann's window against the stand-in server: stored
// to-dos at once, missing ones after one sync round, and garbage without a
// read, a request or the window coming forward.
#include "app/launch/OpenTaskLinks.h"

#include "app/launch/IncomingLink.h"
#include "app/window/MainWindowController.h"
#include "core/net/SyncCoordinator.h"
#include "core/present/TaskLink.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;

// Each test starts from Ann's synced window showing her inbox, with one to-do, the fence, already
// stored in the list Home. Live updates are off, so a to-do made later stays unknown to the window
// until a sync round. Counting rounds in the server's log tells an immediate answer from one that
// needed a round.
class OpenTaskLinksTest : public ServerWindowsFixture {
protected:
    const QString home = st::newId();
    const QString fence = st::newId();
    QString inbox;
    std::unique_ptr<app::MainWindowController> controller;
    std::unique_ptr<ModelSignals> heard;

    // The order matters: Home and the fence are made before syncing starts, so that the window's
    // store holds them, and the signal recorder comes last, so that the selection set here is not
    // among what a test hears.
    void SetUp() override
    {
        ok(ann.createList(home, QStringLiteral("Home")));
        ok(ann.createTask(fence, home, QStringLiteral("Paint the fence")));
        inbox = ann.inboxId();
        anns = model(ann);
        startSyncing(*anns);
        // From now on only a round brings what others make.
        anns->engine().stopLiveUpdates();
        app::MainWindowController::Options options;
        options.settings = &defaults;
        options.automation = false;
        options.windowIsActive = [] { return true; };
        controller = std::make_unique<app::MainWindowController>(*anns, options);
        anns->setSelection(Selection::list(inbox));
        drainEvents();
        heard = std::make_unique<ModelSignals>(*anns);
    }

    // The controller was built on the fixture's model, so it goes before the fixture's own
    // teardown. A test may have reset it already: resetting an empty pointer does nothing.
    void TearDown() override
    {
        controller.reset();
        ServerWindowsFixture::TearDown();
    }

    // Counts the rounds so far by the root request each one logs. Earlier rounds are in the log
    // too, so tests compare with a count taken before opening the link.
    qsizetype walks() const { return harness.logLines.filter(QStringLiteral("socket GET /root")).size(); }
    qsizetype requests() const { return harness.logLines.size(); }

    bool shows(const QString& list, const QString& task) const
    {
        return anns->selection() == Selection::list(list) && anns->selectedTaskIDs() == QStringList{task};
    }

    void open(const QString& link)
    {
        app::openTaskLinks(link, *controller);
    }
};

TEST_F(OpenTaskLinksTest, AppLinksInAnyLetterCaseRevealAStoredToDoAtOnce)
{
    const QString upper = fence.toUpper();
    const struct {
        QString link;
        bool handedOver;
    } cases[] = {
        {QStringLiteral("tf://task/") + fence, true},
        {QStringLiteral("tallyforge://task/") + fence, true},
        {QStringLiteral("TF://TASK/") + fence, true},
        {QStringLiteral("TallyForge://Task/") + upper, true},
        // Read by the link's reader, but the link handler never passes it.
        {QStringLiteral("https://tallyforge.example/app/tasks/") + fence, false},
    };
    const qsizetype before = walks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        EXPECT_EQ(app::IncomingLink::read(c.link).form == app::IncomingLink::Form::task, c.handedOver);
        // Hidden and sent back to the inbox each time, so that no case can pass on what the one
        // before it left.
        controller->window()->hide();
        anns->setSelection(Selection::list(inbox));
        drainEvents();
        open(c.link);
        // No events run between opening and these checks: a stored to-do must be shown by the time
        // the call returns.
        EXPECT_TRUE(shows(home, fence));
        EXPECT_TRUE(controller->window()->isVisible()) << "the window comes forward";
    }
    drainEvents();
    EXPECT_TRUE(heard->toasts.empty());
    EXPECT_EQ(walks(), before) << "a stored to-do needs no round";
}

TEST_F(OpenTaskLinksTest, TheSelectionChangesAsAnyChangeOfListDoes)
{
    open(TaskLink::string(fence));
    std::vector<QString> told = heard->order;
    // Store signals are left out, since the test is about the order of the other two: the
    // selection is told first, then the tasks, each once.
    std::erase(told, QStringLiteral("store"));
    EXPECT_EQ(told, (std::vector<QString>{QStringLiteral("selection"), QStringLiteral("tasks")}));
    ASSERT_FALSE(anns->backStack().empty());
    anns->goBack();
    EXPECT_EQ(anns->selection(), Selection::list(inbox)) << "Back returns to where the window was";
}

TEST_F(OpenTaskLinksTest, AToDoMadeElsewhereAfterItsLinkWasCopiedIsRevealedAfterTheRound)
{
    const QString gate = st::newId();
    const QString link = TaskLink::string(gate);
    ok(ann.createTask(gate, home, QStringLiteral("Oil the gate")));
    drainEvents();
    ASSERT_FALSE(anns->task(gate)) << "not here before a round";
    const qsizetype before = walks();
    open(link);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(anns->selection(), Selection::list(inbox)) << "the window stays where it is meanwhile";
    ASSERT_TRUE(syncUntil([&] { return shows(home, gate); }));
    EXPECT_EQ(walks(), before + 1);
    EXPECT_TRUE(heard->toasts.empty());
}

// Ann's store alone cannot tell a to-do that is merely new from someone else's, so the toast has
// to wait for the round. The text is checked both as the model's signal and in the window's own
// toast.
TEST_F(OpenTaskLinksTest, AToDoOfAnotherAccountToastsOnlyOnceTheRoundEnded)
{
    const QString bobs = st::newId(), secret = st::newId();
    ok(bob.createList(bobs, QStringLiteral("Bob's")));
    ok(bob.createTask(secret, bobs, QStringLiteral("Surprise party")));
    const qsizetype before = walks();
    open(TaskLink::string(secret));
    drainEvents();
    EXPECT_TRUE(heard->toasts.empty()) << "not before the round";
    ASSERT_TRUE(syncUntil([&] { return !heard->toasts.empty(); }));
    EXPECT_EQ(walks(), before + 1) << "the round had ended";
    EXPECT_EQ(heard->toasts, (std::vector<QString>{QStringLiteral("That to-do isn't in this account")}));
    EXPECT_EQ(anns->selection(), Selection::list(inbox));
    EXPECT_EQ(controller->toast()->message(), QStringLiteral("That to-do isn't in this account"));
}

TEST_F(OpenTaskLinksTest, AFailedRoundEndsTheWaitAsAGoodOneDoes)
{
    // With the server stopped the round cannot succeed, and the link must still get its answer
    // instead of waiting on.
    harness.stop();
    open(TaskLink::string(st::newId()));
    ASSERT_TRUE(syncUntil([&] { return !heard->toasts.empty(); }));
    EXPECT_EQ(heard->toasts, (std::vector<QString>{QStringLiteral("That to-do isn't in this account")}));
    harness.startAgain();
}

TEST_F(OpenTaskLinksTest, SeveralLinksInOneHandOverShareOneRound)
{
    const QString gate = st::newId(), shed = st::newId(), missing = st::newId();
    ok(ann.createTask(gate, home, QStringLiteral("Oil the gate")));
    ok(ann.createTask(shed, home, QStringLiteral("Sweep the shed")));
    drainEvents();
    const qsizetype before = walks();
    // Opened back to back with no events run between them, so all three wait for the same round.
    // The missing one stands in the middle: it must neither hold up the to-do after it nor take
    // the selection.
    for (const QString& id : {gate, missing, shed}) {
        open(TaskLink::string(id));
    }
    ASSERT_TRUE(syncUntil([&] { return shows(home, shed) && !heard->toasts.empty(); }));
    drainEvents();
    EXPECT_EQ(walks(), before + 1) << "one round for all three";
    EXPECT_EQ(heard->toasts, (std::vector<QString>{QStringLiteral("That to-do isn't in this account")}));
    EXPECT_TRUE(shows(home, shed)) << "the last link's to-do shows";
}

// Has no expectation of its own: what it guards against is the link's wait waking up after the
// window, the recorder and the model are gone, and still using them.
TEST_F(OpenTaskLinksTest, AWindowClosedDuringTheRoundHearsNothing)
{
    // Held here because the model is destroyed below while the coordinator is still needed to wait
    // for the round.
    const std::shared_ptr<SyncCoordinator> coordinator = anns->coordinator().shared_from_this();
    open(TaskLink::string(st::newId()));
    controller.reset();
    heard.reset();
    anns.reset();
    // The closed window's stack may stop the round before it walks: wait for
    // whichever round is under way (none once stopped), then for the link's
    // wait to wake up.
    blockOn(coordinator->syncNow());
    drainEvents();
}

TEST_F(OpenTaskLinksTest, GarbageToastsWithoutAReadARequestOrTheWindowComingForward)
{
    const QString longID = QString(5000, u'a');
    // Near misses as well as plain garbage: no id, a wrong kind, something after the id, a path
    // stepping upwards (plain, and as %2E%2E%2F, which decodes to "../"), an id cut short, one far
    // too long and a foreign scheme.
    const QString cases[] = {
        QString(),
        QStringLiteral("tf://task/"),
        QStringLiteral("tf://task/not-an-id"),
        QStringLiteral("tf://list/") + fence,
        QStringLiteral("tf://task/") + fence + QStringLiteral("/extra"),
        QStringLiteral("tf://task/../") + fence,
        QStringLiteral("tf://task/%2E%2E%2F") + fence.left(30),
        QStringLiteral("tf://task/") + fence.left(35) + QStringLiteral("/"),
        QStringLiteral("tf://task/") + longID,
        QStringLiteral("mailto:") + fence,
        QStringLiteral("garbage"),
    };
    controller->window()->hide();
    const qsizetype before = requests();
    for (const QString& link : cases) {
        SCOPED_TRACE(link.left(80).toStdString());
        heard->toasts.clear();
        open(link);
        // Checked before any events run: unlike a missing to-do, a text that is no link is
        // answered within the call itself.
        EXPECT_EQ(heard->toasts, (std::vector<QString>{QStringLiteral("That isn't a link to a to-do")}));
        EXPECT_FALSE(controller->window()->isVisible());
        EXPECT_EQ(anns->selection(), Selection::list(inbox));
    }
    drainEvents();
    EXPECT_EQ(requests(), before) << "nothing asked of the server";
}

} // namespace
} // namespace tf::testing
