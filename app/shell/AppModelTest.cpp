/*
 * Tests the window model as a whole: how commits are gathered into posts, how selection and look
 * follow them, how failures are shown, and what goes out as presence. Time, idle input, prompts
 * and mostly the socket are fakes, so a test acts, drains the events for one turn and then
 * compares the signals it counted. A primary owns the store and the syncing, and a secondary built
 * from it shares both while keeping a selection of its own. Several tests therefore use the two
 * side by side, to see what is shared and what is not.
 */
#include "app/shell/AppModel.h"

#include "app/shell/AppError.h"
#include "core/net/ApiError.h"
#include "core/net/DiagnosticLog.h"
#include "core/net/SocketTransport.h"
#include "kit/desktop/AppearanceService.h"
#include "kit/desktop/DesktopSettings.h"
#include "platform/async/Blocking.h"
#include "platform/async/OneShot.h"
#include "testing/app/AppModelFixture.h"
#include "testing/store/FailingDisk.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <variant>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;
using app::AppModel;

class AppModelTest : public AppModelFixture {
protected:
    // A model whose look follows a desktop that starts light, with the
    // user's appearance setting `mode`.
    struct Looked {
        // The order of these members matters: the service is built on the desktop and the model on
        // the service. They are destroyed in reverse, so the model goes before what it listens to.
        kit::DesktopSettings desktop;
        kit::AppearanceService service{reported(desktop)};
        AppModel model;

        Looked(AppModelTest& test, const char* mode)
            : model(test.account, test.withAppearance(service))
        {
            // The setting is written once the model exists, because it goes through the model's
            // engine. That leaves a change waiting to be told, which tests drain before they start
            // counting.
            model.engine().settings().setSettings({{QStringLiteral("appearance"), QString::fromUtf8(mode)}});
        }
        static kit::DesktopSettings* reported(kit::DesktopSettings& desktop)
        {
            // The desktop reports light before the service is built on it, so the service finds a
            // known scheme from the start.
            desktop.reportColorScheme(kit::DesktopSettings::ColorScheme::light);
            return &desktop;
        }
    };

    app::AppModel::Sources withAppearance(kit::AppearanceService& service)
    {
        app::AppModel::Sources s = sources();
        s.appearance = &service;
        return s;
    }
};

TEST_F(AppModelTest, ABurstOfCommitsIsToldOncePerModelAndTurn)
{
    auto first = primary();
    // Built from the first model, the second is a secondary: it shares the store, so a commit
    // through either one concerns both.
    AppModel second(*first, sources());
    ModelSignals one(*first), two(second);

    for (int i = 0; i < 10; ++i) {
        addList(*first, QStringLiteral("List %1").arg(i));
    }
    drainEvents();
    EXPECT_EQ(one.storeChanges, 1);
    EXPECT_EQ(two.storeChanges, 1);
    const auto lists = first->lastChange().ids.find(EntityType::list);
    ASSERT_NE(lists, first->lastChange().ids.end());
    // Ten commits in one turn make one post, and that post carries the ids of all ten lists.
    EXPECT_EQ(lists->second.size(), 10);

    // Asked again while a post is scheduled: still one.
    addList(*first, QStringLiteral("Eleven"));
    // A commit has already scheduled a post, and these two requests join it instead of adding
    // posts of their own.
    first->noteStoreChange();
    first->noteStoreChange();
    drainEvents();
    EXPECT_EQ(one.storeChanges, 2);
    EXPECT_EQ(two.storeChanges, 2);
    // One id and not eleven: a post names what was committed since the post before it.
    EXPECT_EQ(first->lastChange().ids.at(EntityType::list).size(), 1);

    // A turn without commits tells nothing; the next commit tells again.
    drainEvents();
    EXPECT_EQ(one.storeChanges, 2);
    addList(*first, QStringLiteral("Twelve"));
    drainEvents();
    EXPECT_EQ(one.storeChanges, 3);
    EXPECT_EQ(two.storeChanges, 3);
}

TEST_F(AppModelTest, TheSelectionIsRepairedBeforeTheStoreChangeIsTold)
{
    struct Case {
        const char* name;
        bool inbox;
        // What the window shows when its list is deleted: the list itself,
        // under a filter and with a to-do selected, or a smart list.
        enum class Shows { list, filteredList, smartList } shows;
        std::vector<QString> order;
        bool toInbox;
    };
    const std::vector<Case> cases{
        {"to the inbox", true, Case::Shows::list, {"selection", "store"}, true},
        // The to-dos and the filter go first, then the repair is told, then the change.
        {"a filtered list to the inbox", true, Case::Shows::filteredList, {"tasks", "store", "selection", "store"}, true},
        {"to nothing without an inbox", false, Case::Shows::list, {"selection", "store"}, false},
        {"a smart list stays", true, Case::Shows::smartList, {"store"}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh home gives each case an empty store, so an inbox from an earlier case cannot
        // turn up in the one that must have none.
        useHome(QStringLiteral("home%1").arg(++n));
        auto model = primary();
        const std::optional<QString> inbox = c.inbox ? std::optional(addInbox(*model)) : std::nullopt;
        const QString list = addList(*model, QStringLiteral("Home"));
        const QString task = model->engine().tasks().createTask(list, QStringLiteral("Paint"), {}).id;
        drainEvents();
        EXPECT_EQ(model->selection(), inbox ? std::optional(app::Selection::list(*inbox)) : std::nullopt)
            << c.name << ": the first change repairs an empty selection";
        const app::Selection shown =
            c.shows == Case::Shows::smartList ? app::Selection::smart(SmartList::Today) : app::Selection::list(list);
        model->setSelection(shown);
        if (c.shows == Case::Shows::filteredList) {
            // The filter and the to-do are chosen after the list, because going to another list
            // puts the filter back to all.
            model->setItemFilter(ItemFilter::todos());
            model->setSelectedTaskIDs({task});
        }
        ModelSignals told(*model);
        std::vector<bool> probe;
        // The probe is called with true when a redraw starts and with false when it ends. One pair
        // is expected even for the filtered list, where the store change is told twice.
        model->setRedrawProbe([&](bool started) { probe.push_back(started); });

        model->engine().tasks().deleteList(list);
        drainEvents();
        EXPECT_EQ(told.order, c.order) << c.name;
        EXPECT_EQ(probe, (std::vector<bool>{true, false})) << c.name;
        const std::optional<app::Selection> expected =
            c.toInbox ? std::optional(app::Selection::list(*inbox))
                      : (c.shows == Case::Shows::smartList ? std::optional(shown) : std::nullopt);
        EXPECT_EQ(model->selection(), expected) << c.name;
        EXPECT_EQ(model->itemFilter(), ItemFilter::all()) << c.name;
        EXPECT_TRUE(model->selectedTaskIDs().isEmpty()) << c.name;
        if (c.shows != Case::Shows::smartList) {
            // The gone list went onto the back stack with its to-dos.
            ASSERT_FALSE(model->backStack().empty()) << c.name;
            // The to-dos were cleared from the selection by the repair, but the place on the back
            // stack keeps those selected when the list went.
            const QStringList tasks = c.shows == Case::Shows::filteredList ? QStringList{task} : QStringList{};
            EXPECT_EQ(model->backStack().back(), (app::Place{app::Selection::list(list), tasks})) << c.name;
        }
    }
}

TEST_F(AppModelTest, EachWindowKeepsItsOwnSelectionAndTheLastPlaceIsRemembered)
{
    auto first = primary();
    AppModel second(*first, sources());
    const QString inbox = addInbox(*first);
    const QString home = addList(*first, QStringLiteral("Home"));
    drainEvents();
    ASSERT_EQ(first->selection(), app::Selection::list(inbox));
    ASSERT_EQ(second.selection(), app::Selection::list(inbox));
    // The repairs that took both windows to the inbox are over, so the counts start with the steps
    // below.
    ModelSignals one(*first), two(second);

    struct Step {
        std::optional<app::Selection> selection;
        QString remembered;
    };
    for (const Step& s : {Step{app::Selection::list(home), "list:" + home},
             Step{app::Selection::smart(SmartList::Starred), "smart:starred"},
             Step{app::Selection::search(QStringLiteral("paint")), "smart:starred"},
             Step{app::Selection::folderInvitation(QStringLiteral("fm-1")), "smart:starred"},
             Step{std::nullopt, "smart:starred"}}) {
        first->setSelection(s.selection);
        EXPECT_EQ(first->selection(), s.selection);
        // Lists and smart lists are written to the defaults. A search, an invitation and an empty
        // selection leave the earlier value, so "smart:starred" stays through the last three
        // steps.
        EXPECT_EQ(defaults.value(QStringLiteral("lastSelection")).toString(), s.remembered);
    }
    EXPECT_EQ(one.selections, 5);
    // Five steps leave five places: the inbox the window started from, the list, the smart list,
    // the search and the invitation. The empty selection that came last is not one of them.
    EXPECT_EQ(first->backStack().size(), 5u);
    EXPECT_EQ(two.selections, 0) << "the other window's selection is its own";
    EXPECT_EQ(second.selection(), app::Selection::list(inbox));
    EXPECT_TRUE(second.backStack().empty());

    // Through the model: back, forward, the key and the target list.
    // No selection leaves no place to come forward to.
    first->goBack();
    EXPECT_EQ(first->selection(), app::Selection::folderInvitation(QStringLiteral("fm-1")));
    EXPECT_TRUE(first->forwardStack().empty());
    first->goBack();
    EXPECT_EQ(first->selection(), app::Selection::search(QStringLiteral("paint")));
    // A search has no key of its own, and a new to-do made from it would go to the inbox, as the
    // target list below shows.
    EXPECT_EQ(first->selectionKey(), std::nullopt);
    EXPECT_EQ(first->targetListID(), inbox);
    first->goForward();
    EXPECT_EQ(first->selection(), app::Selection::folderInvitation(QStringLiteral("fm-1")));
    EXPECT_TRUE(first->forwardStack().empty());
    first->setSelection(app::Selection::list(home));
    EXPECT_EQ(first->selectionKey(), "list:" + home);
    EXPECT_EQ(first->targetListID(), home);
    EXPECT_EQ(first->selectionTitle(), QStringLiteral("Home"));
    // One window goes to Today while the other stays on its list, so the two titles show that
    // neither is taken from shared state.
    second.setSelection(app::Selection::smart(SmartList::Today));
    EXPECT_EQ(second.selectionTitle(), QStringLiteral("Today"));
    EXPECT_EQ(first->selectionTitle(), QStringLiteral("Home"));
}

TEST_F(AppModelTest, TheWindowsChoicesRedrawAtOnceOnlyWhenTheyChange)
{
    auto model = primary();
    const QString home = addList(*model, QStringLiteral("Home"));
    const QString paint = model->engine().tasks().createTask(home, QStringLiteral("Paint"), {}).id;
    const QString notes = model->engine().tasks().createTask(home, QStringLiteral("Notes"), {}).id;
    // Turning one of the two to-dos into a page gives the pages filter something to show and
    // something to hide.
    model->engine().tasks().updateTask(notes, [](TaskRecord& t) { t.setKind(TaskRecord::Kind::page); });
    drainEvents();
    model->setSelection(app::Selection::list(home));
    ModelSignals told(*model);
    // The last commit's post still names its records here. Without that, the empty ids expected
    // after a choice would prove nothing.
    ASSERT_FALSE(model->lastChange().ids.empty());

    struct Step {
        const char* name;
        std::function<void()> choose;
        int told;
    };
    const std::map<QString, Grouping> byStatus{{"list:" + home, Grouping::status}};
    const std::vector<Step> steps{
        {"the same filter", [&] { model->setItemFilter(ItemFilter::all()); }, 0},
        {"another filter", [&] { model->setItemFilter(ItemFilter::pages()); }, 1},
        {"it again", [&] { model->setItemFilter(ItemFilter::pages()); }, 0},
        {"a grouping", [&] { model->setGroupings(byStatus); }, 1},
        {"the same groupings", [&] { model->setGroupings(byStatus); }, 0},
        {"everyone's agents", [&] { model->setAgentsScope(AgentsList::Scope::everyone); }, 1},
        {"the same scope", [&] { model->setAgentsScope(AgentsList::Scope::everyone); }, 0},
    };
    for (const Step& s : steps) {
        const int before = told.storeChanges;
        s.choose();
        // No events are drained between the choice and this check, so a post that waited for the
        // next turn would be counted as missing.
        EXPECT_EQ(told.storeChanges - before, s.told) << s.name << ": told at once, not at the next turn";
        if (s.told > 0) {
            EXPECT_TRUE(model->lastChange().ids.empty()) << s.name << ": panes read everything afresh";
        }
    }
    EXPECT_EQ(model->itemFilter(), ItemFilter::pages());
    auto ids = [](const std::vector<TaskRecord>& tasks) {
        QStringList out;
        for (const TaskRecord& t : tasks) {
            out << t.id;
        }
        return out;
    };
    // The pages filter leaves the page alone in the shown to-dos, while the lookup by id below
    // still finds the hidden one.
    EXPECT_EQ(ids(model->shownTasks().open), QStringList{notes});
    EXPECT_EQ(model->task(paint)->title, QStringLiteral("Paint"));
    EXPECT_EQ(model->userName(account.userID), QStringLiteral("Me"));
    EXPECT_EQ(model->agentsScope(), AgentsList::Scope::everyone);

    // Another list puts the filter back to all; the grouping stays its list's.
    const QString garden = addList(*model, QStringLiteral("Garden"));
    drainEvents();
    const int before = told.storeChanges;
    model->setSelection(app::Selection::list(garden));
    // The one store change comes from the filter going back from pages to all; choosing a list
    // under an unchanged filter tells a selection and no store change.
    EXPECT_EQ(told.storeChanges - before, 1);
    EXPECT_EQ(model->itemFilter(), ItemFilter::all());
    EXPECT_EQ(model->groupings(), byStatus);
    model->setSelection(app::Selection::list(home));
    // Back on the first list the filter is still all, so both to-dos are shown, in the order the
    // store sorts them.
    EXPECT_EQ(ids(model->shownTasks().open), ids(model->store().sortedTasks(home)));
    EXPECT_EQ(model->shownTasks().open.size(), 2u);
}

TEST_F(AppModelTest, ThePaletteIsBuiltOnceBetweenTwoPosts)
{
    auto model = primary();
    // This is a copy and not a reference, so it keeps the light colours for comparison after the
    // model has replaced its palette.
    const app::Palette light = model->palette();
    // Equal addresses show that the second call returns the palette already built; comparing
    // values would pass for a rebuilt one as well.
    EXPECT_EQ(&model->palette(), &model->palette());
    EXPECT_NE(light.appearance.mode, Appearance::Mode::dark);

    model->engine().settings().setSettings({{QStringLiteral("appearance"), QStringLiteral("dark")}});
    // The setting is already in the store, but panes drawn before the post still get the old
    // colours, so one redraw does not mix two looks.
    EXPECT_EQ(model->palette(), light) << "dropped only when the change is told";
    drainEvents();
    EXPECT_EQ(model->palette().appearance.mode, Appearance::Mode::dark);
}

TEST_F(AppModelTest, TheDesktopTurningDarkRedrawsWithTheDarkSetUnlessTheUserChoseLight)
{
    struct Case {
        const char* mode;
        bool dark;
        // A to-do written in the same turn as the desktop's change.
        bool withToDo;
    };
    for (const Case& c : {Case{"system", true, true}, Case{"system", true, false}, Case{"light", false, false}}) {
        useHome(QString::fromUtf8(c.mode));
        Looked looked(*this, c.mode);
        kit::DesktopSettings& desktop = looked.desktop;
        kit::AppearanceService& service = looked.service;
        AppModel& model = looked.model;
        const QString list = addList(model, QStringLiteral("Home"));
        drainEvents();
        ModelSignals told(model);
        // Copied before the desktop changes, for the comparison at the end of the case.
        const app::Palette before = model.palette();

        if (c.withToDo) {
            model.engine().tasks().createTask(list, QStringLiteral("Paint"), {});
        }
        // Nothing is drained between the to-do and this report, so both fall into the same turn
        // and have to share one post.
        desktop.reportColorScheme(kit::DesktopSettings::ColorScheme::dark);
        drainEvents();
        // With the user's choice fixed to light and no to-do written, the desktop's change moves
        // nothing, so no post is expected.
        EXPECT_EQ(told.storeChanges, c.dark || c.withToDo ? 1 : 0) << c.mode;
        if (c.withToDo) {
            // The commit alone would name its to-do. The new look makes the post a whole one,
            // since rows that did not change need the new colours too.
            EXPECT_TRUE(model.lastChange().ids.empty()) << "the panes redraw everything with the new look";
        }
        EXPECT_EQ(service.isDark(), c.dark) << c.mode;
        // Built afresh from the store and the expected darkness, this palette is what the model
        // must have after the change, whether or not it was told one.
        EXPECT_EQ(model.palette(), app::Palette::make(model.store(), c.dark)) << c.mode;
        EXPECT_EQ(model.palette() == before, !c.dark) << c.mode;
    }
}

TEST_F(AppModelTest, ALookTheUserPicksReachesThePanesOnceAsTheLookAlone)
{
    struct Case {
        const char* from;
        const char* to;
        bool dark;
    };
    // The desktop is light throughout.
    for (const Case& c : {Case{"system", "dark", true}, Case{"dark", "light", false}, Case{"dark", "system", false}}) {
        useHome(QStringLiteral("picked-") + QString::fromUtf8(c.to));
        Looked looked(*this, c.from);
        const kit::AppearanceService& service = looked.service;
        AppModel& model = looked.model;
        drainEvents();
        ModelSignals told(model);
        // The flag is read while the signal is being sent, because it describes the post under
        // way. One entry per signal also gives the number of posts.
        std::vector<bool> lookAlone;
        QObject::connect(&model, &AppModel::storeDidChange, &told.scope,
            [&] { lookAlone.push_back(model.changesAppearanceAlone()); });

        model.engine().settings().setSettings({{QStringLiteral("appearance"), QString::fromUtf8(c.to)}});
        drainEvents();
        // One entry means one post, and true means panes can take the new look without reading
        // their rows again, although a setting was committed to the store.
        EXPECT_EQ(lookAlone, std::vector<bool>{true}) << c.to << ": no second post reads everything again";
        EXPECT_EQ(service.isDark(), c.dark) << c.to;
        EXPECT_EQ(model.palette(), app::Palette::make(model.store(), c.dark)) << c.to;
    }
}

TEST_F(AppModelTest, TheMinuteClockTicksHalfASecondIntoEachMinute)
{
    struct Case {
        const char* now;
        const char* first;
    };
    // The tick belongs to the next minute even when the time is exactly on one: 12:00:00.000 gives
    // 12:01:00.500, not 12:00:00.500. The last case carries the rule over midnight into the next
    // day.
    for (const Case& c : {Case{"2024-03-04T12:00:40.200Z", "2024-03-04T12:01:00.500Z"},
             Case{"2024-03-04T12:00:00.000Z", "2024-03-04T12:01:00.500Z"},
             Case{"2024-03-04T12:00:00.500Z", "2024-03-04T12:01:00.500Z"},
             Case{"2024-03-04T12:00:59.900Z", "2024-03-04T12:01:00.500Z"},
             Case{"2024-03-04T23:59:30.000Z", "2024-03-05T00:00:00.500Z"}}) {
        EXPECT_EQ(AppModel::firstTick(QDateTime::fromString(QString::fromUtf8(c.now), Qt::ISODateWithMs)),
            QDateTime::fromString(QString::fromUtf8(c.first), Qt::ISODateWithMs))
            << c.now;
    }

    // Made at 12:00:40.2: first tick at 12:01:00.5, then every 60 s.
    auto model = primary();
    ModelSignals told(*model);
    // From 12:00:40.200 to 12:01:00.500 are 20,300 ms, so 20,299 stops one millisecond short and
    // the next step lands on the tick.
    clock.advance(20299ms);
    drainEvents();
    EXPECT_EQ(told.storeChanges, 0);
    clock.advance(1ms);
    drainEvents();
    EXPECT_EQ(told.storeChanges, 1);
    // The same check for the interval: 59,999 ms after the first tick nothing is told, and one
    // more millisecond brings the second.
    clock.advance(59999ms);
    drainEvents();
    EXPECT_EQ(told.storeChanges, 1);
    clock.advance(1ms);
    drainEvents();
    EXPECT_EQ(told.storeChanges, 2);
    // The day, the clock or the zone changing redraws at once, once a turn.
    emit timeChanges.dayChanged();
    drainEvents();
    EXPECT_EQ(told.storeChanges, 3);
    // The clock and the zone change within one turn, so the two signals add one post to the count,
    // not two.
    emit timeChanges.clockChanged();
    emit timeChanges.zoneChanged();
    drainEvents();
    EXPECT_EQ(told.storeChanges, 4);
}

TEST_F(AppModelTest, AServerThatIsNoAddressIsRefusedBeforeAnythingIsMade)
{
    for (const char* server : {"", "not a server", "http://", "127.0.0.1:4000"}) {
        account.server = QString::fromUtf8(server);
        try {
            primary();
            // Reached when the constructor accepts the address, so a missing exception is reported
            // with the address that caused it.
            ADD_FAILURE() << server;
        } catch (const app::AppError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("That server address doesn't look right.")) << server;
        }
        // The address is checked before the store is opened, so a mistyped server leaves no file
        // behind in the home.
        EXPECT_FALSE(QFile::exists(home + QStringLiteral("/store.sqlite"))) << server;
    }
}

TEST_F(AppModelTest, AStoreThatCannotBeOpenedFailsTheConstruction)
{
    struct Case {
        const char* name;
        std::function<void(const QString& home)> spoil;
    };
    const std::vector<Case> cases{
        {"a damaged file",
            [](const QString& home) {
                QDir().mkpath(home);
                QFile file(home + QStringLiteral("/store.sqlite"));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // A block of plain letters has no database header, so the file exists and can be
                // read but is not a store.
                file.write(QByteArray(4096, 'x'));
            }},
        {"a home that is a file",
            [](const QString& home) {
                // With a file where the folder should be, the store's path cannot be created at
                // all, which fails earlier than opening a damaged store.
                QFile file(home);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }},
    };
    int n = 0;
    for (const Case& c : cases) {
        useHome(QStringLiteral("home%1").arg(++n));
        c.spoil(home);
        EXPECT_THROW(primary(), std::exception) << c.name;
    }
}

// A write that throws `error`, or writes a list when it is empty.
AppModel::Action writeOrThrow(std::function<void()> error)
{
    return [error](SyncEngine& engine) -> QCoro::Task<void> {
        // The throw happens inside the coroutine, so the failure travels in the returned task and
        // reaches the model when that task is awaited.
        if (error) {
            error();
        }
        engine.tasks().createList(QStringLiteral("Written"));
        co_return;
    };
}

TEST_F(AppModelTest, EveryFailedWriteLooksAlike)
{
    struct Case {
        const char* name;
        std::function<void()> error;
        QString sentence;
        bool onWindow;
    };
    // An empty sentence means the wording is not compared, just that there is some. The last case
    // throws an int, which a handler for std::exception alone would let through.
    const std::vector<Case> cases{
        {"a refusal", [] { throw ApiError(403, JSONValue()); }, QStringLiteral("You don't have access to that."), true},
        {"the server's words",
            [] { throw ApiError(422, JSONValue::object({{"message", "Titles can't be empty."}})); },
            QStringLiteral("Titles can't be empty."), false},
        {"our own error", [] { throw app::AppError(QStringLiteral("That list is gone.")); },
            QStringLiteral("That list is gone."), true},
        {"any exception", [] { throw std::runtime_error("disk I/O error"); }, QString(), false},
        {"not an exception", [] { throw 42; }, QString(), false},
    };
    QWidget window;
    for (const Case& c : cases) {
        DiagnosticLog log;
        app::AppModel::Sources s = sources();
        s.log = &log;
        // The model asks for the window when it has an alert to show. A null answer is allowed,
        // and the alert then belongs to no window.
        s.mainWindow = [&]() -> QWidget* { return c.onWindow ? &window : nullptr; };
        AppModel model(account, s);
        ModelSignals told(model);
        // The prompter is shared by the cases, so one case's alert is counted from here.
        const std::size_t before = prompter.asked().size();
        // The answer is queued before the write, so the alert finds it waiting and does not hold
        // the test up.
        prompter.answer(QStringLiteral("OK"));
        int completions = 0;

        model.perform(writeOrThrow(c.error), [&] { ++completions; });
        // Both conditions are needed: the completion runs after a failed write as well, and the
        // alert is finished once no prompt is pending.
        ASSERT_TRUE(runUntil([&] { return completions > 0 && prompter.pending() == 0; })) << c.name;
        drainEvents();

        EXPECT_EQ(completions, 1) << c.name;
        ASSERT_EQ(prompter.asked().size(), before + 1) << c.name;
        const kit::Prompt& alert = prompter.asked().back();
        EXPECT_EQ(alert.message, QStringLiteral("That didn't work")) << c.name;
        EXPECT_FALSE(alert.informative.isEmpty()) << c.name;
        if (!c.sentence.isEmpty()) {
            EXPECT_EQ(alert.informative, c.sentence) << c.name;
        }
        EXPECT_EQ(alert.window.data(), c.onWindow ? &window : nullptr) << c.name;
        ASSERT_EQ(log.entries().size(), 1u) << c.name;
        EXPECT_EQ(log.entries()[0].kind, QStringLiteral("edit")) << c.name;
        // Nothing was committed, yet the panes are told once, so a control that already showed the
        // edit goes back to what the store holds.
        EXPECT_EQ(told.storeChanges, 1) << c.name;
        EXPECT_TRUE(model.store().lists().empty()) << c.name;
    }
}

// The writes commit; the disk under them then fails to keep them. Each run
// of failed syncs is one alert in plain words, and what was written stays.
TEST_F(AppModelTest, AFailedSyncOfTheDiskIsShownOnceAndTheWritesStay)
{
    FailingDisk disk;
    AppModel model(account, sources());
    // Two answers are queued for the two alerts expected: one for the failing run and one for the
    // full disk.
    prompter.answer(QStringLiteral("OK"));
    prompter.answer(QStringLiteral("OK"));
    const auto write = [&] {
        int done = 0;
        model.perform(writeOrThrow({}), [&] { ++done; });
        ASSERT_TRUE(runUntil([&] { return done > 0; }));
        // The write is complete before its data is synced to the disk. Waiting for the flush makes
        // the failure happen inside this step, and draining the events lets its alert appear.
        model.store().waitForFlush();
        drainEvents();
    };

    disk.turnSyncs(FailingDisk::Syncs::failing);
    for (int i = 0; i < 3; ++i) {
        write();
    }
    // Three failed syncs in a row make one alert, since the later two belong to a run already
    // reported.
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].message, QStringLiteral("That didn't work"));
    EXPECT_EQ(prompter.asked()[0].informative, QStringLiteral("The disk reported an error, so this may not have been saved."));
    EXPECT_EQ(model.store().lists().size(), 3u);

    // A sync that works ends the run. Without this write the full disk would count as more of the
    // same failure and not be told.
    disk.turnSyncs(FailingDisk::Syncs::working);
    write();
    disk.turnSyncs(FailingDisk::Syncs::full);
    write();
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[1].informative,
        QStringLiteral("There's no space left on the disk, so this wasn't saved. Free some space and try again."));
    // Three writes on the failing disk, one on the working disk and one on the full disk make five
    // lists, so none was taken back.
    EXPECT_EQ(model.store().lists().size(), 5u);
}

TEST_F(AppModelTest, ASuccessfulWriteRunsItsCompletionWithoutAnAlert)
{
    DiagnosticLog log;
    app::AppModel::Sources s = sources();
    s.log = &log;
    AppModel model(account, s);
    ModelSignals told(model);
    std::vector<QString> seen;
    // The completion reads the store itself, which shows that the write is already committed by
    // the time it runs.
    model.perform(writeOrThrow({}), [&] { seen.push_back(model.store().lists().at(0).title); });
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    drainEvents();
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("Written")});
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_TRUE(log.entries().empty());
    // The commit's own post is the one change told; success adds none for the end of the write.
    EXPECT_EQ(told.storeChanges, 1);
}

// Panes that draw no time of day answer a minute tick by what else its post
// carries; every other pane hears a whole change, as before.
TEST_F(AppModelTest, TheMinuteClockIsToldApartFromWhatElseItsPostCarries)
{
    // What the post carries beside the clock.
    enum class Apart { nothing, wholeRead, theList };
    struct Told {
        bool minuteTick = false;
        bool wholeChange = false;
        Apart apart = Apart::nothing;
        bool operator==(const Told&) const = default;
    };
    struct Case {
        const char* name;
        bool ticks;
        std::function<void(AppModel&)> sameTurn;
        Told told;
    };
    const std::vector<Case> cases{
        {"the clock alone", true, [](AppModel&) {}, {true, true, Apart::nothing}},
        {"a commit in the tick's turn", true, [](AppModel& m) { addList(m, QStringLiteral("Errands")); },
            {true, true, Apart::theList}},
        {"a whole change in the tick's turn", true, [](AppModel& m) { m.noteStoreChange(); },
            {true, true, Apart::wholeRead}},
        {"a commit between ticks", false, [](AppModel& m) { addList(m, QStringLiteral("Chores")); },
            {false, false, Apart::theList}},
    };
    auto model = primary();
    drainEvents();
    for (const Case& c : cases) {
        // Half a minute before the next tick, so that only a tick asked for lands.
        clock.advance(Clock::Duration(clock.now().msecsTo(AppModel::firstTick(clock.now())) - 30'000));
        // Draining here clears posts left from moving the clock before the listener below is
        // connected, so they are not counted for this case.
        drainEvents();
        std::vector<Told> told;
        const QMetaObject::Connection connection = QObject::connect(model.get(), &AppModel::storeDidChange, [&] {
            // The value has three readings: absent when the clock is all the post carries, present
            // with no ids when a whole read was asked for, and present with ids when records were
            // committed.
            const auto& apart = model->changeApartFromClock();
            // The answers are collected inside the signal, because the model gives them for the
            // post being told and drops the tick's flag afterwards.
            told.push_back({model->answeringMinuteTick(), model->lastChange().ids.empty(),
                !apart ? Apart::nothing
                       : (apart->ids.count(EntityType::list) ? Apart::theList
                                                             : (apart->ids.empty() ? Apart::wholeRead : Apart::nothing))});
        });
        // The change and the tick have no drain between them, so they meet in one post. In the
        // last case the clock stands still and the commit is told alone, naming its list.
        c.sameTurn(*model);
        if (c.ticks) {
            clock.advance(30s);
        }
        drainEvents();
        QObject::disconnect(connection);
        // A second entry would mean that the tick and the change were told separately, and panes
        // would redraw twice.
        ASSERT_EQ(told.size(), 1u) << c.name;
        EXPECT_TRUE(told[0] == c.told) << c.name;
        EXPECT_FALSE(model->answeringMinuteTick()) << c.name << ": only while the post is told";
    }
}

TEST_F(AppModelTest, CallbacksAfterTheModelIsGoneDoNothing)
{
    auto first = primary();
    auto second = std::make_unique<AppModel>(*first, sources());
    ModelSignals told(*second);

    // A write still under way when its window's model goes.
    OneShot<std::monostate> release;
    bool completed = false;
    second->perform(
        [release](SyncEngine&) -> QCoro::Task<void> {
            // The write stops here until the test resolves the other copy of the same one-shot,
            // which lets the model go while its write is still waiting.
            co_await OneShot<std::monostate>(release);
            throw std::runtime_error("late failure");
        },
        [&] { completed = true; });
    // The engine is taken from the primary and outlives the secondary; it is used again below,
    // before the primary goes.
    SyncEngine& engine = first->engine();
    second.reset();
    // The write resumes and throws with its model already gone. Neither the completion nor an
    // alert may follow, since both would reach into a destroyed window.
    release.resolve({});
    drainEvents();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(prompter.asked().empty());

    // The primary goes with a refusal and a commit on their way; the
    // secondary that shares the stack goes on.
    second = std::make_unique<AppModel>(*first, sources());
    ModelSignals stays(*second);
    SettingRecord setting;
    setting.key = QStringLiteral("theme");
    engine.reportRefusal(setting, ApiError(403, JSONValue()));
    addList(*first, QStringLiteral("Late"));
    // Nothing has been drained since the refusal and the commit, so both are still on their way
    // when the primary is destroyed.
    first.reset();
    drainEvents();
    for (int i = 0; i < 2; ++i) {
        clock.advance(1min);
        drainEvents();
    }
    // Refusals are shown by the primary. With it gone the toast is dropped and does not move to
    // the window that is left.
    EXPECT_TRUE(stays.toasts.empty());
    EXPECT_EQ(stays.storeChanges, 1 + 2) << "the commit, then two minute ticks";
    // The secondary's pointer to its primary becomes null and does not dangle, so code in the
    // secondary can test it.
    EXPECT_EQ(second->primary(), nullptr);
}

TEST_F(AppModelTest, ARefusalIsAToastOnThePrimaryAndNothingElse)
{
    auto first = primary();
    AppModel second(*first, sources());
    ModelSignals one(*first), two(second);
    SettingRecord setting;
    setting.key = QStringLiteral("theme");
    setting.value = QStringLiteral("ocean");
    first->engine().reportRefusal(setting, ApiError(403, JSONValue()));
    drainEvents();
    ASSERT_EQ(one.toasts.size(), 1u);
    EXPECT_FALSE(one.toasts[0].isEmpty());
    EXPECT_TRUE(two.toasts.empty());
    EXPECT_EQ(one.storeChanges, 0);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(AppModelTest, SecondariesFollowThePrimarysSyncStatus)
{
    auto first = primary();
    EXPECT_EQ(first->syncStatus().kind(), SyncStatus::Kind::syncing);
    // Set before the second model exists, this status shows that a secondary starts from the
    // primary's current state and does not wait for the next change.
    first->syncStatusChanged(SyncStatus::offline(QStringLiteral("You're offline.")));
    AppModel second(*first, sources());
    EXPECT_TRUE(first->isPrimary());
    EXPECT_FALSE(second.isPrimary());
    EXPECT_EQ(second.primary(), first.get());
    EXPECT_EQ(second.syncStatus().kind(), SyncStatus::Kind::offline);
    ModelSignals one(*first), two(second);

    // Becoming idle means a sync round has ended. The model then compares the stored time zone
    // with the machine's and writes it when they differ.
    first->syncStatusChanged(SyncStatus::idle(clock.now()));
    EXPECT_EQ(two.syncStatuses, 1);
    EXPECT_EQ(second.syncStatus().kind(), SyncStatus::Kind::idle);
    EXPECT_EQ(first->store().setting(QStringLiteral("time_zone")), zone);

    // The same zone again writes nothing; a new one is adopted.
    first->syncStatusChanged(SyncStatus::idle(clock.now()));
    drainEvents();
    // Two idle reports have come in, but the zone was the same at the second, so there was one
    // commit and one post.
    EXPECT_EQ(one.storeChanges, 1) << "only the first adoption wrote";
    zone = QStringLiteral("Asia/Tokyo");
    first->syncStatusChanged(SyncStatus::idle(clock.now()));
    EXPECT_EQ(first->store().setting(QStringLiteral("time_zone")), zone);
    // The offline report came before the counters were connected, so the three idle ones are
    // counted, in both windows alike.
    EXPECT_EQ(one.syncStatuses, 3);
    EXPECT_EQ(two.syncStatuses, 3);
}

TEST_F(AppModelTest, ShuttingDownEndsTheClockAndTheStoreChanges)
{
    auto first = primary();
    AppModel second(*first, sources());
    ModelSignals one(*first), two(second);
    // The secondary is shut down but not destroyed, so the silence checked below comes from the
    // shutdown and not from a missing object.
    blockOn(second.shutdown());
    addList(*first, QStringLiteral("After"));
    drainEvents();
    clock.advance(1min);
    drainEvents();
    EXPECT_EQ(two.storeChanges, 0);
    // The commit and the minute tick make two changes for the primary, which the other window's
    // shutdown leaves running.
    EXPECT_EQ(one.storeChanges, 2);
}

// Lines the sync log wrote to the program's log.
std::vector<QString>* capturedLines = nullptr;
// Qt takes a plain function as its message handler, which cannot capture, so the destination is
// the global pointer. Lines without the "sync " prefix are dropped, which keeps other output out
// of the counts.
void captureLine(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (capturedLines && text.startsWith(QStringLiteral("sync "))) {
        capturedLines->push_back(text);
    }
}

TEST_F(AppModelTest, TheSyncLogIsOnWhenItsVariableIsSetAndHidesTokens)
{
    // The caller's own value is kept, with unset told apart from set but empty, so the environment
    // can be put back exactly as it was.
    const std::optional<QByteArray> saved =
        qEnvironmentVariableIsSet("TF_SYNC_LOG") ? std::optional(qgetenv("TF_SYNC_LOG")) : std::nullopt;
    std::vector<QString> lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureLine);
    // Three states are tried: unset, set to nothing and set to "1". The second one also turns the
    // log on, since being set is what counts. The model is made after the change, once per state.
    for (const std::optional<QByteArray>& value : {std::optional<QByteArray>(), std::optional(QByteArray()),
             std::optional(QByteArray("1"))}) {
        lines.clear();
        if (value) {
            qputenv("TF_SYNC_LOG", *value);
        } else {
            qunsetenv("TF_SYNC_LOG");
        }
        auto model = primary();
        model->engine().log([] { return QStringLiteral("socket ws://h/socket/websocket?token=abc123&vsn=2.0.0 failed"); });
        if (!value) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        // The address keeps its "token=" part, so the line still shows that a token was sent,
        // while the token's own characters must be gone.
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("sync socket ws://h/socket/websocket?token="))) << lines[0].toStdString();
        EXPECT_FALSE(lines[0].contains(QStringLiteral("abc123"))) << lines[0].toStdString();
    }
    // The old handler goes back before the pointer is cleared and before the vector goes out of
    // scope, so a later message cannot write into it.
    qInstallMessageHandler(previous);
    capturedLines = nullptr;
    if (saved) {
        qputenv("TF_SYNC_LOG", *saved);
    } else {
        qunsetenv("TF_SYNC_LOG");
    }
}

// The "in_use" states and list "idle" flags a model's socket sent, in order.
struct PresenceFrames {
    std::vector<QString> inUse;
    std::vector<bool> idle;
};
PresenceFrames presenceFrames(const FakeWebSocketConnection& socket)
{
    PresenceFrames out;
    for (const JSONValue& frame : socket.sentFrames()) {
        // A frame is an array with the topic at index 2, the event name at 3 and the payload at 4.
        const JSONValue::Array& f = *frame.arrayValue();
        const QString event = *f[3].stringValue();
        if (event == QStringLiteral("in_use")) {
            out.inUse.push_back(*f[4].find(QStringLiteral("state"))->stringValue());
        } else if (event == QStringLiteral("idle")) {
            out.idle.push_back(*f[4].find(QStringLiteral("idle"))->boolValue());
        }
    }
    return out;
}

TEST_F(AppModelTest, IdleAndPresenceFollowInputLockSleepAndActivation)
{
    // The fake server is installed on connecting, so that joins are answered and the frames after
    // them can go out.
    connector->onConnect = [](FakeWebSocketConnection& socket) { FakeChannelServer::install(socket); };
    auto model = primary();
    blockOn(model->transport().ensureConnected());
    // The idle flag is sent for a list that is shown, so one has to be on show before the steps
    // begin.
    model->updatePresence(QStringLiteral("list-1"), std::nullopt);
    drainEvents();

    struct Step {
        double seconds;
        bool active;
        bool locked;
        bool asleep;
    };
    // Each step's idle check; only changes go out.
    for (const Step& s : {Step{119, true, false, false}, Step{120, true, false, false}, Step{10, true, false, false},
             Step{300, true, false, false}, Step{300.5, true, false, false}, Step{10, true, false, false},
             Step{10, true, true, false}, Step{10, true, false, false}, Step{10, true, false, true},
             Step{10, true, false, false}, Step{5, false, false, false}, Step{5, true, false, false}}) {
        idle->seconds = s.seconds;
        active = s.active;
        session.reportScreenLocked(s.locked);
        session.reportAsleep(s.asleep);
        // This call makes the model check at once; the timed check has a step of its own at the
        // end.
        model->applicationActivationChanged();
        drainEvents();
    }
    // Being away starts at 120 s without input and also follows a lock or sleep, whatever the idle
    // time. The step from 300 to 300.5 s changes nothing here, and neither does the inactive
    // program, so twelve steps give nine states.
    const PresenceFrames sent = presenceFrames(connector->last());
    EXPECT_EQ(sent.inUse, (std::vector<QString>{"present", "away", "present", "away", "present", "away", "present",
                              "away", "present"}));
    // 300 s is not yet idle, 300.5 s is; so is an inactive program with recent input.
    EXPECT_EQ(sent.idle, (std::vector<bool>{true, false, true, false}));

    // The 30 s check reads the idle time by itself.
    idle->seconds = 500;
    // No activation call is made this time, so the two frames expected below can come from nothing
    // but the timer.
    clock.advance(AppModel::idleCheckInterval);
    drainEvents();
    EXPECT_EQ(presenceFrames(connector->last()).inUse.back(), QStringLiteral("away"));
    EXPECT_EQ(presenceFrames(connector->last()).idle.back(), true);
}

// The list channels' joins, leaves and open to-dos a socket sent, in order.
std::vector<QString> listFrames(const FakeWebSocketConnection& socket)
{
    std::vector<QString> out;
    for (const JSONValue& frame : socket.sentFrames()) {
        const JSONValue::Array& f = *frame.arrayValue();
        const QString topic = *f[2].stringValue();
        if (!topic.startsWith(QStringLiteral("list:"))) {
            continue;
        }
        // A line reads as topic, event and, where the payload names one, the to-do: "list:a open
        // t" for an opened one.
        QString line = topic + QLatin1Char(' ') + *f[3].stringValue();
        if (const JSONValue* task = f[4].find(QStringLiteral("task_id"))) {
            // A null task id is written as "none", which tells closing a to-do apart from frames
            // that carry no such field, such as joins.
            line += QLatin1Char(' ') + task->stringValue().value_or(QStringLiteral("none"));
        }
        out.push_back(line);
    }
    return out;
}

TEST_F(AppModelTest, TheWindowThatChangedLastDecidesWhatThePresenceShows)
{
    connector->onConnect = [](FakeWebSocketConnection& socket) { FakeChannelServer::install(socket); };
    auto first = primary();
    AppModel second(*first, sources());
    blockOn(first->transport().ensureConnected());
    const QString home = addList(*first, QStringLiteral("Home"));
    const QString garden = addList(*first, QStringLiteral("Garden"));
    const QString paint = first->engine().tasks().createTask(home, QStringLiteral("Paint"), {}).id;
    const QString sand = first->engine().tasks().createTask(home, QStringLiteral("Sand"), {}).id;
    drainEvents();

    // The fourth step is the second window's: its list replaces the first window's. In the fifth
    // the first window turns to a smart list, which has no list channel, and that takes the second
    // window's list away too.
    for (const std::function<void()>& step : std::vector<std::function<void()>>{
             [&] { first->setSelection(app::Selection::list(home)); },
             [&] { first->setSelectedTaskIDs({paint}); },
             [&] { first->setSelectedTaskIDs({paint, sand}); },
             [&] { second.setSelection(app::Selection::list(garden)); },
             [&] { first->setSelection(app::Selection::smart(SmartList::Today)); },
         }) {
        step();
        drainEvents();
    }
    // Selecting two to-dos shows up as "open none", since one open to-do cannot be named. A list
    // is left before the next one is joined, so the presence is in one list at a time.
    const std::vector<QString> expected{"list:" + home + " phx_join", "list:" + home + " open " + paint,
        "list:" + home + " open none", "list:" + home + " phx_leave", "list:" + garden + " phx_join",
        "list:" + garden + " phx_leave"};
    EXPECT_EQ(listFrames(connector->last()), expected);
}

// Without an answer of its own the model asks the application. On a desktop
// without application states, as here, the program turns active when one of
// its windows first takes focus; nothing public turns it back, so the test
// needs a process where no window was active yet (ctest runs each test alone).
TEST_F(AppModelTest, WithoutItsOwnAnswerTheModelAsksTheApplicationWhetherItIsActive)
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        GTEST_SKIP() << "an earlier test of this process made the program active";
    }
    connector->onConnect = [](FakeWebSocketConnection& socket) { FakeChannelServer::install(socket); };
    app::AppModel::Sources s = sources();
    // An empty function stands for a model without its own answer, which makes it ask the
    // application.
    s.applicationActive = {};
    AppModel model(account, s);
    blockOn(model.transport().ensureConnected());
    model.updatePresence(QStringLiteral("list-1"), std::nullopt);
    drainEvents();
    // Input is recent, so the flag comes from the program being inactive: nothing has had focus
    // yet.
    EXPECT_EQ(presenceFrames(connector->last()).idle, std::vector<bool>{true}) << "inactive with recent input";

    QWidget window;
    window.show();
    window.activateWindow();
    // Focus is given by the window system some time after the request, so the state is waited for
    // and then asserted.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    drainEvents();
    const PresenceFrames sent = presenceFrames(connector->last());
    EXPECT_EQ(sent.idle, (std::vector<bool>{true, false})) << "told by the application's own signal";
    // Gaining focus changes the list's idle flag but not the in-use state, which went out once at
    // the start.
    EXPECT_EQ(sent.inUse, std::vector<QString>{QStringLiteral("present")});
}

} // namespace
} // namespace tf::testing
