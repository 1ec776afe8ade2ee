/*
 * Drives the detail pane's checkbox, star, menus and file and link actions on items in a local
 * store. Recorders take the place of the sound output, the workspace, the file chooser and the
 * page's own actions, so a test can check what the pane handed over as well as what was stored. A
 * test opens the pane through watched(), selects an item before or after that, and reaches the
 * menus through options() and plus(). Delays run on the fixture's clock, which pass() moves
 * forward.
 */
#include "app/detail/card/DetailMenus.h"
#include "app/detail/card/TaskDetailViewControllerTesting.h"

#include "app/detail/assign/AssignPopover.h"
#include "app/detail/card/DetailHeaderView.h"
#include "app/history/HistoryWindowController.h"
#include "app/page/PageEditor.h"
#include "app/preview/PreviewPanel.h"
#include "app/preview/QuickLooker.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/shell/Selection.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/ChipButton.h"
#include "core/media/FileCache.h"
#include "core/present/ForgivingRead.h"
#include "core/present/ItemLinkStore.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "kit/actions/ActionRouter.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/desktop/Workspace.h"
#include "kit/actions/Popover.h"
#include "testing/app/DetailPaneFixture.h"
#include "testing/themes/RecordingSoundOutput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tf::testing {
namespace {

// Reports success for each request and only notes it down, so the pane behaves as on a working
// desktop while nothing really opens.
class RecordingWorkspace : public kit::Workspace {
public:
    QList<QUrl> opened;
    QStringList revealed;
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    bool revealFile(const QString& path) override
    {
        revealed.append(path);
        return true;
    }
    QIcon fileIcon(const QString&) const override { return {}; }
};

// Answers deleteTasks: as the main window's task list would.
class Deleter : public QObject, public kit::Responder {
public:
    int deletes = 0;
    bool handles(const QString& selector) const override { return selector == QLatin1String("deleteTasks:"); }
    // Needs no look at the selector, since handles() accepts just the one.
    void perform(const QString&, QAction*) override { ++deletes; }
};

// The items of a menu, one line each: "-" for a separator, "(off)" after a
// disabled item, "▸" before a submenu's title.
QStringList lines(const QMenu* menu)
{
    // Titles are read through ActionRouter::title, so the expected lists hold a plain "&" as in
    // "Work & Play", not the doubled one a Qt menu needs to show it.
    QStringList out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            out << QStringLiteral("-");
            continue;
        }
        // Both marks can meet on one line: a disabled submenu "More" would read "▸More (off)".
        QString line = (action->menu() ? QStringLiteral("\u25b8") : QString()) + kit::ActionRouter::title(action);
        out << (action->isEnabled() ? line : line + QStringLiteral(" (off)"));
    }
    return out;
}

// Searches this level only and passes over a plain item with the same title. Gives null if there
// is no such submenu.
QMenu* submenu(const QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->menu() && kit::ActionRouter::title(action) == title) {
            return action->menu();
        }
    }
    return nullptr;
}

class DetailActions : public DetailPaneFixture {
protected:
    RecordingSoundOutput sounds;
    RecordingWorkspace workspace;
    QTemporaryDir cacheFolder;
    std::shared_ptr<FileCache> cache = FileCache::create(cacheFolder.path());
    // Declared after the sounds, the workspace and the cache, so it runs before they are destroyed
    // and no shared pointer outlives its object. The preview panel belongs to a shared object too
    // and would otherwise stay open into the next test; it is null until one has been made.
    QScopeGuard<std::function<void()>> restore{[] {
        ThemeSoundPlayer::shared().setOutput(nullptr);
        kit::Workspace::setShared(nullptr);
        FileCache::setShared(nullptr);
        if (app::PreviewPanel* panel = app::detail::QuickLooker::shared().panel()) {
            panel->close();
        }
    }};

    // What the pane handed to the chooser and the page.
    struct Seen {
        int choosers = 0;
        // The pane's own callback, kept so that a test can answer the chooser later. An empty list
        // stands for a cancelled choice.
        std::function<void(QList<QUrl>)> choose;
        std::vector<QList<QUrl>> files;
        std::vector<QString> links;
        int focusAtEnd = 0;
        int subtasks = 0;
    };
    Seen seen;

    // The shared objects are set here, before a test opens its pane, so the pane never meets the
    // real ones.
    DetailActions()
    {
        ThemeSoundPlayer::shared().setOutput(&sounds);
        kit::Workspace::setShared(&workspace);
        FileCache::setShared(cache);
        app::ProgramPasteboard::useMemory();
    }

    // Opens the pane and then replaces what it calls outside itself. The page actions are only
    // recorded, so the page's text doesn't change and no file is really attached. The functions
    // hold this fixture, so the pane must not call them once it is gone.
    app::TaskDetailViewController& watched(QSize size = QSize(400, 760))
    {
        app::TaskDetailViewController& p = open(false, size);
        app::detail::DetailOutside& outside = app::TaskDetailViewControllerTesting::outside(p);
        outside.chooseFiles = [this](QWidget*, std::function<void(QList<QUrl>)> done) {
            ++seen.choosers;
            seen.choose = std::move(done);
        };
        outside.insertFiles = [this](app::PageEditor&, const QList<QUrl>& files) { seen.files.push_back(files); };
        outside.insertLink = [this](app::PageEditor&, const QString& address, const std::optional<QString>&) {
            seen.links.push_back(address);
        };
        outside.focusAtEnd = [this](app::PageEditor&) { ++seen.focusAtEnd; };
        outside.startSubtask = [this](app::PageEditor&) { ++seen.subtasks; };
        return p;
    }

    // Moves the clock first and drains after, so that whatever has come due runs before the call
    // returns. No real time is spent waiting.
    void pass(std::chrono::milliseconds time)
    {
        clock.advance(time);
        drainEvents();
    }

    // The to-do must be in the store, because the fetched value is used without a check.
    bool completed(const QString& id) const { return model->store().fetch<TaskRecord>(id)->completed; }

    // The record's id is built from the key, so setting "sounds" again in a later case writes to
    // "s-sounds" once more and doesn't add a second record.
    void setting(const QString& key, const QString& value)
    {
        SettingRecord s = makeSetting(QStringLiteral("s-") + key, account.userID);
        s.key = key;
        s.value = value;
        put(s);
    }

    // A file of the to-do whose copy is in the cache already.
    FileRecord cachedFile(const QString& id, const QString& taskID, const QString& name)
    {
        FileRecord file;
        file.id = id;
        file.taskID = taskID;
        file.listID = list;
        file.name = name;
        file.state = FileRecord::ready;
        // The length of "hello", so the record agrees with the file on disk.
        file.byteSize = 5;
        // Without a key there is no place in the cache, and only the record is stored.
        if (const auto key = FileCache::fileKey(file)) {
            const QString path = cache->directory() + QLatin1Char('/') + *key;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("hello");
        }
        // Stored last, so that by the time the pane hears of the file its copy is already there.
        put(file);
        return file;
    }

    // Each call makes a new menu. Use the pointer before closing the menu and don't keep it for a
    // later call.
    QMenu* options(app::TaskDetailViewController& p)
    {
        p.showOptionsMenu(p.optionsButton());
        drainEvents();
        return p.shownMenu();
    }

    QMenu* plus(app::TaskDetailViewController& p)
    {
        p.showPlusMenu();
        drainEvents();
        return p.shownMenu();
    }

    // Adds the account's own membership as well as Bob's, for it is the second person that makes
    // the list a shared one. The list id is part of both record ids, so several lists can be
    // shared in one test.
    void shareList(const QString& listID)
    {
        put(makeMembership(QStringLiteral("m-me-") + listID, account.userID, listID));
        put(makeMembership(QStringLiteral("m-bob-") + listID, kBob, listID));
    }
};

TEST_F(DetailActions, TheCheckboxTicksAfterTheDelayAndSoundsOnlyForACompletingTap)
{
    // delay is how long the tick is held back before it is written; 0 ms means that no waiting is
    // checked. played counts the sounds over all taps of the case.
    struct Case {
        const char* what;
        bool doneBefore;
        bool reduced;
        int taps;
        bool soundsOn;
        std::chrono::milliseconds delay;
        bool doneAfter;
        int played;
    };
    // A tick waits 550 ms, or 150 ms with reduced motion. The sound comes with the tap and not
    // with the write: in the cancelled case the first tap has sounded once, the second adds
    // nothing, and the to-do stays open. A reopen makes no sound.
    const Case cases[] = {
        {"a tick", false, false, 1, true, 550ms, true, 1},
        {"reduced motion", false, true, 1, true, 150ms, true, 1},
        {"a second tap cancels", false, false, 2, true, 550ms, false, 1},
        {"a reopen", true, false, 1, true, 0ms, false, 0},
        {"sounds off", false, false, 1, false, 550ms, true, 0},
    };
    app::TaskDetailViewController& p = watched();
    for (const Case& c : cases) {
        reduced = c.reduced;
        setting(QStringLiteral("sounds"), c.soundsOn ? QStringLiteral("true") : QStringLiteral("false"));
        const QString id = addTask(QString::fromUtf8(c.what));
        if (c.doneBefore) {
            changeTask(id, [](TaskRecord& t) { t.completed = true; });
        }
        select({id});
        // Cleared after the selection and before the first tap, so the count belongs to this case
        // alone.
        sounds.played.clear();
        for (int tap = 0; tap < c.taps; ++tap) {
            QTest::mouseClick(p.check(), Qt::LeftButton);
            // Drained after each tap, so the second one finds the pane already waiting on the
            // first and takes it back.
            drainEvents();
        }
        // For a plain tick the clock stops at 530 ms, 20 ms short of the write, and the store must
        // still hold the old state.
        if (c.delay > 0ms) {
            pass(c.delay - 20ms);
            EXPECT_TRUE(completed(id) == c.doneBefore) << c.what << ": nothing written before the delay";
        }
        // Goes well past the longest delay. For the cancelled tick the wait below is true at once,
        // so it is this step that gives a late write the chance to show.
        pass(2s);
        EXPECT_TRUE(runUntil([&] { return completed(id) == c.doneAfter; })) << c.what;
        EXPECT_EQ(sounds.played.size(), c.played) << c.what;
    }
}

TEST_F(DetailActions, StarAndWhoActOnTheShownToDoAndADeletedOneIsLeftAlone)
{
    const QString id = addTask(QStringLiteral("Water the plants"));
    select({id});
    app::TaskDetailViewController& p = watched();
    QTest::mouseClick(p.star(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return model->store().fetch<TaskRecord>(id)->starred; }));

    QTest::mouseClick(p.whoChip(), Qt::LeftButton);
    drainEvents();
    ASSERT_TRUE(app::detail::AssignPopover::shown());
    app::detail::AssignPopover::shown()->close();

    // Gone from the store before the pane heard of it: the tap does nothing.
    model->engine().tasks().deleteTask(id);
    sounds.played.clear();
    // No events run between the delete and this call, so the pane still holds the to-do when it is
    // toggled. Neither a sound nor a failure may follow.
    p.toggleCompleted();
    pass(2s);
    EXPECT_TRUE(sounds.played.isEmpty());
    EXPECT_TRUE(p.task().has_value()) << "the drawing stays until the next store change";
}

TEST_F(DetailActions, TheOptionsMenuFollowsTheShownItem)
{
    // The menu names the completer, so Bob has to be known before the cases run.
    person(kBob, QStringLiteral("Bob"));
    struct Case {
        const char* what;
        std::function<QString()> make;
        QStringList lines;
    };
    // Delete ends each menu and is off throughout, because nothing that handles deleteTasks: is
    // attached in this test.
    const QString done = QStringLiteral("Delete (off)");
    const Case cases[] = {
        {"a plain to-do", [&] { return addTask(QStringLiteral("Plain")); },
         {QStringLiteral("Copy Link"), QStringLiteral("History\u2026"), QStringLiteral("-"), done}},
        {"creator and completer",
         [&] {
             const QString id = addTask(QStringLiteral("Done by Bob"));
             changeTask(id, [&](TaskRecord& t) {
                 // The account's own id is shown as "Me", another person's as their name.
                 t.createdByID = account.userID;
                 t.completed = true;
                 t.completedByID = kBob;
             });
             return id;
         },
         {QStringLiteral("Created by Me (off)"), QStringLiteral("Completed by Bob (off)"), QStringLiteral("-"),
          QStringLiteral("Copy Link"), QStringLiteral("History\u2026"), QStringLiteral("-"), done}},
        {"a link without files",
         [&] {
             const QString id = addTask(QStringLiteral("A page & more"));
             changeTask(id, [](TaskRecord& t) {
                 // Without a creator the "Created by" line and its separator go away, which leaves
                 // the lines that depend on the kind.
                 t.createdByID.reset();
                 t.setKind(TaskRecord::Kind::link);
                 t.url = QStringLiteral("https://example.com/");
             });
             return id;
         },
         {QStringLiteral("Open"), QStringLiteral("Turn Into To-do"), QStringLiteral("Copy Link"),
          QStringLiteral("History\u2026"), QStringLiteral("-"), done}},
        {"a link with a file",
         [&] {
             const QString id = addTask(QStringLiteral("Linked file"));
             changeTask(id, [](TaskRecord& t) {
                 t.createdByID.reset();
                 t.setKind(TaskRecord::Kind::link);
                 t.url = QStringLiteral("https://example.com/");
             });
             // The file is what brings in "Quick Look" and "Show in Finder"; the link without one
             // has only "Open".
             cachedFile(QStringLiteral("f-1"), id, QStringLiteral("a.txt"));
             return id;
         },
         {QStringLiteral("Quick Look"), QStringLiteral("Open"), QStringLiteral("Show in Finder"),
          QStringLiteral("Turn Into To-do"), QStringLiteral("Copy Link"), QStringLiteral("History\u2026"),
          QStringLiteral("-"), done}},
        {"a page",
         [&] {
             const QString id = addTask(QStringLiteral("Notes"));
             changeTask(id, [](TaskRecord& t) {
                 t.createdByID.reset();
                 // A page has no address and no file here, so it offers no "Open", but like a link
                 // it can be turned into a to-do.
                 t.setKind(TaskRecord::Kind::page);
             });
             return id;
         },
         {QStringLiteral("Turn Into To-do"), QStringLiteral("Copy Link"), QStringLiteral("History\u2026"),
          QStringLiteral("-"), done}},
        {"nothing shown", [] { return QString(); },
         {QStringLiteral("Copy Link"), QStringLiteral("History\u2026"), QStringLiteral("-"), done}},
    };
    app::TaskDetailViewController& p = watched();
    for (const Case& c : cases) {
        const QString id = c.make();
        // An empty id means that nothing is selected. The menu still opens, with the same lines as
        // for a plain to-do without a creator.
        if (id.isEmpty()) {
            select({});
        } else {
            // Removes the creator from the plain to-do only; the other cases settle theirs in
            // make. It comes before the selection, so the pane shows the final state from the
            // start.
            changeTask(id, [&](TaskRecord& t) {
                if (QString::fromUtf8(c.what) == QLatin1String("a plain to-do")) {
                    t.createdByID.reset();
                }
            });
            select({id});
        }
        QMenu* menu = options(p);
        ASSERT_NE(menu, nullptr) << c.what;
        EXPECT_EQ(lines(menu), c.lines) << c.what;
        menu->close();
        drainEvents();
    }
}

TEST_F(DetailActions, DeleteIsEnabledOnlyWhereSomebodyDeletesToDos)
{
    const QString id = addTask(QStringLiteral("Old"));
    select({id});
    app::TaskDetailViewController& p = watched();
    // The pane's own window is given as the key window, so the test doesn't depend on which window
    // the desktop has made active.
    kit::ActionRouter router;
    p.setRouter(&router);
    router.setKeyWindowProvider([&] { return p.window(); });
    EXPECT_EQ(lines(options(p)).last(), QStringLiteral("Delete (off)")) << "as in the detail window";
    p.shownMenu()->close();

    Deleter deleter;
    // With a handler attached at the pane, the next menu has Delete enabled. The menu is opened
    // again because the earlier one was made without the handler.
    router.attach(&p, &deleter);
    QMenu* menu = options(p);
    QAction* remove = menu->actions().last();
    EXPECT_TRUE(remove->isEnabled()) << "as in the main window";
    remove->trigger();
    EXPECT_EQ(deleter.deletes, 1);
}

TEST_F(DetailActions, ThePlusMenuOffersLinkCandidatesByList)
{
    const QString work = addList(*model, QStringLiteral("Work & Play"));
    const QString inbox = addInbox(*model);
    const QString id = addTask(QStringLiteral("Subject"));
    const QString near = addTask(QStringLiteral("Near"));
    (void)near;
    model->engine().tasks().createTask(work, QStringLiteral("Far"), {});
    model->engine().tasks().createTask(inbox, QStringLiteral("Loose"), {});
    model->setSelection(app::Selection::list(list));
    select({id});
    app::TaskDetailViewController& p = watched();
    // The top level is the same for a private and a shared list; only the submenu differs.
    const QStringList top = {QStringLiteral("Attach Files\u2026"), QStringLiteral("\u25b8Link an Item"),
                             QStringLiteral("-"), QStringLiteral("Subtask"), QStringLiteral("Link\u2026")};

    // A private list: one flat section, other lists named after the em dash.
    QMenu* menu = plus(p);
    EXPECT_EQ(lines(menu), top);
    QMenu* links = submenu(menu, QStringLiteral("Link an Item"));
    ASSERT_NE(links, nullptr);
    QStringList flat = lines(links);
    // Sorted because the order of the candidates isn't what is checked here. Near has no suffix,
    // being in the same list as the subject.
    flat.sort();
    EXPECT_EQ(flat, QStringList({QStringLiteral("Far \u2014 Work & Play"), QStringLiteral("Loose \u2014 Inbox"),
                                 QStringLiteral("Near")}));
    menu->close();

    // A shared list: its own items, a separator, then "Other lists" behind a warning.
    shareList(list);
    // Opened anew, since the earlier menu was built while the list was still private.
    menu = plus(p);
    links = submenu(menu, QStringLiteral("Link an Item"));
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(lines(links), QStringList({QStringLiteral("Near"), QStringLiteral("-"), QStringLiteral("\u25b8Other lists")}));
    QStringList others = lines(submenu(links, QStringLiteral("Other lists")));
    // Four lines are the least there can be: the warning, a separator, and the items Far and
    // Loose. The check also guards the slices below.
    ASSERT_GE(others.size(), 4);
    EXPECT_EQ(others.mid(0, 2),
              QStringList({QStringLiteral("People in this list who can't see the other list will see that there's a "
                                          "link, not what it's to. (off)"),
                           QStringLiteral("-")}));
    others = others.mid(2);
    others.sort();
    EXPECT_EQ(others, QStringList({QStringLiteral("Far \u2014 Work & Play"), QStringLiteral("Loose \u2014 Inbox")}));

    // A pick links the two through the engine.
    QAction* pick = links->actions().first();
    // The entry carries the other item's id, so the pick doesn't depend on titles being unique.
    EXPECT_EQ(kit::ActionRouter::representedObject(pick).toString(), near);
    pick->trigger();
    EXPECT_TRUE(runUntil([&] {
        // Near was the only other item in this list, so linking it leaves items empty; Far and
        // Loose sit in other lists.
        return present::orNeutral([&] { return present::linkCandidates(model->store(), id, QString(), false); },
                                  LinkCandidates{}).items.empty();
    })) << "the linked item is no candidate any more";
    menu->close();
}

TEST_F(DetailActions, ThePlusMenuCapsEachSectionAndLeavesOutAnEmptyOne)
{
    const QString id = addTask(QStringLiteral("Lonely"));
    select({id});
    app::TaskDetailViewController& p = watched();
    // With no other item to link, "Link an Item" is left out altogether instead of opening an
    // empty submenu.
    EXPECT_EQ(lines(plus(p)), QStringList({QStringLiteral("Attach Files\u2026"), QStringLiteral("-"),
                                           QStringLiteral("Subtask"), QStringLiteral("Link\u2026")}));
    p.shownMenu()->close();

    // There must be more items than candidateCap, or the size check below would say nothing about
    // the cap. Make more of them if the cap is raised to 45 or beyond.
    for (int i = 0; i < 45; ++i) {
        addTask(QStringLiteral("Item %1").arg(i));
    }
    drainEvents();
    QMenu* links = submenu(plus(p), QStringLiteral("Link an Item"));
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->actions().size(), app::detail::DetailMenus::candidateCap);
    p.shownMenu()->close();
}

TEST_F(DetailActions, MenusOpenUnderTheirButtonOrTheWellWhileWriting)
{
    const QString id = addTask(QStringLiteral("Anchor"));
    select({id});
    // Short enough that a menu fits under the bar on the screen.
    app::TaskDetailViewController& p = watched(QSize(400, 420));
    // The menu's top left corner lies 4 px below the anchor's bottom left one: under a button 30
    // px high it opens 34 px below the button's top.
    const auto under = [](QWidget* anchor) { return anchor->mapToGlobal(QPoint(0, anchor->height() + 4)); };
    EXPECT_EQ(plus(p)->pos(), under(p.plusButton()));
    p.shownMenu()->close();
    EXPECT_EQ(options(p)->pos(), under(p.optionsButton()));
    p.shownMenu()->close();

    // A field gets the keyboard focus only in an active window, so the window comes first and the
    // focus after it.
    p.activateWindow();
    ASSERT_TRUE(runUntil([&] { return p.isActiveWindow(); }));
    p.commentField()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(runUntil([&] { return p.commentBarWriting(); }));
    // Gives the bar time to change over to writing, after which the plus button is hidden and
    // can't anchor a menu.
    pass(500ms);
    ASSERT_TRUE(runUntil([&] { return p.plusButton()->isHidden(); }));
    ASSERT_TRUE(p.handles(QStringLiteral("showPlusMenu:")));
    // Goes by the selector, as a command would, because there is no visible button to press. The
    // menu falls back to the comment well.
    p.perform(QStringLiteral("showPlusMenu:"), nullptr);
    drainEvents();
    ASSERT_NE(p.shownMenu(), nullptr);
    EXPECT_EQ(p.shownMenu()->pos(), under(p.commentWell())) << "the command bar's plus menu while writing";
    p.shownMenu()->close();
}

TEST_F(DetailActions, ItemActionsReachTheWorkspaceTheChooserAndThePage)
{
    const QString id = addTask(QStringLiteral("Files"));
    // Stored before f-1 on purpose of order: the first file is the one with the smaller id, not
    // the one added first.
    cachedFile(QStringLiteral("f-2"), id, QStringLiteral("second.txt"));
    const FileRecord first = cachedFile(QStringLiteral("f-1"), id, QStringLiteral("first.txt"));
    select({id});
    app::TaskDetailViewController& p = watched();

    p.openFirstFile();
    ASSERT_TRUE(runUntil([&] { return workspace.opened.size() == 1; }));
    EXPECT_TRUE(workspace.opened.first().toLocalFile().endsWith(*FileCache::fileKey(first))) << "the smaller id";
    // The file handed to the desktop must not carry the permission to run as a program.
    EXPECT_FALSE(QFileInfo(workspace.opened.first().toLocalFile()).isExecutable());
    p.showInFinder();
    ASSERT_TRUE(runUntil([&] { return workspace.revealed.size() == 1; }));
    EXPECT_EQ(workspace.revealed.first(), workspace.opened.first().toLocalFile());

    p.attachFile();
    ASSERT_EQ(seen.choosers, 1);
    // The chooser's answer is given by hand; an empty list must not reach the page at all.
    seen.choose({});
    EXPECT_TRUE(seen.files.empty()) << "cancelled";
    p.attachFile();
    // Both files go to the page in one call, so one entry with two addresses is recorded. The
    // paths needn't exist, as nothing reads them.
    seen.choose({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))});
    ASSERT_EQ(seen.files.size(), 1u);
    EXPECT_EQ(seen.files.front().size(), 2);

    p.startSubtask();
    EXPECT_EQ(seen.subtasks, 1);
}

TEST_F(DetailActions, TheLinkPromptIsPrefilledOnlyWithAnAddress)
{
    // An empty typed means that the prompt's text is left as it was prefilled; added is what the
    // page should receive, or nothing.
    struct Case {
        const char* what;
        QString pasted;
        QString prefill;
        QString button;
        QString typed;
        std::optional<QString> added;
    };
    const Case cases[] = {
        {"an address pasted", QStringLiteral("https://example.com/a"), QStringLiteral("https://example.com/a"),
         QStringLiteral("OK"), QString(), QStringLiteral("https://example.com/a")},
        {"plain text pasted", QStringLiteral("buy milk"), QString(), QStringLiteral("OK"),
         QStringLiteral("  https://example.org  "), QStringLiteral("https://example.org")},
        {"cancelled", QString(), QString(), QStringLiteral("Cancel"), QStringLiteral("https://x.org"), std::nullopt},
        {"empty", QString(), QString(), QStringLiteral("OK"), QStringLiteral("   "), std::nullopt},
    };
    const QString id = addTask(QStringLiteral("Links"));
    select({id});
    app::TaskDetailViewController& p = watched();
    for (const Case& c : cases) {
        app::ProgramPasteboard::shared().setText(c.pasted);
        seen.links.clear();
        // The prompter keeps what it was asked in earlier cases, so the count is compared with the
        // one before this prompt.
        const std::size_t before = prompter.asked().size();
        // The answer is lined up before the prompt is shown, and the wait below ends once it has
        // been used.
        if (c.typed.isEmpty()) {
            prompter.answer(c.button);
        } else {
            prompter.answerText(c.button, c.typed);
        }
        p.addLinkPrompt();
        ASSERT_TRUE(runUntil([&] { return prompter.pending() == 0; })) << c.what;
        drainEvents();
        ASSERT_EQ(prompter.asked().size(), before + 1) << c.what;
        const kit::Prompt& asked = prompter.asked().back();
        EXPECT_EQ(asked.message, QStringLiteral("Add Link"));
        EXPECT_EQ(asked.placeholder, QStringLiteral("https://\u2026"));
        EXPECT_EQ(asked.text, c.prefill) << c.what;
        if (c.added) {
            ASSERT_EQ(seen.links.size(), 1u) << c.what;
            EXPECT_EQ(seen.links.front(), *c.added) << c.what;
        } else {
            EXPECT_TRUE(seen.links.empty()) << c.what;
        }
    }
}

TEST_F(DetailActions, OnlyWebAddressesOpen)
{
    const QString id = addTask(QStringLiteral("Addressed"));
    select({id});
    app::TaskDetailViewController& p = watched();
    // Only http and https go to the workspace. The scheme decides, so a well-formed mail, ftp or
    // file address is refused just like an empty one.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/", true}, {"http://example.com/", true}, {"ftp://example.com/", false},
        {"mailto:ann@example.com", false}, {"file:///etc/passwd", false}, {"", false},
    };
    for (const auto& [address, opens] : cases) {
        changeTask(id, [&](TaskRecord& t) {
            t.setKind(TaskRecord::Kind::link);
            t.url = QString::fromUtf8(address);
        });
        workspace.opened.clear();
        p.openLink();
        // Checked without a wait, so openLink has to reach the workspace before it returns.
        EXPECT_EQ(workspace.opened.size(), opens ? 1 : 0) << address;
    }
}

TEST_F(DetailActions, APressUnderThePageGoesToItsEndAndOneInTheHeaderDoesNot)
{
    const QString id = addTask(QStringLiteral("Pressed"));
    select({id});
    app::TaskDetailViewController& p = watched();
    ASSERT_NE(p.pageEditor(), nullptr);
    // All points are in the window's coordinates, the ones pressBelowPage takes, so the page, the
    // scroll area and the header are each mapped to the window.
    const int top = p.pageEditor()->mapTo(p.window(), QPoint(0, 0)).y();
    const QPoint inScroll = p.scroll()->mapTo(p.window(), QPoint(p.scroll()->width() / 2, 0));
    struct Case {
        const char* what;
        QPoint at;
        bool toEnd;
    };
    // The page's reach begins 4 px above its top edge: with the top at 120, a press at 116 goes to
    // the end and one at 115 doesn't. The far point lies 2 px inside the scroll area's lower edge.
    const Case cases[] = {
        {"4 px above the page", QPoint(inScroll.x(), top - 4), true},
        {"5 px above the page", QPoint(inScroll.x(), top - 5), false},
        {"far below", QPoint(inScroll.x(), p.scroll()->mapTo(p.window(), QPoint(0, p.scroll()->height() - 2)).y()), true},
        {"in the header", p.header()->mapTo(p.window(), QPoint(10, 5)), false},
    };
    for (const Case& c : cases) {
        seen.focusAtEnd = 0;
        // The result tells whether the press was taken, and it must agree with the focus having
        // moved exactly once or not at all.
        EXPECT_EQ(p.pressBelowPage(c.at), c.toEnd) << c.what;
        EXPECT_EQ(seen.focusAtEnd, c.toEnd ? 1 : 0) << c.what;
    }
}

TEST_F(DetailActions, HistoryOfTheSameToDoComesForwardOnce)
{
    const QString id = addTask(QStringLiteral("Storied"));
    select({id});
    app::TaskDetailViewController& p = watched();
    p.showHistory();
    drainEvents();
    // The second call must find the window of the first, so only one is listed below.
    p.showHistory();
    drainEvents();
    const std::vector<app::HistoryWindowController*> open = app::HistoryWindowController::openHistoryWindows();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front()->window()->windowTitle(), app::HistoryWindowController::windowTitle(QStringLiteral("Storied")));
    // The list of open windows is shared by the whole program, so one left open would be counted
    // by later tests.
    app::HistoryWindowController::closeAll();
    drainEvents();
}

} // namespace
} // namespace tf::testing
