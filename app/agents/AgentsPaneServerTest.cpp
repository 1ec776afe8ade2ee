// The agents pane over Ann's loader on the stand-in server: when it
// redraws, what it shows, and what its controls change.

#include "app/agents/AgentsPaneController.h"
#include "app/agents/SecretText.h"
#include "app/automation/windows/ViewDump.h"
#include "core/sync/SyncEngine.h"
#include "kit/tables/RowTable.h"
#include "testing/app/AgentsPaneFixture.h"
#include "testing/desktop/RecordingWorkspace.h"
#include "testing/desktop/ScrollBarWaits.h"
#include "testing/widget/CountingRowSource.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Facts = AgentsPaneFixture;

TEST_F(Facts, NothingIsDrawnBeforeTheViewAndOnceForTwoReloads)
{
    // A reload before show() has no view to fill, so it leaves rows() empty and the count at 0;
    // show() makes the first build.
    pane->reload();
    EXPECT_TRUE(pane->rows().empty());
    EXPECT_EQ(pane->rebuilds(), 0);

    pane->show();
    EXPECT_EQ(pane->rebuilds(), 1);
    EXPECT_EQ(fact("agent").toString(), QStringLiteral("Scout"));
    // Neither reload() nor a notice carrying the same reads builds again, so the count stays at
    // the 1 left by show().
    pane->reload();
    reloadAll();
    EXPECT_EQ(pane->rebuilds(), 1);
}

TEST_F(Facts, TypingTheNameSurvivesANoticeUntilHandedIn)
{
    pane->show();
    // The keys append to the name already in the field, "Scout", and nothing is sent while the
    // text is only typed.
    QTest::keyClicks(pane->nameField(), QStringLiteral(" Two"));
    // Opening a disclosure and taking a notice are both chances to redraw. The count staying at 1
    // shows the field was not rebuilt, which would have lost the half-typed name.
    pane->toggleDisclosure(AgentsPaneSession::Disclosure::setup, std::nullopt);
    reloadAll();
    EXPECT_EQ(pane->rebuilds(), 1);
    EXPECT_EQ(pane->nameField()->text(), QStringLiteral("Scout Two"));

    // The signal is raised by hand because typing alone does not end the edit. The rename then
    // goes to the server, so the new name has to be waited for.
    emit pane->nameField()->editingFinished();
    ASSERT_TRUE(until([&] { return fact("agent").toString() == QLatin1String("Scout Two"); }));
    EXPECT_TRUE(fact("setup_open").toBool());
    EXPECT_EQ(onServer(scout)->name(), QStringLiteral("Scout Two"));
}

TEST_F(Facts, ARenameToTheSameNameSendsNothingABlankOneIsRefused)
{
    pane->show();
    struct Case {
        const char* typed;
        QStringList errors;
        const char* shown;
    };
    // The second name differs from the first only in its surrounding blanks, so it counts as the
    // same name and stays as typed. The blank one gives an error and puts "Scout" back in the
    // field.
    const std::vector<Case> cases{
        {"Scout", {}, "Scout"},
        {"  Scout\t", {}, "  Scout\t"},
        {"   ", {"Give it a name."}, "Scout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The revision is taken anew for each case. Comparing names would not do, since a rename
        // from "Scout" to "Scout" looks the same on the server as none at all.
        const std::int64_t revision = onServer(scout)->user.revision;
        pane->nameField()->setText(QString::fromUtf8(c.typed));
        emit pane->nameField()->editingFinished();
        drainEvents();
        EXPECT_EQ(facts("errors"), c.errors);
        EXPECT_EQ(pane->nameField()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(onServer(scout)->user.revision, revision);
    }
}

TEST_F(Facts, AVanishedChoiceFallsToTheFirstAgentThenTheAdd)
{
    pane->show();
    pane->selectRow(QStringLiteral("Desk Helper"));
    ASSERT_EQ(fact("showing").toString(), QStringLiteral("app"));
    const QString appID = pane->selectedApp()->id;

    // The app goes through Ann's connection to the server, not through the pane, so the pane still
    // holds a choice that the next reload no longer finds.
    ok(ann.send(QStringLiteral("DELETE"), QStringLiteral("/connections/") + appID, JSONValue::object({})));
    reloadAll();
    EXPECT_EQ(fact("showing").toString(), QStringLiteral("agent"));
    EXPECT_EQ(fact("sidebar_selected").toString(), QStringLiteral("Scout"));

    ok(ann.send(QStringLiteral("DELETE"), QStringLiteral("/agents/") + scout, JSONValue::object({})));
    reloadAll();
    EXPECT_EQ(fact("showing").toString(), QStringLiteral("add"));
    // In this fact a heading starts with "# ", a note with "~ " and the add row with "+ ", while
    // apps and agents stand bare. With both lists empty, each section has a note in place of its
    // rows.
    EXPECT_EQ(facts("sidebar"), (QStringList{"# Acting as you", "~ Nothing acts as you.", "# Agents",
                                             "~ No agents yet.", "+ Add Agent"}));
    EXPECT_EQ(fact("sidebar_selected").toString(), QStringLiteral("+ Add Agent"));
}

TEST_F(Facts, AnAppIsTurnedDownToReadingNeverUp)
{
    pane->show();
    pane->selectRow(QStringLiteral("Desk Helper"));
    auto* mode = part<QTabBar>(QStringLiteral("mode"));
    ASSERT_TRUE(mode);
    // Tab 0 is reading and tab 1 is writing; writing is open here only because the app can still
    // write.
    EXPECT_TRUE(mode->isTabEnabled(1));
    EXPECT_FALSE(fact("read_only").toBool());

    emit mode->tabBarClicked(0);
    // The bar is looked up again on each try because the redraw may replace it, and a pointer kept
    // from before could then dangle.
    ASSERT_TRUE(until([&] {
        const auto* drawn = part<QTabBar>(QStringLiteral("mode"));
        return drawn && !drawn->isTabEnabled(1);
    }));
    EXPECT_TRUE(fact("read_only").toBool());
    mode = part<QTabBar>(QStringLiteral("mode"));
    EXPECT_FALSE(mode->isTabEnabled(1));
    EXPECT_FALSE(pane->selectedApp()->canWrite());

    // Asking for writing again only draws the control back.
    mode->setCurrentIndex(1);
    // The handler is called directly, as a click on the disabled tab would not get through. The
    // bar is fetched once more afterwards to see what was drawn back.
    pane->modePicked(mode);
    EXPECT_TRUE(fact("read_only").toBool());
    EXPECT_EQ(part<QTabBar>(QStringLiteral("mode"))->currentIndex(), 0);
}

TEST_F(Facts, TheSidebarRowsHeightsAndWhatCanBeChosen)
{
    pane->show();
    EXPECT_EQ(facts("sidebar"), (QStringList{"# Acting as you", "Desk Helper", "# Agents", "Scout", "+ Add Agent"}));
    EXPECT_EQ(facts("sidebar_lines").size(), 2);
    struct Case {
        int row;
        int height;
        bool selectable;
    };
    // Rows 0 to 4 are heading, app, heading, agent and add. Rows 5 and -1 lie just outside the
    // list: they must still get a height, 26, and must not be selectable.
    const std::vector<Case> cases{{0, 30, false}, {1, 44, true}, {2, 30, false}, {3, 44, true}, {4, 32, true},
                                  {5, 26, false}, {-1, 26, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(pane->heightOfRow(*pane->table(), c.row), c.height);
        EXPECT_EQ(pane->shouldSelectRow(*pane->table(), c.row), c.selectable);
    }
    // The pane chose Scout for the table, not the user: nothing was chosen.
    EXPECT_EQ(fact("sidebar_selected").toString(), QStringLiteral("Scout"));
    EXPECT_FALSE(pane->session().chosen);

    // A click on a heading changes nothing; one on an app chooses it.
    const auto click = [&](int row) {
        // A real click at the middle of the row takes the table's own way of selecting, which
        // selectRow() would pass by.
        QTest::mouseClick(pane->table()->viewport(), Qt::LeftButton, {}, pane->table()->rectOfRow(row).center());
    };
    click(0);
    EXPECT_FALSE(pane->session().chosen);
    EXPECT_EQ(fact("sidebar_selected").toString(), QStringLiteral("Scout"));
    click(1);
    EXPECT_EQ(pane->session().chosen, AgentsItem::app(pane->selectedApp()->id));
}

// Rows that compare equal leave the table alone: a redraw, a notice with
// the same reads or another choice fill no row again and make no widget;
// a new agent's row reloads it.
TEST_F(Facts, EqualRowsLeaveTheTableAlone)
{
    pane->show();
    // What show() left queued must run first, or it would be counted against the cases below.
    drainEvents();
    kit::RowTable& table = *pane->table();
    const int made = table.madeWidgets();
    // The pairs hold widget pointers, so comparing them at the end proves that the very same
    // widgets are still in the same rows, not merely equal ones.
    const std::vector<std::pair<int, QWidget*>> live = table.liveRows();
    ASSERT_EQ(live.size(), 5u);
    // The counter goes in only once the table is drawn, so its counts leave out the first fill.
    CountingRowSource counting(table, *pane);
    struct Case {
        const char* name;
        std::function<void()> redraw;
        const char* selected;
    };
    const std::vector<Case> cases{
        {"a redraw", [&] { pane->reload(); }, "Scout"},
        {"a notice, nothing changed", [&] { reloadAll(); }, "Scout"},
        {"the app chosen", [&] { pane->selectRow(QStringLiteral("Desk Helper")); }, "Desk Helper"},
        {"the agent chosen again", [&] { pane->selectRow(QStringLiteral("Scout")); }, "Scout"},
    };
    // The counts are not reset between cases: zero has to hold over all four redraws, and one
    // stray fill fails every later case too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.redraw();
        drainEvents();
        EXPECT_EQ(counting.rowReads, 0);
        EXPECT_EQ(counting.fills, 0);
        EXPECT_EQ(fact("sidebar_selected").toString(), QString::fromUtf8(c.selected));
    }
    EXPECT_EQ(table.madeWidgets(), made);
    EXPECT_EQ(table.liveRows(), live);

    serverAgent(QStringLiteral("Wren"));
    reloadAll();
    // One row more makes the lists differ, so there is a single reload. The sidebar then has six
    // rows, hence at least six fills.
    EXPECT_EQ(counting.rowReads, 1);
    EXPECT_GE(counting.fills, 6);
    EXPECT_EQ(facts("sidebar"), (QStringList{"# Acting as you", "Desk Helper", "# Agents", "Scout", "Wren", "+ Add Agent"}));
}

TEST_F(Facts, ChoosingByPath)
{
    // Two agents now share a name, so the name alone no longer tells them apart.
    const QString second = serverAgent(QStringLiteral("Scout"));
    reloadAll();
    pane->show();
    struct Case {
        const char* path;
        std::optional<QString> chosen;
    };
    // The number after "#" counts from 1 among rows of the same name: "Scout#2" is the second
    // agent, while 0, -1 and 3 are out of range and choose nothing. A suffix that is no number, as
    // in "Scout#x" or "Scout#", is passed over and gives the first. "Agents" is a heading and
    // cannot be chosen.
    const std::vector<Case> cases{
        {"Scout#2", second}, {"Scout", scout}, {"Scout#0", std::nullopt}, {"Scout#-1", std::nullopt},
        {"Scout#3", std::nullopt}, {"Scout#x", scout}, {"Scout#", scout}, {"Nobody", std::nullopt},
        {"", std::nullopt}, {"Agents", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Without the reset, a path that chooses nothing would still show the choice of the case
        // before.
        pane->resetSession();
        pane->selectRow(QString::fromUtf8(c.path));
        EXPECT_EQ(pane->session().chosen ? std::optional(pane->session().chosen->id) : std::nullopt, c.chosen);
    }
}

TEST_F(Facts, TheAddFlowInItsStates)
{
    // With no loader there are neither agents nor connections, so the pane falls to the add flow:
    // first the cards, and the name field only once a kind is picked.
    app::Agents::clear();
    pane->show();
    EXPECT_EQ(fact("showing").toString(), QStringLiteral("add"));
    EXPECT_TRUE(part<QPushButton>(QStringLiteral("card.agent")));
    EXPECT_FALSE(part<QLineEdit>(QStringLiteral("newName")));

    pane->pick(AddAgentKind::actsAsYou);
    EXPECT_EQ(fact("address").toString(), QStringLiteral("Needs a connection"));
    EXPECT_EQ(facts("vendors").size(), 2);
    // There is no address yet, only the words standing in its place, and those must not be copied.
    pane->copyAddress();
    EXPECT_TRUE(copies.empty());

    pane->pick(AddAgentKind::agent);
    EXPECT_TRUE(part<QLineEdit>(QStringLiteral("newName")));
    // The folders do not depend on the loader: Ann's is offered although no agents were read.
    EXPECT_TRUE(part<QCheckBox>(QStringLiteral("folder.") + annsFolder));
    EXPECT_EQ(fact("add_kind").toString(), QStringLiteral("agent"));
}

// The stand-in hands out an MCP address it does not serve; the pane shows
// and copies it as given.
TEST_F(Facts, VendorsOpenTheirPagesAndTheAddressIsShownAsGiven)
{
    // It has to exist before the clicks, so that the pages they open are recorded in it.
    RecordingWorkspace workspace;
    pane->show();
    pane->pick(AddAgentKind::actsAsYou);
    const QString address = loader->connections()->url;
    EXPECT_TRUE(address.contains(QLatin1String("/mcp/")));
    EXPECT_EQ(fact("address").toString(), address);
    pane->copyAddress();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].text, address);

    QStringList wanted;
    for (const AddAgentKind::Vendor& vendor : AddAgentKind::vendors()) {
        // Collected in the vendors' own order and sorted below, because the fact lists them
        // sorted. The opened pages are instead checked in the order of the clicks.
        wanted << vendor.url;
        part<QWidget>(QStringLiteral("vendor.") + vendor.url)->findChild<QPushButton*>()->click();
    }
    wanted.sort();
    EXPECT_EQ(facts("vendors"), wanted);
    ASSERT_EQ(workspace.opened.size(), 2u);
    EXPECT_EQ(workspace.opened[0], QUrl(AddAgentKind::vendors()[0].url));
    EXPECT_EQ(workspace.opened[1], QUrl(AddAgentKind::vendors()[1].url));
}

TEST_F(Facts, MakingAnAgentTrimsItsNameAndJoinsTheTickedFolders)
{
    pane->show();
    pane->pick(AddAgentKind::agent);
    // Three spaces trim to nothing, so the name is refused and the loader still has Scout alone.
    blockOn(pane->makeAgent(QStringLiteral("   "), {}));
    EXPECT_EQ(facts("errors"), QStringList{"Give the agent a name."});
    EXPECT_EQ(loader->agents()->size(), 1u);

    // From here the real controls are used, so the field, the tick and the button are shown to
    // reach the same making of an agent.
    QTest::keyClicks(part<QLineEdit>(QStringLiteral("newName")), QStringLiteral("  Pip  "));
    part<QCheckBox>(QStringLiteral("folder.") + annsFolder)->setChecked(true);
    part<QPushButton>(QStringLiteral("make"))->click();
    ASSERT_TRUE(until([&] { return fact("agent").toString() == QLatin1String("Pip"); }));
    // Success ends the add flow: the kind is cleared, the earlier error is gone, and the new agent
    // is chosen with its setup open.
    EXPECT_TRUE(fact("setup_open").toBool());
    EXPECT_EQ(fact("add_kind").toString(), QString());
    EXPECT_TRUE(facts("errors").isEmpty());
    EXPECT_EQ(facts("folders_ticked"), QStringList{annsFolder});
}

TEST_F(Facts, PickupColourAndFolderChanges)
{
    pane->show();
    auto* pickup = part<QComboBox>(QStringLiteral("pickup"));
    pickup->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the test emits it.
    emit pickup->activated(1);
    ASSERT_TRUE(until([&] { return loader->agents()->front().pickupFrom == Agent::PickupFrom::anyone; }));

    QAbstractButton* teal = nullptr;
    for (QAbstractButton* swatch : part<QWidget>(QStringLiteral("colors"))->findChildren<QAbstractButton*>()) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(swatch)->role(), QAccessible::RadioButton);
        // A swatch's object name is its colour's raw value, so just the swatch of the agent's
        // present colour may be checked.
        EXPECT_EQ(swatch->isChecked(), swatch->objectName() == loader->agents()->front().color().rawValue());
        if (swatch->objectName() == QLatin1String("teal")) {
            teal = swatch;
        }
    }
    ASSERT_TRUE(teal);
    // Clicked after the loop, once every swatch has been compared with the old colour.
    teal->click();
    ASSERT_TRUE(until([&] { return loader->agents()->front().color() == AgentColor::teal; }));

    // A tick that fails comes back unticked with its error.
    anns->engine().setOffline(true);
    part<QCheckBox>(QStringLiteral("folder.") + annsFolder)->click();
    ASSERT_TRUE(until([&] { return !facts("errors").isEmpty(); }));
    // The click has already ticked the box, though the agent's folders did not change. Fact and
    // box are both checked, since either could keep the tick.
    EXPECT_TRUE(facts("folders_ticked").isEmpty());
    EXPECT_FALSE(part<QCheckBox>(QStringLiteral("folder.") + annsFolder)->isChecked());
}

TEST_F(Facts, ATokenIsCopiedAsASecretShownMaskedAndForgotten)
{
    pane->show();
    // Making a token also copies it, without a press on copy, and opens both the setup and the
    // part below it where the token stands.
    blockOn(pane->makeToken());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].secret);
    EXPECT_TRUE(fact("token_shown").toBool());
    EXPECT_TRUE(fact("setup_open").toBool());
    EXPECT_TRUE(pane->session().isOpen(AgentsPaneSession::Disclosure::cantSignIn, scout));
    auto* token = part<app::SecretText>(QStringLiteral("token"));
    ASSERT_TRUE(token);
    // The widget holds the real token while its dump may carry only the mask; otherwise any dump
    // of the pane would write the token out.
    EXPECT_EQ(token->text(), copies[0].text);
    const std::optional<QString> dumped = app::ViewDump::describeView(token);
    ASSERT_TRUE(dumped);
    EXPECT_FALSE(dumped->contains(copies[0].text));
    EXPECT_TRUE(dumped->contains(app::SecretText::mask()));

    pane->copyToken();
    EXPECT_EQ(copies.size(), 2u);
    // The token lives only in the session, so a reset drops it together with the open disclosures.
    pane->resetSession();
    EXPECT_FALSE(fact("token_shown").toBool());
    EXPECT_FALSE(fact("setup_open").toBool());
}

TEST_F(Facts, RevokingASignInAndCopyingThePrompt)
{
    pane->show();
    ASSERT_FALSE(facts("signed_in").isEmpty());
    // A copy, not a pointer into the loader's list, which may be replaced once the sign-in is
    // revoked.
    const Agent agent = *pane->selectedAgent();
    part<QWidget>(QStringLiteral("signIn.") + agent.signIns.front().id)->findChild<QPushButton*>()->click();
    ASSERT_TRUE(until([&] { return facts("signed_in").isEmpty(); }));
    EXPECT_TRUE(part<QWidget>(QStringLiteral("nothingSignedIn")));

    pane->toggleDisclosure(AgentsPaneSession::Disclosure::setup, std::nullopt);
    ASSERT_TRUE(fact("prompt").toString().contains(QLatin1String("--agent ")));
    pane->copyPrompt();
    ASSERT_EQ(copies.size(), 1u);
    // Unlike a token, the prompt is copied as ordinary text.
    EXPECT_FALSE(copies[0].secret);
    EXPECT_EQ(fact("copied").toString(), QStringLiteral("Copied the prompt."));
}

TEST_F(Facts, AFailedDisconnectKeepsItsQuestionAFailedDeleteClosesIt)
{
    pane->show();
    pane->selectRow(QStringLiteral("Desk Helper"));
    // Pressing only puts the question; disconnectSelectedApp() does the work. Deleting is split
    // the same way.
    pane->disconnectPressed();
    EXPECT_TRUE(fact("confirm_disconnect").toBool());
    anns->engine().setOffline(true);
    blockOn(pane->disconnectSelectedApp());
    // The question outlives the failure, so the second try below needs no new press.
    EXPECT_TRUE(fact("confirm_disconnect").toBool());
    EXPECT_EQ(facts("errors").size(), 1);
    anns->engine().setOffline(false);
    blockOn(pane->disconnectSelectedApp());
    EXPECT_EQ(fact("showing").toString(), QStringLiteral("agent"));
    EXPECT_TRUE(facts("apps").isEmpty());

    pane->deletePressed();
    EXPECT_TRUE(fact("confirm_delete").toBool());
    anns->engine().setOffline(true);
    blockOn(pane->deleteSelectedAgent());
    // Here the failure takes the question away, leaving just the error, which is why
    // deletePressed() comes again before the second try.
    EXPECT_FALSE(fact("confirm_delete").toBool());
    EXPECT_EQ(facts("errors").size(), 1);
    anns->engine().setOffline(false);
    pane->deletePressed();
    blockOn(pane->deleteSelectedAgent());
    EXPECT_EQ(fact("showing").toString(), QStringLiteral("add"));
    EXPECT_FALSE(onServer(scout));
}

TEST_F(Facts, APaneGoneWhileItsTasksRunIsLeftAlone)
{
    pane->show();
    // A QCoro task starts running when it is called, so the request is under way before the pane
    // goes. The task is kept so that its end can be awaited.
    QCoro::Task<void> token = pane->makeToken();
    // The last swatch is pink. Its click starts a second change that nobody here holds on to.
    part<QWidget>(QStringLiteral("colors"))->findChildren<QAbstractButton*>().back()->click();
    // Both tasks are now running without their pane, and each must notice that before touching it
    // again.
    pane.reset();
    blockOn(std::move(token));
    EXPECT_TRUE(runUntil([&] { return onServer(scout)->color() == AgentColor::pink; }));
    // The colour still reached the server, but the token's task ended without copying: with the
    // pane gone there is nothing to show or copy it.
    EXPECT_TRUE(copies.empty());
}

TEST_F(Facts, NamesWithMarkupStayPlain)
{
    ok(ann.put(QStringLiteral("/users/") + scout,
               JSONValue::object({{"name", "<b>R&D</b>"}, {"revision", double(onServer(scout)->user.revision)}})));
    reloadAll();
    pane->show();
    // Index 3 is the agent, after a heading, the app and the second heading.
    EXPECT_EQ(facts("sidebar")[3], QStringLiteral("<b>R&D</b>"));
    pane->deletePressed();
    auto* question = part<QLabel>(QStringLiteral("confirmDelete"));
    ASSERT_TRUE(question);
    // Left to its default, a QLabel guesses the format and would draw this name in bold without
    // its tags.
    EXPECT_EQ(question->textFormat(), Qt::PlainText);
    EXPECT_TRUE(question->text().startsWith(QLatin1String("Delete <b>R&D</b>?")));
}

// The agents' list and the agent's settings scroll, each with a tall bar.
TEST_F(Facts, ItsScrollBarsPaintWhileQtsPoolIsHeld)
{
    pane->show();
    for (const qreal ratio : {1.0, 2.0}) {
        const ScrollBarWaits waits = scrollBarWaits(*pane, ratio);
        // The number of bars is checked as well, because finding no bars at all would also give
        // zero waits.
        EXPECT_EQ(waits.bars, 2) << ratio;
        EXPECT_EQ(waits.waited, 0) << ratio;
    }
}

} // namespace
} // namespace tf::testing
