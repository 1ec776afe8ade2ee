/*
 * Checks the add menu behind the plus icon and the pages made from the add field's text. The
 * fixture attaches a router to the window and the pane and selects a list, so a case can call
 * addMenu directly or send an action such as newPage: through the router. Tables of cases cover
 * which selections offer a page and how typed text divides into title and page text. The last case
 * draws the menu in the light and the dark look and saves both pictures.
 */
#include "app/views/controls/FocusField.h"
#include "app/views/controls/IconButton.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;

// The plus icon's menu and the pages made from the add field.
class AddMenu : public TaskListFixture {
protected:
    kit::ActionRouter router;
    RecordingResponder recorder;
    QString inbox;
    QString errands;

    AddMenu()
    {
        // The recorder is attached to the window, behind the pane, so an action that gets past the
        // pane lands in recorder.sent.
        router.attach(&window, &recorder);
        pane->setRouter(&router);
        inbox = addInbox(*model);
        errands = list(QStringLiteral("Errands"));
        show(Selection::list(errands));
    }

    // Each item as its title, with " (off)" when disabled.
    static QStringList seen(const QMenu& menu)
    {
        QStringList out;
        for (QAction* a : menu.actions()) {
            out.append(a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)")));
        }
        return out;
    }
    // Finds an item by its exact text and returns null when no item has it.
    QAction* item(QMenu& menu, const QString& title) const
    {
        for (QAction* a : menu.actions()) {
            if (a->text() == title) {
                return a;
            }
        }
        return nullptr;
    }
};

TEST_F(AddMenu, PageIsOfferedOnlyForAShownList)
{
    const QString choose = QStringLiteral("Choose File\u2026");
    struct Case {
        const char* what;
        Selection selection;
        QStringList items;
    };
    // The last row is a list selection whose record can't be read, so Page must stay out although
    // the selection is of the right kind.
    const Case cases[] = {
        {"a list", Selection::list(errands), {"To-do", "Page", choose}},
        {"the inbox", Selection::list(inbox), {"To-do", "Page", choose}},
        {"a smart list", Selection::smart(SmartList::Today), {"To-do", choose}},
        {"a search", Selection::search(QStringLiteral("milk")), {"To-do", choose}},
        {"a list that does not read", Selection::list(QStringLiteral("l-gone")), {"To-do", choose}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.selection);
        // This menu is never popped up, so it won't delete itself on closing; the unique_ptr does
        // that.
        std::unique_ptr<QMenu> menu(pane->addMenu());
        EXPECT_EQ(seen(*menu), c.items);
    }

    // Choose File… goes up the window's chain, where the pane's own file
    // panel answers it before anything behind the pane.
    show(Selection::list(errands));
    std::unique_ptr<QMenu> menu(pane->addMenu());
    EXPECT_TRUE(item(*menu, choose)->isEnabled());
    EXPECT_TRUE(pane->handles(QStringLiteral("pickFilesToAdd:")));
    EXPECT_TRUE(recorder.sent.isEmpty());

    // With nothing that picks files the item is there, disabled.
    pane->setRouter(nullptr);
    std::unique_ptr<QMenu> alone(pane->addMenu());
    EXPECT_EQ(seen(*alone), (QStringList{"To-do", "Page", choose + " (off)"}));
}

TEST_F(AddMenu, ThePlusIconPopsTheMenuUpAndToDoFocusesTheField)
{
    // Focus starts on the table, so the check at the end shows that To-do moved it.
    table().setFocus();
    pane->addIcon()->click();
    drainEvents();
    QMenu* menu = pane->openChipMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible()) << "popped up, not run modally";
    // The same place popUp works out: the icon's height plus a gap of 4 pixels.
    const QPoint under = pane->addIcon()->mapToGlobal(QPoint(0, pane->addIcon()->height() + 4));
    EXPECT_LE(std::abs(menu->pos().y() - under.y()), 1) << "just under the icon";
    // trigger() runs the action without closing the menu, so the menu is closed by hand.
    item(*menu, QStringLiteral("To-do"))->trigger();
    menu->close();
    drainEvents();
    EXPECT_TRUE(pane->addField()->hasFocus());
}

TEST_F(AddMenu, APageTakesItsTitleBeforeTheSemicolonAndIsSelectedForItsTitle)
{
    struct Case {
        const char* what;
        QString typed;
        QString title;
        QString page;
    };
    // The first row has blanks round both parts, and they must be gone from the title and from the
    // text. An empty field still makes a page, under the default title.
    const Case cases[] = {
        {"title and text", QStringLiteral("  Trip ; pack the tent "), QStringLiteral("Trip"), QStringLiteral("pack the tent")},
        {"a title alone", QStringLiteral("Ideas"), QStringLiteral("Ideas"), QString()},
        {"nothing typed", QString(), QStringLiteral("Untitled page"), QString()},
    };
    QSignalSpy editing(model.get(), &app::AppModel::editTaskTitle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pane->addField()->setText(c.typed);
        const int before = editing.count();
        router.send(QStringLiteral("newPage:"), nullptr, &window);
        EXPECT_EQ(pane->addField()->text(), QString());
        // makePage emits editTaskTitle as its last step, so once the signal has come the kind and
        // the text are already written.
        ASSERT_TRUE(runUntil([&] { return editing.count() == before + 1; }));
        ASSERT_EQ(model->selectedTaskIDs().size(), 1);
        const std::optional<TaskRecord> page = model->store().fetch<TaskRecord>(model->selectedTaskIDs().front());
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(page->listID, errands);
        EXPECT_EQ(page->kind(), TaskRecord::Kind::page);
        EXPECT_EQ(page->title, c.title);
        const std::optional<PageRecord> text
            = model->store().read([&](sql::Handle& h) { return Store::pageOfTask(page->id, h); });
        // A page made without text may have no PageRecord at all; that counts as empty text.
        EXPECT_EQ(text ? text->plainText : QString(), c.page);
    }
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(AddMenu, TheNewPageItemIsOffWhereNoPageCanBeMade)
{
    QAction* item = router.makeAction(QStringLiteral("New Page"), QStringLiteral("newPage:"), &window);
    struct Case {
        const char* what;
        Selection selection;
        bool enabled;
    };
    // A smart list and a search name no list for a page to go to.
    const Case cases[] = {
        {"a list", Selection::list(errands), true},
        {"a smart list", Selection::smart(SmartList::Starred), false},
        {"a search", Selection::search(QStringLiteral("x")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.selection);
        pane->addField()->setFocus();
        drainEvents();
        EXPECT_EQ(router.validate(item, &window), c.enabled);
    }
}

TEST_F(AddMenu, ReviewPictures)
{
    Gallery gallery(QStringLiteral("add-menu"));
    for (const bool dark : {false, true}) {
        putSetting(*model, QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        clock.advance(std::chrono::seconds(1));
        drainEvents();
        pane->showAddMenu();
        drainEvents();
        QMenu* menu = pane->openChipMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(gallery.save(*menu, dark ? QStringLiteral("menu-dark") : QStringLiteral("menu-light")));
        // Closed here so that the next round opens a menu of its own in the other look.
        menu->close();
        drainEvents();
    }
}

} // namespace
} // namespace tf::testing
