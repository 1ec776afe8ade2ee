#include "app/settings/SettingsWindowController.h"

#include "app/capture/CaptureHotKeyChoice.h"
#include "app/capture/GlobalHotKey.h"
#include "app/automation/windows/SnapshotWindows.h"
#include "app/launch/SettingsHooks.h"
#include "app/settings/ActivityViewController.h"
#include "app/settings/SettingsTabs.h"
#include "app/settings/ThemeCard.h"
#include "app/settings/ThemeGrid.h"
#include "core/handoff/SharedInbox.h"
#include "core/model/records/SettingRecord.h"
#include "core/store/RowCoding.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "kit/controls/BaselineGrid.h"
#include "kit/controls/FirstBaseline.h"
#include "kit/controls/SegmentedControl.h"
#include "kit/desktop/ApplicationPalette.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/Gallery.h"
#include "testing/capture/FakeHotKeyGrabber.h"
#include "testing/store/FailingDisk.h"
#include "testing/themes/RecordingSoundOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

#include <gtest/gtest.h>
#include <memory>

namespace tf::testing {
namespace {

using Controller = app::SettingsWindowController;

// A permission that answers a little later, telling when it has.
QCoro::Task<PushSetting::Permission> allowedLater(std::shared_ptr<bool> answered)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    *answered = true;
    co_return PushSetting::Permission::allowed;
}

// The settings of a model over a temporary store, with this computer's
// parts as the launch gives them (the hot key on the test's defaults and
// grabber), the push row over a permission the test sets, and the theme
// sounds recorded.
class SettingsWindow : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    RecordingSoundOutput sounds;
    FakeHotKeyGrabber grabber;
    PushSetting::Permission permission = PushSetting::Permission::allowed;
    std::vector<PushSetting::Action> pushed;

    SettingsWindow()
    {
        app::SettingsMachine parts = app::settingsMachine(&defaults, root.filePath(QStringLiteral("group")));
        parts.permission = [this]() -> QCoro::Task<PushSetting::Permission> { co_return permission; };
        parts.performPush = [this](PushSetting::Action action, app::AppModel&) { pushed.push_back(action); };
        parts.watchPush = {};
        Controller::machine() = parts;
        app::captureHotKeyGrabber() = &grabber;
        ThemeSoundPlayer::shared().setOutput(&sounds);
    }
    ~SettingsWindow() override
    {
        Controller::signOut();
        drainEvents();
        app::currentCaptureHotKey().reset();
        app::captureHotKeyGrabber() = nullptr;
        ThemeSoundPlayer::shared().setOutput(nullptr);
        Controller::machine() = {};
        blockOn(model->shutdown());
    }

    Controller& open(app::AppModel* of = nullptr)
    {
        Controller::show(of ? *of : *model);
        drainEvents();
        return *Controller::current();
    }
    void store(const QString& key, const QString& value)
    {
        model->engine().settings().setSetting(key, value);
        drainEvents();
    }
    template <class W>
    W* control(Controller& c, const QString& key)
    {
        return qobject_cast<W*>(c.controls().at(key));
    }
    QString shown(Controller& c, const QString& key)
    {
        if (auto* box = control<QCheckBox>(c, key)) {
            return box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        }
        return control<QComboBox>(c, key)->currentData().toString();
    }
    int chipIndex(Controller& c, const QString& key) { return c.chips().at(key)->selectedSegment(); }
    void clickSegment(kit::SegmentedControl& chip, int index)
    {
        QTest::mouseClick(&chip, Qt::LeftButton, {}, chip.segmentRect(index).center());
    }
    void pickItem(QComboBox& popUp, const QString& value)
    {
        const int index = popUp.findData(value);
        ASSERT_GE(index, 0);
        popUp.setCurrentIndex(index);
        emit popUp.activated(index);
    }
    // The setting's rows waiting to be pushed.
    qint64 queued(const QString& key)
    {
        return model->store().read([&](sql::Handle& h) {
            return h
                .queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM pending p JOIN %1 s ON s.id = p.entity_id "
                                         "WHERE p.entity_type = ? AND s.key = ?")
                              .arg(RowCoding::tableName<SettingRecord>()),
                    {EntityType(EntityType::setting).rawValue(), key})
                ->integer(QStringLiteral("n"));
        });
    }
};

// What a first look shows when the user never chose anything.
TEST_F(SettingsWindow, WithNothingStoredEveryControlShowsItsDefault)
{
    Controller& c = open();
    const std::pair<const char*, const char*> expected[] = {
        {"smart_dates", "on"},
        {"email_notifications", "on"},
        {"notify_reminders", "on"},
        {"notify_comments", "on"},
        {"notify_activity", "on"},
        {"start_week", "monday"},
        {"new_todo_position", "top"},
        {"badge", "off"},
        {"smart_list.assigned", "auto"},
        {"smart_list.starred", "auto"},
        {"smart_list.today", "show"},
        {"smart_list.tomorrow", "auto"},
        {"smart_list.agents", "auto"},
        {"smart_list.all", "hide"},
        {"smart_list.completed", "hide"},
    };
    EXPECT_EQ(c.controls().size(), std::size(expected) + 1) << "and the Account tab's name field";
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(shown(c, QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
    }
    for (const char* chip : {"font", "sounds", "appearance"}) {
        EXPECT_EQ(chipIndex(c, QString::fromLatin1(chip)), 0) << chip;
    }
}

// A stored value shows; one that matches no item leaves the control at the
// value it showed before.
TEST_F(SettingsWindow, StoredValuesShowAndValuesMatchingNothingLeaveTheSelection)
{
    Controller& c = open();
    store(QStringLiteral("start_week"), QStringLiteral("sunday"));
    store(QStringLiteral("notify_comments"), QStringLiteral("false"));
    store(QStringLiteral("appearance"), QStringLiteral("dark"));
    store(QStringLiteral("smart_list.all"), QStringLiteral("show"));
    EXPECT_EQ(shown(c, QStringLiteral("start_week")), QStringLiteral("sunday"));
    EXPECT_EQ(shown(c, QStringLiteral("notify_comments")), QStringLiteral("off"));
    EXPECT_EQ(shown(c, QStringLiteral("smart_list.all")), QStringLiteral("show"));
    EXPECT_EQ(chipIndex(c, QStringLiteral("appearance")), 2);

    store(QStringLiteral("start_week"), QStringLiteral("funday"));
    store(QStringLiteral("appearance"), QStringLiteral("purple"));
    store(QStringLiteral("smart_list.all"), QStringLiteral("sometimes"));
    EXPECT_EQ(shown(c, QStringLiteral("start_week")), QStringLiteral("sunday"));
    EXPECT_EQ(chipIndex(c, QStringLiteral("appearance")), 2);
    EXPECT_EQ(shown(c, QStringLiteral("smart_list.all")), QStringLiteral("show"));
}

// Each kind of control writes its setting once, and the store's change
// brings the control back to what was chosen.
TEST_F(SettingsWindow, EachControlsChangeReachesTheStoreQueuedOnce)
{
    Controller& c = open();
    struct Case {
        const char* key;
        const char* value;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"notify_comments", "false", [&] { control<QCheckBox>(c, "notify_comments")->click(); }},
        {"smart_dates", "false", [&] { control<QCheckBox>(c, "smart_dates")->click(); }},
        {"start_week", "saturday", [&] { pickItem(*control<QComboBox>(c, "start_week"), "saturday"); }},
        {"badge", "inbox", [&] { pickItem(*control<QComboBox>(c, "badge"), "inbox"); }},
        {"smart_list.today", "hide", [&] { pickItem(*control<QComboBox>(c, "smart_list.today"), "hide"); }},
        {"appearance", "dark", [&] { clickSegment(*c.chips().at("appearance"), 2); }},
        {"sounds", "false", [&] { clickSegment(*c.chips().at("sounds"), 1); }},
        {"font", "mono", [&] { clickSegment(*c.chips().at("font"), 3); }},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.key);
        const QString key = QString::fromLatin1(one.key);
        one.change();
        ASSERT_TRUE(runUntil([&] { return model->store().setting(key) == QLatin1String(one.value); }));
        drainEvents();
        EXPECT_EQ(queued(key), 1);
    }
    EXPECT_EQ(shown(c, QStringLiteral("start_week")), QStringLiteral("saturday"));
    EXPECT_EQ(chipIndex(c, QStringLiteral("font")), 3);
    EXPECT_TRUE(prompter.asked().empty());
}

class SettingsOnAFullDisk : public FailingDisk, public SettingsWindow {};

// A write that fails says so, and every control goes back to what is
// stored.
TEST_F(SettingsOnAFullDisk, AFailedWriteShowsTheAlertAndPutsTheControlsBack)
{
    Controller& c = open();
    turn(FailingDisk::State::full);
    prompter.answer(QStringLiteral("OK"));
    prompter.answer(QStringLiteral("OK"));
    control<QCheckBox>(c, QStringLiteral("smart_dates"))->click();
    pickItem(*control<QComboBox>(c, QStringLiteral("start_week")), QStringLiteral("sunday"));
    ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == 2; }));
    drainEvents();
    turn(FailingDisk::State::working);
    EXPECT_EQ(prompter.asked().front().message, QStringLiteral("That didn't work"));
    EXPECT_EQ(shown(c, QStringLiteral("smart_dates")), QStringLiteral("on"));
    EXPECT_EQ(shown(c, QStringLiteral("start_week")), QStringLiteral("monday"));
}

// One settings window for the program: the same model's comes back, and
// another model's replaces it and closes the old window.
TEST_F(SettingsWindow, OneWindowPerModelAndAnotherModelsClosesTheOld)
{
    Controller& first = open();
    EXPECT_EQ(&open(), &first);
    EXPECT_TRUE(first.window()->isVisible());
    EXPECT_EQ(first.window()->windowTitle(), QStringLiteral("Settings"));

    QPointer<Controller> old(&first);
    QPointer<app::SettingsTabs> oldWindow(first.window());
    auto other = std::make_unique<app::AppModel>(*model, sources());
    Controller& second = open(other.get());
    EXPECT_NE(&second, old.data());
    EXPECT_EQ(second.model(), other.get());
    EXPECT_TRUE(second.window()->isVisible());
    EXPECT_TRUE(old.isNull() || !old->window()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    // The window's model goes with its main window, and so do its settings.
    blockOn(other->shutdown());
    other.reset();
    drainEvents();
    EXPECT_EQ(Controller::current(), nullptr);

    open();
    Controller::signOut();
    EXPECT_EQ(Controller::current(), nullptr);
}

// The window takes the selected pane's size: never narrower than 420, the
// top edge where it was, a pixel's change left alone.
TEST_F(SettingsWindow, TheWindowFitsTheSelectedTab)
{
    Controller& c = open();
    app::SettingsTabs& tabs = *c.window();
    auto* narrow = new QWidget;
    auto* column = new QVBoxLayout(narrow);
    auto* box = new QWidget;
    box->setFixedSize(200, 150);
    column->addWidget(box);
    c.addPaneTab(QStringLiteral("Narrow"), QStringLiteral("link"), narrow);
    const int narrowTab = tabs.count() - 1;

    tabs.move(120, 160);
    drainEvents();
    const int top = tabs.frameGeometry().top();
    for (int tab : {0, 1, 2, narrowTab, 0}) {
        SCOPED_TRACE(tab);
        tabs.setSelectedIndex(tab);
        drainEvents();
        const QSize preferred = tabs.preferredSize(tab);
        EXPECT_EQ(tabs.width(), std::max(420, preferred.width()));
        EXPECT_EQ(tabs.contentHeight(), preferred.height());
        EXPECT_EQ(tabs.frameGeometry().top(), top);
    }
    EXPECT_EQ(tabs.width(), std::max(420, tabs.preferredSize(0).width()));
    tabs.setSelectedIndex(narrowTab);
    EXPECT_EQ(tabs.width(), 420);

    const QSize before = tabs.size();
    tabs.setPreferredSize(narrowTab, QSize(200, tabs.contentHeight() + 1));
    tabs.fitWindowToSelectedTab();
    EXPECT_EQ(tabs.size(), before);
    tabs.setPreferredSize(narrowTab, QSize(200, tabs.contentHeight() + 2));
    tabs.fitWindowToSelectedTab();
    EXPECT_EQ(tabs.height(), before.height() + 2);
    EXPECT_EQ(tabs.frameGeometry().top(), top);
}

// Every label stands on the same line as its control, in window terms.
TEST_F(SettingsWindow, LabelsAndControlsLineUpOnTheirBaselinesInEveryRow)
{
    Controller& c = open();
    ASSERT_EQ(c.grids().size(), 5u) << "General, Lists, Appearance, Account and Connections";
    for (int tab = 0; tab < 3; ++tab) {
        c.window()->setSelectedIndex(tab);
        drainEvents();
        const kit::BaselineGrid& grid = *c.grids()[std::size_t(tab)];
        int checked = 0;
        for (int row = 0; row < grid.rowCount(); ++row) {
            auto* label = qobject_cast<QLabel*>(grid.label(row));
            QWidget* control = grid.control(row);
            if (!label || label->text().isEmpty() || !control || kit::firstBaseline(*control) < 0) {
                continue;
            }
            const int labelLine = label->mapTo(c.window(), QPoint(0, kit::firstBaseline(*label))).y();
            const int controlLine = control->mapTo(c.window(), QPoint(0, kit::firstBaseline(*control))).y();
            EXPECT_LE(std::abs(labelLine - controlLine), 1)
                << label->text().toStdString() << " " << control->metaObject()->className();
            ++checked;
        }
        EXPECT_GT(checked, 2) << tab;
    }
}

// The font chip's first segment names the font of the theme in force.
TEST_F(SettingsWindow, TheFontChipsFirstLabelFollowsTheTheme)
{
    Controller& c = open();
    const Theme& now = Theme::named(model->store().setting(QStringLiteral("theme")));
    kit::SegmentedControl& chip = *c.chips().at(QStringLiteral("font"));
    EXPECT_EQ(chip.label(0), QStringLiteral("Theme (") + label(now.font()) + QLatin1Char(')'));
    const auto other = std::find_if(
        Theme::all().begin(), Theme::all().end(), [&](const Theme& theme) { return theme.font() != now.font(); });
    ASSERT_NE(other, Theme::all().end());
    for (app::ThemeCard* card : c.themeGrid()->cards()) {
        if (card->theme().name == other->name) {
            card->click();
        }
    }
    EXPECT_TRUE(runUntil([&] { return chip.label(0) == QStringLiteral("Theme (") + label(other->font()) + ")"; }));
}

// The hot-key pop-up as built, and a pick of it.
TEST_F(SettingsWindow, TheCaptureHotKeyShowsTheStoredChoiceAndRegistersAPick)
{
    struct Case {
        QString stored;
        bool refused;
        QString pick;
        QString shown;
        QStringList grabbed;
    };
    const QKeySequence first = app::captureHotKeyChoices().front().keys;
    const Case cases[] = {
        // A value of no item shows the first.
        {QStringLiteral("f13"), false, {}, QStringLiteral("ctrl-opt-w"), {}},
        {QStringLiteral("ctrl-opt-space"), false, {}, QStringLiteral("ctrl-opt-space"), {}},
        // Off lets the chord go and takes none.
        {QStringLiteral("ctrl-opt-w"), false, QStringLiteral("off"), QStringLiteral("off"), {}},
        {QStringLiteral("off"), false, QStringLiteral("ctrl-opt-w"), QStringLiteral("ctrl-opt-w"),
            {first.toString()}},
        // Refused by the desktop: nothing registered, the choice still shown.
        {QStringLiteral("off"), true, QStringLiteral("ctrl-opt-w"), QStringLiteral("ctrl-opt-w"), {}},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.stored.toStdString() + " → " + one.pick.toStdString());
        Controller::signOut();
        drainEvents();
        grabber.heldElsewhere = one.refused ? QList<QKeySequence>{first} : QList<QKeySequence>{};
        defaults.setValue(QStringLiteral("captureHotKey"), one.stored);
        app::registerCaptureHotKey(defaults, &grabber, [] { return nullptr; });
        Controller& c = open();
        QComboBox& popUp = *c.hotKeyPopUp();
        EXPECT_TRUE(popUp.isEnabled());
        if (!one.pick.isEmpty()) {
            pickItem(popUp, one.pick);
            EXPECT_EQ(defaults.value(QStringLiteral("captureHotKey")).toString(), one.pick);
        }
        EXPECT_EQ(popUp.currentData().toString(), one.shown);
        if (!one.pick.isEmpty()) {
            QStringList held;
            for (const QKeySequence& chord : grabber.grabbed) {
                held << chord.toString();
            }
            EXPECT_EQ(held, one.grabbed);
            EXPECT_EQ(app::currentCaptureHotKey() != nullptr, !one.grabbed.isEmpty());
        }
    }
}

// Where the desktop takes no keys for a program (offscreen, Wayland) the
// pop-up cannot be used and a note says why.
TEST_F(SettingsWindow, WithoutGrabsTheHotKeyIsDisabledAndTheNoteSaysSo)
{
    app::captureHotKeyGrabber() = nullptr;
    Controller& c = open();
    EXPECT_FALSE(c.hotKeyPopUp()->isEnabled());
    QStringList notes;
    for (QLabel* label : c.window()->pane(0)->findChildren<QLabel*>()) {
        notes << label->text();
    }
    EXPECT_TRUE(notes.contains(
        QStringLiteral("This desktop does not let a program take a key for itself, so there is no capture key here.")));
    for (const QString& text : notes) {
        EXPECT_FALSE(text.contains(QStringLiteral("Safari")) || text.contains(QStringLiteral("Dock")) ||
            text.contains(QStringLiteral("Services menu")) || text.contains(QStringLiteral("Mac")))
            << text.toStdString();
    }
}

// Until the server has said whether it pushes, the row only says so: no
// action, no button, and a press does nothing.
TEST_F(SettingsWindow, ThePushRowShowsTheStateAndHidesTheButtonWithoutAnAction)
{
    permission = PushSetting::Permission::allowed;
    Controller& c = open();
    const PushSetting::State state = PushSetting::state(
        permission, model->transport().pushOn(), PushSetting::wanted(defaults), model->transport().pushRegistered());
    const QString words = Controller::machine().statusLabel(state.status);
    ASSERT_FALSE(words.isEmpty());
    ASSERT_TRUE(runUntil([&] { return c.pushStatus()->text() == words; }));
    EXPECT_EQ(c.pushAction(), state.action);
    EXPECT_EQ(c.pushButton()->isHidden(), !state.action.has_value());
    c.pushButtonPressed();
    EXPECT_EQ(pushed.size(), state.action ? 1u : 0u);
}

// A push read that answers after the window and its controller are gone
// touches nothing of theirs.
TEST_F(SettingsWindow, APushReadEndingAfterSignOutTouchesNoFreedView)
{
    const auto answered = std::make_shared<bool>(false);
    // The flag goes in as an argument, which the coroutine's frame keeps: a
    // lambda's captures live in the lambda, which the next test replaces
    // while a read of this one may still be asleep.
    Controller::machine().permission = [answered] { return allowedLater(answered); };
    open();
    Controller::signOut();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Controller::current(), nullptr);
    EXPECT_TRUE(runUntil([&] { return *answered; }));
    drainEvents();
}

// The play button sounds the theme's sound even with sounds off.
TEST_F(SettingsWindow, ThePlayButtonSoundsWithSoundsOff)
{
    Controller& c = open();
    store(QStringLiteral("sounds"), QStringLiteral("false"));
    c.playButton()->click();
    ASSERT_TRUE(runUntil([&] { return !sounds.played.isEmpty(); }));
    EXPECT_EQ(sounds.played, QStringList{rawValue(model->palette().appearance.sound())});
}

// The snapshot check box is the group container's flag.
TEST_F(SettingsWindow, TheSnapshotBoxSetsTheContainersFlag)
{
    const std::optional<QString> group = root.filePath(QStringLiteral("group"));
    Controller& c = open();
    EXPECT_FALSE(c.snapshotBox()->isChecked());
    c.snapshotBox()->click();
    EXPECT_TRUE(SharedInbox::snapshotsOn(group));
    c.snapshotBox()->click();
    EXPECT_FALSE(SharedInbox::snapshotsOn(group));
}

// Sign-out closes the settings after what the launch closed before.
TEST_F(SettingsWindow, SignOutClosesTheSettingsAfterTheEarlierHooks)
{
    app::AppDelegate::Setup setup;
    std::vector<QString> order;
    setup.hooks.signedOut = [&] { order.push_back(Controller::current() ? "open" : "closed"); };
    const app::SettingsMachine kept = Controller::machine();
    app::installSettingsHooks(setup);
    Controller::machine() = kept;
    Controller& c = open();
    QPointer<app::SettingsTabs> window(c.window());
    setup.hooks.signedOut();
    EXPECT_EQ(order, std::vector<QString>{"open"});
    EXPECT_EQ(Controller::current(), nullptr);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    app::ActivityViewController::settingsOpener() = {};
    app::SnapshotWindows::clearForTest();
}

// Review pictures (gallery/settings in the build folder): each tab light
// and dark, and the theme grid with the theme in force ringed.
TEST_F(SettingsWindow, ReviewPictures)
{
    const Gallery gallery(QStringLiteral("settings"));
    const char* tabs[] = {"general", "lists", "appearance"};
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        store(QStringLiteral("appearance"), look);
        kit::ApplicationPalette::show(dark);
        Controller& c = open();
        for (int tab = 0; tab < 3; ++tab) {
            c.window()->setSelectedIndex(tab);
            drainEvents();
            EXPECT_TRUE(gallery.save(*c.window(), QString::fromLatin1(tabs[tab]) + QLatin1Char('-') + look));
        }
        EXPECT_EQ(c.themeGrid()->cards().front()->selected(), true);
        EXPECT_EQ(c.themeGrid()->cards().front()->dark(), dark);
        EXPECT_TRUE(gallery.save(*c.themeGrid(), QStringLiteral("themes-") + look));
        Controller::signOut();
        drainEvents();
    }
    kit::ApplicationPalette::show(false);
}

} // namespace
} // namespace tf::testing
