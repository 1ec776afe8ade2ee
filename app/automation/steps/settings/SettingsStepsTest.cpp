// The settings and agent steps over a shown main window with no server:
// tabs, one setting, clicks on the window's chips and theme cards, and the
// agent steps before any settings window exists.
#include "app/agents/Agents.h"
#include "app/automation/RunRecords.h"
#include "app/automation/ScriptDriver.h"
#include "app/automation/steps/AddEmailStep.h"
#include "app/automation/steps/settings/AgentNames.h"
#include "app/automation/steps/settings/SettingsTargets.h"
#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"
#include "app/settings/ThemeCard.h"
#include "app/settings/ThemeGrid.h"
#include "core/present/TestPrinting.h"
#include "kit/controls/SegmentedControl.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/app/ScriptStepsFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// The settings window is reached through a static controller, so it would outlast a test; it is
// dropped before and after each one. The helpers dereference the controller and its window
// unchecked, so a test runs "settings", or another step that shows the window, before it uses
// them.
class SettingsSteps : public ScriptStepsFixture {
protected:
    void SetUp() override
    {
        ScriptStepsFixture::SetUp();
        forgetSettings();
    }
    void TearDown() override
    {
        // The window goes first, while what the base fixture set up is still there.
        forgetSettings();
        ScriptStepsFixture::TearDown();
    }
    static void forgetSettings()
    {
        app::SettingsWindowController::signOut();
        // Lets what was posted while the window was dropped be handled before the test goes on.
        drainEvents();
    }
    static app::SettingsWindowController& settings() { return *app::SettingsWindowController::current(); }
    static app::SettingsTabs& tabs() { return *settings().window(); }
    static kit::SegmentedControl& chip(const char* name)
    {
        return *settings().chips().at(QString::fromLatin1(name));
    }
    // Nothing comes back for a key that was not stored, which the tests use to show that a step
    // wrote nothing.
    std::optional<QString> stored(const QString& key) const { return model->store().storedSetting(key); }
    std::optional<QPointF> point(const QString& target) const
    {
        return app::SettingsTargets::settingsClickPoint(target, settings());
    }
};

TEST_F(SettingsSteps, TabsAreChosenByNumberAfterTheWaitOrAtOnceAndBadNumbersChooseNone)
{
    struct Case {
        const char* name;
        const char* argument;
        int selected;
    };
    // The cases share one window and run in order, so a bad number shows up as the tab of the case
    // before: "x" stays on 1, while "99", "-1" and the empty word stay on 3. A null argument
    // stands for a step written without a colon.
    const std::vector<Case> cases{
        {"settings", nullptr, 0},
        {"settings", "1", 1},
        {"settingsAtOnce", "x", 1},
        {"settingsAtOnce", "3", 3},
        {"settings", "99", 3},
        {"settings", "-1", 3},
        {"settings", "", 3},
        {"settingsAtOnce", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ":" + (c.argument ? c.argument : "(none)"));
        step(QString::fromLatin1(c.name), c.argument ? argument(c.argument) : QString());
        ASSERT_NE(app::SettingsWindowController::current(), nullptr);
        EXPECT_TRUE(tabs().isVisible());
        EXPECT_EQ(tabs().selectedIndex(), c.selected);
    }
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

TEST_F(SettingsSteps, OnlyTheStepAtOnceHasChosenItsTabBeforeTheEventLoopTurns)
{
    // Makes the window and lets it settle, so that the two calls below differ only in when they
    // choose their tab.
    step(QStringLiteral("settings"));
    // Started without blocking, so the checks run before the event loop gets a turn. This task
    // must already be finished, while the one for "settings" is still waiting.
    QCoro::Task<void> atOnce = commands->runScriptCommand(QStringLiteral("settingsAtOnce"), QStringLiteral("2"));
    EXPECT_TRUE(atOnce.isReady());
    EXPECT_EQ(tabs().selectedIndex(), 2);

    QCoro::Task<void> waiting = commands->runScriptCommand(QStringLiteral("settings"), QStringLiteral("1"));
    EXPECT_FALSE(waiting.isReady());
    EXPECT_EQ(tabs().selectedIndex(), 2) << "the window is laid out first";
    blockOn(std::move(waiting));
    EXPECT_EQ(tabs().selectedIndex(), 1);
}

TEST_F(SettingsSteps, ASettingIsWrittenOnlyAsKeyEqualsValueAndTheValueKeepsFurtherEqualsSigns)
{
    struct Case {
        const char* argument;
        const char* key;
        const char* value;
    };
    // An empty value here means that nothing may be written. "==badge" loses its leading signs and
    // is left with one piece, while "badge==9" is cut at the first sign after text and stores
    // "=9".
    const std::vector<Case> cases{
        {"start_week=a=b", "start_week", "a=b"},
        {"==badge", "badge", ""},
        {"badge==9", "badge", "=9"},
        {"font", "font", ""},
        {"font=", "font", ""},
        {"=font", "font", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Taken anew for each case, since earlier cases have already written. Comparing the whole
        // map also shows a write under a wrong key.
        const QMap<QString, QString> before = model->store().settings();
        step(QStringLiteral("setting"), argument(c.argument));
        QMap<QString, QString> expected = before;
        if (*c.value) {
            expected.insert(QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        }
        EXPECT_EQ(model->store().settings(), expected);
    }
}

TEST_F(SettingsSteps, TargetsSplitAtTheirFirstColonAfterTextAndNameAChipSegmentOrACard)
{
    step(QStringLiteral("settings"), QStringLiteral("2"));
    const std::optional<QPointF> dark = point(QStringLiteral("appearance:Dark"));
    ASSERT_TRUE(dark);
    const kit::SegmentedControl& appearance = chip("appearance");
    const QRect segment = appearance.segmentRect(2);
    // The point is in the window's coordinates, so it is mapped back into the control before it is
    // compared with the segment.
    EXPECT_TRUE(segment.contains(appearance.mapFrom(&tabs(), dark->toPoint())));

    app::ThemeCard* last = settings().themeGrid()->cards().back();
    const QString lastName = last->theme().name;
    // The floating-point rectangle keeps half pixels: a card 101 wide has its centre at 50.5,
    // where an integer rectangle would give 50.
    const QPointF card = last->mapTo(&tabs(), QRectF(last->rect()).center());
    struct Case {
        QString target;
        std::optional<QPointF> expected;
    };
    // Leading colons are dropped, so "::appearance:Dark" finds the same point as the plain target.
    // In "appearance::Dark" the second colon belongs to the title, and no segment is called
    // ":Dark". Titles are compared with their case, so "dark" finds nothing either.
    const std::vector<Case> cases{
        {QStringLiteral("::appearance:Dark"), dark},
        {QStringLiteral("appearance:"), std::nullopt},
        {QStringLiteral("appearance"), std::nullopt},
        {QStringLiteral("appearance::Dark"), std::nullopt},
        {QStringLiteral("appearance:dark"), std::nullopt},
        {QStringLiteral("nochip:Dark"), std::nullopt},
        {QStringLiteral("theme:") + lastName, card},
        {QStringLiteral("theme:No Such Theme"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(point(c.target), c.expected);
    }

    // On another tab the chip is not shown and gives no point, but the card still does. A card's
    // point therefore does not prove that the card can be seen.
    step(QStringLiteral("settings"), QStringLiteral("0"));
    EXPECT_EQ(point(QStringLiteral("appearance:Dark")), std::nullopt) << "its tab is not shown";
    EXPECT_EQ(point(QStringLiteral("theme:") + lastName), card) << "a card has its place on any tab";
}

TEST_F(SettingsSteps, SplittingOnceDropsEmptyPiecesWithoutUsingUpTheSplit)
{
    struct Case {
        const char* text;
        QStringList pieces;
    };
    // The cut is made at the first colon that follows text, and the rest is kept whole: "a::b"
    // gives "a" and ":b". An empty rest is dropped, so "a:" has one piece, and a caller that wants
    // a pair can simply check for two.
    const std::vector<Case> cases{
        {"a:b", {"a", "b"}},
        {"a:b:c", {"a", "b:c"}},
        {"::a:b", {"a", "b"}},
        {"a::b", {"a", ":b"}},
        {"a:", {"a"}},
        {":a", {"a"}},
        {"a", {"a"}},
        {"::", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(app::SettingsTargets::splitOnce(QString::fromUtf8(c.text), QLatin1Char(':')), c.pieces);
    }
}

TEST_F(SettingsSteps, APostedClickOnASegmentChangesTheSettingAndAnUnknownTargetClicksNothing)
{
    step(QStringLiteral("settings"), QStringLiteral("2"));
    // An unknown title and an unknown chip are tried before the good target, while the setting has
    // no stored value that could hide a stray click.
    step(QStringLiteral("settingsClick"), QStringLiteral("appearance:Nope"));
    step(QStringLiteral("settingsClick"), QStringLiteral("nochip:Dark"));
    EXPECT_EQ(stored(QStringLiteral("appearance")), std::nullopt);

    step(QStringLiteral("settingsClick"), QStringLiteral("appearance:Dark"));
    // The control and the store are both checked: the click has to move the segment and also reach
    // the setting.
    EXPECT_EQ(chip("appearance").selectedSegment(), 2);
    EXPECT_EQ(stored(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

TEST_F(SettingsSteps, ClicksRightAfterTheSwitchLandOnTheNewTabAndTheSwitchIsRecorded)
{
    // With no window the step returns before it measures, so the record stays unset instead of
    // turning false.
    step(QStringLiteral("settingsClicksAfterSwitch"), QStringLiteral("appearance:Dark"));
    EXPECT_EQ(app::RunRecords::settingsSwitchedAtOnce(), std::nullopt) << "no settings window yet";

    step(QStringLiteral("settings"), QStringLiteral("1"));
    const QString theme = settings().themeGrid()->cards().at(3)->theme().name;
    // The empty pieces around the bars and the unknown chip give no click, and they must not stop
    // the two good targets from getting theirs.
    step(QStringLiteral("settingsClicksAfterSwitch"),
        QStringLiteral("|appearance:Dark|nochip:x|theme:") + theme + QStringLiteral("|"));
    EXPECT_EQ(app::RunRecords::settingsSwitchedAtOnce(), std::optional<bool>(true));
    EXPECT_EQ(tabs().selectedIndex(), 2);
    EXPECT_EQ(stored(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_EQ(stored(QStringLiteral("theme")), theme);
}

TEST_F(SettingsSteps, ASwitchedTabThatDoesNotFitItsWindowIsRecordedAsNotAtOnce)
{
    step(QStringLiteral("settings"));
    // The pane's own size hint is the base, so the cases hold whatever fonts and style the test
    // runs with.
    const QSize fitting = tabs().pane(2)->sizeHint();
    struct Case {
        int extra;
        bool atOnce;
    };
    // One pixel too many still counts as fitting and three do not, so the tolerance lies between
    // the two.
    for (const Case c : {Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.extra);
        // Changes only the size kept for the third tab, so the pane no longer matches the window
        // it is switched into.
        tabs().setPreferredSize(2, QSize(fitting.width(), fitting.height() + c.extra));
        step(QStringLiteral("settingsClicksAfterSwitch"), QString());
        EXPECT_EQ(app::RunRecords::settingsSwitchedAtOnce(), std::optional<bool>(c.atOnce));
    }
}

TEST_F(SettingsSteps, AThemeIsPickedByItsCardScrolledIntoViewFirst)
{
    // Tried before any settings window exists: the step must not make one for itself.
    step(QStringLiteral("pickTheme"), QStringLiteral("Anything"));
    EXPECT_EQ(app::SettingsWindowController::current(), nullptr) << "no settings window is made";

    step(QStringLiteral("settings"), QStringLiteral("2"));
    app::ThemeCard* last = settings().themeGrid()->cards().back();
    // The last card has to start out of view, or the check after the pick would not show that the
    // step scrolled.
    ASSERT_TRUE(app::ScriptDriver::fullyVisibleViews({last}).isEmpty()) << "the grid scrolls past its fourth row";
    step(QStringLiteral("pickTheme"), QStringLiteral("No Such Theme"));
    EXPECT_EQ(stored(QStringLiteral("theme")), std::nullopt);

    step(QStringLiteral("pickTheme"), last->theme().name);
    EXPECT_EQ(app::ScriptDriver::fullyVisibleViews({last}).size(), 1);
    EXPECT_EQ(stored(QStringLiteral("theme")), last->theme().name);

    step(QStringLiteral("settingsClose"));
    // The helper still reaches the window after the step, so closing hides it and leaves the
    // controller in place.
    EXPECT_FALSE(tabs().isVisible());
}

TEST_F(SettingsSteps, AgentStepsDoNothingBeforeTheSettingsWindowWasShown)
{
    // Agents are running here, so what keeps the steps from acting is the missing window alone.
    app::Agents::start(*model);
    // "agentCopyPrompt" and "agentConfirm" come twice, since their words lead down different
    // branches and each has to end quietly without a pane.
    const std::vector<std::pair<const char*, const char*>> steps{{"agentAdd", "claude"}, {"agentAddKind", "agent"},
        {"agentDisclose", "setup"}, {"agentChoose", "Scout"}, {"agentCopyPrompt", "url"}, {"agentCopyPrompt", "x"},
        {"agentNewToken", nullptr}, {"agentDelete", nullptr}, {"agentDisconnect", nullptr},
        {"agentConfirm", "delete"}, {"agentConfirm", "no"}, {"settingsClick", "appearance:Dark"},
        {"pickTheme", "Ayu"}, {"settingsClose", nullptr}};
    // The clipboard may already hold something, so it is compared with its earlier text and not
    // with an empty one. No text and empty text count as equal.
    const QString clipboard = app::SettingsWindowController::pasteboard().text().value_or(QString());
    for (const auto& [name, arg] : steps) {
        SCOPED_TRACE(name);
        step(QString::fromLatin1(name), arg ? argument(arg) : QString());
        EXPECT_EQ(app::SettingsWindowController::current(), nullptr);
    }
    EXPECT_EQ(app::SettingsWindowController::pasteboard().text().value_or(QString()), clipboard);
    // Doing nothing is not the same as being unknown: the steps must still be found in their
    // tables.
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
    // The agents were started by this test and are reached through a static, so they are cleared
    // for the next one.
    app::Agents::clear();
}

TEST(AgentNames, OnlyTheExactShortWordsStandForAProperName)
{
    struct Case {
        const char* word;
        const char* name;
    };
    // Case and blanks both count: "CLAUDE" and "claude " with its trailing blank come back
    // unchanged, and so does the empty word.
    for (const Case& c : {Case{"claude", "Claude"}, Case{"chatgpt", "ChatGPT"}, Case{"Claude", "Claude"},
             Case{"CLAUDE", "CLAUDE"}, Case{"claude ", "claude "}, Case{"Scout", "Scout"}, Case{"", ""}}) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(app::AgentNames::nameFor(QString::fromUtf8(c.word)), QString::fromUtf8(c.name));
    }
}

// Sets up a signed-in user directly in the store, because the wait under test goes by the address
// found there.
class AddEmailWait : public SettingsSteps {
protected:
    void signedInAs(const QString& email)
    {
        UserRecord me = makeUser(account.userID);
        me.email = email;
        model->store().write([&](sql::Handle& h) {
            // The update reports whether it found the row, and only without one is the record
            // inserted. A second call in the same test therefore changes the address of the same
            // user.
            if (!RowCoding::update(h, me)) {
                RowCoding::insert(h, me);
            }
        });
        model->store().setMeta(QStringLiteral("user_id"), account.userID);
    }
};

TEST_F(AddEmailWait, AUserWithAnAddressOfTheirOwnEndsTheWaitAtTheFirstLook)
{
    signedInAs(QStringLiteral("ann@example.com"));
    // Queued before the run, so the dialog finds its answer at once. Cancelling adds no address,
    // which leaves the stored user alone to decide how long the wait lasts.
    prompter.answer(QStringLiteral("Cancel"));
    blockOn(app::AddEmailStep::run(QPointer<app::MainWindowController>(window.get()), clock));
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked().front().message, QStringLiteral("Add your email"));
    // The test shows no settings window itself, so the step must have done so.
    EXPECT_TRUE(tabs().isVisible());
}

TEST_F(AddEmailWait, AGuestWhoseAddressNeverChangesIsLookedAtFortyTimes)
{
    signedInAs(QStringLiteral("guest-1@") + UserRecord::guestDomain());
    prompter.answer(QStringLiteral("Cancel"));
    QCoro::Task<void> waiting = app::AddEmailStep::run(QPointer<app::MainWindowController>(window.get()), clock);
    // Brings the step to its first sleep. If the clock moved before that, the advance would be
    // lost and the count would be off by one.
    drainEvents();
    // With forty sleeps the loop makes 39 advances and finds the wait unfinished before each of
    // them. The advance after the loop is the fortieth and must end it.
    for (int sleep = 1; sleep < app::AddEmailStep::maxSleeps; ++sleep) {
        ASSERT_FALSE(waiting.isReady()) << sleep;
        clock.advance(app::AddEmailStep::pollInterval);
        drainEvents();
    }
    ASSERT_FALSE(waiting.isReady());
    clock.advance(app::AddEmailStep::pollInterval);
    drainEvents();
    EXPECT_TRUE(waiting.isReady()) << "the fortieth sleep ends the wait";
}

TEST_F(AddEmailWait, AGuestGivenAnAddressDuringTheWaitEndsItAtTheNextLook)
{
    signedInAs(QStringLiteral("guest-2@") + UserRecord::guestDomain());
    prompter.answer(QStringLiteral("Cancel"));
    QCoro::Task<void> waiting = app::AddEmailStep::run(QPointer<app::MainWindowController>(window.get()), clock);
    drainEvents();
    clock.advance(app::AddEmailStep::pollInterval);
    drainEvents();
    EXPECT_FALSE(waiting.isReady());
    // Written between two looks, after one that still found the guest address. The clock has to
    // move once more before the step can notice the change.
    signedInAs(QStringLiteral("ann@example.com"));
    clock.advance(app::AddEmailStep::pollInterval);
    drainEvents();
    EXPECT_TRUE(waiting.isReady());
}

} // namespace
} // namespace tf::testing
