// The sharing window: one per list or folder across the program's main
// windows, a sheet on the main window that shows the target or a
// free-standing window, closing, reopening on the folder, its title and
// sign-out.
#include "app/sharing/SharingWindowController.h"

#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingSheetView.h"
#include "app/window/MainWindowController.h"
#include "testing/app/SharingScriptedFixture.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::ShareTarget;
using app::SharingWindowController;

// Runs the sharing windows against a scripted model, with a second model and real main windows
// added by the tests that need them. The registry is static and outlives each test, so the
// destructor has to empty it.
class SharingWindow : public SharingScriptedFixture {
protected:
    std::unique_ptr<app::AppModel> further;
    std::vector<std::unique_ptr<app::MainWindowController>> windows;

    ~SharingWindow() override
    {
        // The order matters: sheets are children of the main windows, so they close and their
        // posted deletions run before the main windows go. The second model is shut down last,
        // once no window uses it.
        SharingWindowController::closeAll();
        drainEvents();
        windows.clear();
        if (further)
            blockOn(further->shutdown());
    }
    // The screen area and the active state are fixed here, so the options do not depend on the
    // machine that runs the test. The fixture owns the controller; the returned pointer is good
    // until `windows` is cleared.
    QMainWindow* mainWindow(app::AppModel& m)
    {
        app::MainWindowController::Options o;
        o.settings = &defaults;
        o.screenAreas = [] { return std::vector<QRect>{QRect(0, 0, 1920, 1080)}; };
        o.windowIsActive = [] { return true; };
        windows.push_back(std::make_unique<app::MainWindowController>(m, o));
        windows.back()->window()->show();
        drainEvents();
        return windows.back()->window();
    }
    // Both helpers dereference the fetched record unchecked, so the id must exist in the fixture's
    // store.
    ShareTarget list(const char* id) { return ShareTarget::list(*model->store().fetch<ListRecord>(QString::fromLatin1(id))); }
    ShareTarget folder() { return ShareTarget::folder(*model->store().fetch<SharedFolderRecord>("f-1")); }
    static std::vector<QString> keys()
    {
        std::vector<QString> out;
        for (SharingWindowController* c : SharingWindowController::openControllers())
            out.push_back(c->state().target().key());
        return out;
    }
    // Null for no window as well as for several, so a passing ASSERT_TRUE(only()) proves that
    // exactly one is open.
    static SharingWindowController* only()
    {
        const std::vector<SharingWindowController*> open = SharingWindowController::openControllers();
        return open.size() == 1 ? open.front() : nullptr;
    }
};

TEST_F(SharingWindow, OneWindowPerListAcrossTwoMainWindowsOnTheFirstOnesSheet)
{
    QMainWindow* first = mainWindow(*model);
    // This main window belongs to the second model, so it is no candidate parent for a sheet of
    // the first.
    further = std::make_unique<app::AppModel>(*model, sources());
    mainWindow(*further);
    model->setSelection(app::Selection::list(QStringLiteral("l-1")));

    SharingWindowController::show(*model, list("l-1"));
    settle();
    SharingWindowController* c = only();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sheetParent(), first);
    EXPECT_EQ(c->window()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(c->window()->isVisible());
    EXPECT_EQ(c->window()->windowTitle().toStdString(), "Share \u201cGroceries\u201d");
    EXPECT_TRUE(c->window()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(c->window()->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(c->window()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(c->window()->minimumSize(), c->window()->maximumSize()) << "not resizable";

    SharingWindowController::show(*model, list("l-1"));
    // The registry is searched by key alone. Asking through the other model therefore raises the
    // open sheet and builds nothing, and the sheet stays on its first parent.
    SharingWindowController::show(*further, list("l-1"));
    EXPECT_EQ(only(), c);
    EXPECT_EQ(c->sheetParent(), first);
    EXPECT_EQ(c->model(), model.get()) << "the open window keeps its model";
}

TEST_F(SharingWindow, AListAndItsFolderAreTwoWindowsAndABusyMainWindowGetsNoSecondSheet)
{
    QMainWindow* main = mainWindow(*model);
    model->setSelection(app::Selection::list(QStringLiteral("l-2")));
    // The folder is opened first and takes the main window, because the selected list l-2 lies in
    // f-1. The list's window then finds a visible window-modal child there and stands free,
    // although the same main window shows its target too.
    SharingWindowController::show(*model, folder());
    SharingWindowController::show(*model, list("l-2"));
    settle();
    EXPECT_EQ(keys(), std::vector<QString>({QStringLiteral("folder:f-1"), QStringLiteral("list:l-2")}));
    const std::vector<SharingWindowController*> open = SharingWindowController::openControllers();
    EXPECT_EQ(open[0]->sheetParent(), main) << "the window shows a list in the folder";
    EXPECT_EQ(open[1]->sheetParent(), nullptr) << "the main window already shows a sheet";
    EXPECT_TRUE(open[1]->window()->isVisible());
}

TEST_F(SharingWindow, NoMainWindowOfTheModelMeansAFreeStandingWindow)
{
    further = std::make_unique<app::AppModel>(*model, sources());
    mainWindow(*further);
    EXPECT_EQ(SharingWindowController::parentWindow(list("l-1"), *model), nullptr)
        << "another model's window is never the parent";
    SharingWindowController::show(*model, list("l-1"));
    settle();
    ASSERT_TRUE(only());
    EXPECT_EQ(only()->sheetParent(), nullptr);
    EXPECT_TRUE(only()->window()->isVisible());
}

TEST_F(SharingWindow, AMainWindowShowingSomethingElseStillTakesTheSheet)
{
    QMainWindow* main = mainWindow(*model);
    // A smart list is no list selection, so the target test fails at once and the choice falls to
    // the active window or the first candidate. With a single main window, both lead to it.
    model->setSelection(app::Selection::smart(SmartList::Assigned));
    EXPECT_EQ(SharingWindowController::parentWindow(folder(), *model), main);
    model->setSelection(app::Selection::list(QStringLiteral("l-1")));
    EXPECT_EQ(SharingWindowController::parentWindow(folder(), *model), main);
}

TEST_F(SharingWindow, EveryWayOfClosingLeavesTheRegistryAndTheNextShowIsFresh)
{
    mainWindow(*model);
    struct Case {
        const char* name;
        std::function<void(SharingWindowController&)> close;
    };
    const Case cases[] = {
        {"Done", [](SharingWindowController& c) { c.window()->view()->doneButton()->click(); }},
        {"Escape", [](SharingWindowController& c) { QTest::keyClick(c.window()->view()->doneButton(), Qt::Key_Escape); }},
        {"the close button", [](SharingWindowController& c) { c.window()->close(); }},
        {"close twice", [](SharingWindowController& c) {
             c.close();
             c.tearDown();
         }},
    };
    // Each pass opens the same list again, so an entry left behind by the pass before would show
    // up in the checks.
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        SharingWindowController::show(*model, list("l-1"));
        settle();
        SharingWindowController* c = only();
        ASSERT_TRUE(c);
        // Weak pointers, because the close may delete either object. The controller can outlive
        // the close until events are drained, and in that gap its state must already have stopped
        // observing.
        QPointer<SharingWindowController> alive(c);
        QPointer<app::SharingSheetHost> window(c->window());
        cs.close(*c);
        EXPECT_TRUE(keys().empty());
        if (alive) {
            EXPECT_FALSE(alive->state().observing());
        }
        drainEvents();
        // By now the posted deletion has run. The window may be gone or merely hidden; both count
        // as closed.
        EXPECT_FALSE(alive);
        EXPECT_TRUE(!window || !window->isVisible());
    }
}

TEST_F(SharingWindow, OpenFolderSwapsTheWindowsOneTurnLater)
{
    mainWindow(*model);
    model->setSelection(app::Selection::list(QStringLiteral("l-2")));
    SharingWindowController::show(*model, list("l-2"));
    settle();
    SharingWindowController* listWindow = only();
    ASSERT_TRUE(listWindow);
    // This reference comes from the list's window, which goes with its controller, so it is not
    // used once events run below.
    app::SharingSheetView& view = *listWindow->window()->view();
    ASSERT_TRUE(view.folderNote()->isVisibleTo(&view));
    EXPECT_EQ(view.folderNoteLabel()->text().toStdString(), "Shared through the folder \u201cHouse\u201d");
    // The click closes the list's window before it returns and leaves the reopening to a zero
    // timer. The registry is thus empty here, and the folder's window appears only after
    // processEvents().
    view.openFolderButton()->click();
    EXPECT_TRUE(keys().empty()) << "the list's window closes first";
    QCoreApplication::processEvents();
    settle();
    EXPECT_EQ(keys(), std::vector<QString>({QStringLiteral("folder:f-1")}));
    ASSERT_TRUE(only());
    EXPECT_NE(only()->sheetParent(), nullptr) << "the main window is free again";
}

TEST_F(SharingWindow, TheWindowsShareCommandOpensTheSelectedListsSheet)
{
    QMainWindow* main = mainWindow(*model);
    model->setSelection(app::Selection::list(QStringLiteral("l-1")));
    // Goes through the main window's own command instead of show(), to prove that the command
    // picks up the selected list and ends in the same registry.
    windows.back()->shareList();
    settle();
    ASSERT_TRUE(only());
    EXPECT_EQ(only()->state().target().key().toStdString(), "list:l-1");
    EXPECT_EQ(only()->sheetParent(), main);
    EXPECT_EQ(only()->state().sheet().rows.size(), 2);
}

TEST_F(SharingWindow, TheTitleFollowsARename)
{
    SharingWindowController::show(*model, list("l-1"));
    settle();
    ASSERT_TRUE(only());
    // The write goes straight to the store, so the model has to be told with noteStoreChange()
    // before the title can follow. The ampersand and the quotes must arrive in the title
    // unchanged.
    model->store().write([](sql::Handle& h) {
        h.execute(QStringLiteral("UPDATE lists SET title = 'Big & \"Shop\"' WHERE id = 'l-1'"));
    });
    model->noteStoreChange();
    drainEvents();
    EXPECT_EQ(only()->window()->windowTitle().toStdString(), "Share \u201cBig & \"Shop\"\u201d");
}

TEST_F(SharingWindow, SignOutClosesEverySharingWindowAndEmptiesTheRegistry)
{
    mainWindow(*model);
    SharingWindowController::show(*model, list("l-1"));
    SharingWindowController::show(*model, folder());
    settle();
    // The controllers are deleted while events drain, so the windows are watched through weak
    // pointers taken beforehand. The size check keeps the last loop from passing on an empty
    // vector.
    std::vector<QPointer<app::SharingSheetHost>> shown;
    for (SharingWindowController* c : SharingWindowController::openControllers())
        shown.emplace_back(c->window());
    ASSERT_EQ(shown.size(), 2u);
    SharingWindowController::closeAll();
    EXPECT_TRUE(keys().empty());
    drainEvents();
    for (const QPointer<app::SharingSheetHost>& w : shown)
        EXPECT_TRUE(!w || !w->isVisible());
}

} // namespace
} // namespace tf::testing
