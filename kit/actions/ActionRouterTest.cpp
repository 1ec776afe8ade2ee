/*
 * Drives an ActionRouter through a real window with nested panes and checks which responder an
 * item reaches. Handlers with fixed answers stand at several levels of the chain and record what
 * they perform. Each test puts the focus somewhere, then validates the menu, triggers an action or
 * sends a key, and looks at the item's state and the handlers' records. The focus must be set
 * first, since the chain starts at the window's focus widget.
 */
#include "kit/actions/ActionRouter.h"

#include "kit/actions/KeyChord.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace tf::kit;

namespace {

// A responder that answers one selector with a fixed verdict and title.
struct Answer {
    bool enabled = true;
    QString title; // empty: keep the built title
    bool checked = false;
};

// Does not depend on Qt's object tree, so the same class can be mixed into a widget or a plain
// QObject below.
class Handler : public Responder {
public:
    Handler(QString selector, Answer answer) : answer_(std::move(answer)), selector_(std::move(selector)) {}
    bool handles(const QString& selector) const override { return selector == selector_; }
    bool validate(QAction* item) override
    {
        // An empty title leaves the one that the router restored just before calling this.
        if (!answer_.title.isEmpty()) {
            ActionRouter::setTitle(item, answer_.title);
        }
        item->setChecked(answer_.checked);
        return answer_.enabled;
    }
    void perform(const QString& selector, QAction* sender) override
    {
        performed.push_back(selector);
        // -1 marks a call without a sender, which differs from the 0 of an item that has no tag.
        lastTag = sender ? ActionRouter::tag(sender) : -1;
    }
    std::vector<QString> performed;
    int lastTag = -1;
    Answer answer_;

private:
    QString selector_;
};

// A pane widget that is itself a responder.
class Pane : public QWidget, public Handler {
public:
    Pane(QWidget* parent, QString selector, Answer answer) : QWidget(parent), Handler(std::move(selector), answer)
    {
        // The window adds its fields through layout(), which would be null without this.
        new QVBoxLayout(this);
    }
};

// A controller behind a view.
class Controller : public QObject, public Handler {
public:
    Controller(QString selector, Answer answer) : Handler(std::move(selector), answer) {}
};

// Main window ▸ list pane (answers "toggleCompleted:" as "Uncomplete") ▸
// detail pane (answers it but disables it) ▸ title field; the window's
// controller answers it too and enables it as built.
struct Window {
    // Declared first and so destroyed last: the router outlives the window and the actions
    // connected to it.
    ActionRouter router;
    QMainWindow window;
    Controller windowController{"toggleCompleted:", {true, {}, false}};
    Controller delegate{"showMainWindow:", {}};
    Pane* list = nullptr;
    Pane* detail = nullptr;
    QLineEdit* listField = nullptr;
    QLineEdit* detailField = nullptr;
    QLineEdit* outside = nullptr;
    QMenu* todo = nullptr;
    QAction* complete = nullptr;
    QAction* editTitle = nullptr;
    QAction* showMain = nullptr;

    Window()
    {
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        list = new Pane(central, "toggleCompleted:", {true, "Uncomplete", true});
        // The detail pane is a child of the list pane, so from its field the chain meets detail,
        // then list, then the window's controller, all for the same selector.
        detail = new Pane(list, "toggleCompleted:", {false, {}, false});
        listField = new QLineEdit(list);
        detailField = new QLineEdit(detail);
        list->layout()->addWidget(listField);
        list->layout()->addWidget(detail);
        detail->layout()->addWidget(detailField);
        outside = new QLineEdit(central);
        layout->addWidget(list);
        layout->addWidget(outside);
        window.setCentralWidget(central);

        todo = window.menuBar()->addMenu("To-Do");
        complete = router.addItem(todo, "Complete", "toggleCompleted:", KeyChord::sequence("d"));
        // Needed for the tick: the list pane's answer checks the item, and the router clears the
        // mark of checkable items only.
        complete->setCheckable(true);
        editTitle = router.addItem(todo, "Edit Title", "editTitle:");
        showMain = router.addItem(todo, "Tallyforge", "showMainWindow:", KeyChord::sequence("0"));
        router.attach(&window, &windowController);
        router.setApplicationDelegate(&delegate);
        // Fixes the key window, so menu validation does not depend on which window the platform
        // has activated.
        router.setKeyWindowProvider([this] { return &window; });

        window.show();
        // Qt matches a window's shortcuts only while that window is active, which the key tests
        // rely on.
        QApplication::setActiveWindow(&window);
    }

    void focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        // The router starts from this widget, so a focus that did not move would test the wrong
        // chain.
        ASSERT_EQ(window.focusWidget(), w);
    }

    // Does what the menu's aboutToShow signal leads to, without opening a popup.
    void openMenu() { router.validateMenu(todo); }
};

} // namespace

TEST(ActionRouter, TheResponderNearestTheFocusDecidesTheItem)
{
    Window w;
    struct Case {
        // A pointer to member, because each test builds its own Window and the table is written
        // before a field is picked from it.
        QLineEdit* Window::*focus;
        bool enabled;
        std::string title;
        bool checked;
    };
    // The order matters as well: the third case follows one that retitled and ticked the item, so
    // it also shows that both are reset before the next responder is asked.
    const Case cases[] = {
        {&Window::detailField, false, "Complete", false}, // the detail pane disables it
        {&Window::listField, true, "Uncomplete", true},   // the list pane retitles and ticks it
        {&Window::outside, true, "Complete", false},      // only the window controller answers
    };
    for (const Case& c : cases) {
        w.focus(w.*(c.focus));
        w.openMenu();
        EXPECT_EQ(w.complete->isEnabled(), c.enabled) << c.title;
        EXPECT_EQ(ActionRouter::title(w.complete).toStdString(), c.title);
        EXPECT_EQ(w.complete->isChecked(), c.checked) << c.title;
    }
}

TEST(ActionRouter, AnItemNoResponderAnswersIsDisabledAndTheDelegateEndsTheChain)
{
    Window w;
    w.focus(w.detailField);
    w.openMenu();
    // No handler in the window or behind it has "editTitle:", so the walk ends without a target.
    EXPECT_FALSE(w.editTitle->isEnabled());
    EXPECT_TRUE(w.showMain->isEnabled());
    // Reaches the delegate although the focus is deep in the detail pane: none of the links before
    // it handles this selector.
    w.showMain->trigger();
    EXPECT_EQ(w.delegate.performed, std::vector<QString>({"showMainWindow:"}));
}

TEST(ActionRouter, AShortcutOfADisabledItemDoesNothing)
{
    Window w;
    w.focus(w.detailField);
    QTest::keyClick(w.detailField, Qt::Key_D, Qt::ControlModifier);
    // The detail pane refuses, and its refusal must not pass the command on to the list or the
    // window's controller, which would both accept it.
    EXPECT_TRUE(w.detail->performed.empty());
    EXPECT_TRUE(w.list->performed.empty());
    EXPECT_TRUE(w.windowController.performed.empty());

    // The same key from the list's field runs the list's answer, though no
    // menu was opened in between: the key validates first.
    w.focus(w.listField);
    QTest::keyClick(w.listField, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(w.list->performed, std::vector<QString>({"toggleCompleted:"}));
    EXPECT_TRUE(w.detail->performed.empty());
}

TEST(ActionRouter, AShortcutValidatesAgainstTheCurrentFocus)
{
    Window w;
    // The menu was last validated with the list focused (enabled) …
    w.focus(w.listField);
    w.openMenu();
    ASSERT_TRUE(w.complete->isEnabled());
    // … but the key comes from the detail pane, which disables the item.
    w.focus(w.detailField);
    QTest::keyClick(w.detailField, Qt::Key_D, Qt::ControlModifier);
    // Had the enabled state from the open menu been kept, the key would have run an item that the
    // focused pane disables.
    EXPECT_TRUE(w.list->performed.empty());
    EXPECT_TRUE(w.detail->performed.empty());
    EXPECT_FALSE(w.complete->isEnabled());
}

TEST(ActionRouter, AResponderDeletedWhileTheMenuIsOpenIsSkipped)
{
    Window w;
    auto* extra = new Controller("editTitle:", {});
    // The extra controller stands behind the list pane and is the one link with "editTitle:", so
    // the item is enabled just while it lives.
    w.router.attach(w.list, extra);
    w.focus(w.listField);
    w.openMenu();
    ASSERT_TRUE(w.editTitle->isEnabled());

    delete extra;
    // The action is still enabled from the open menu, so the trigger gets through to the router.
    // Validating again finds no target, disables the item and performs nothing.
    w.editTitle->trigger();
    EXPECT_FALSE(w.editTitle->isEnabled());

    // The window controller still answers the list's item once the list
    // pane is gone.
    delete w.list;
    // The old focus widget went with the pane. From the outer field the chain is field, central
    // widget, window, then the window's controller.
    w.focus(w.outside);
    w.complete->trigger();
    EXPECT_EQ(w.windowController.performed, std::vector<QString>({"toggleCompleted:"}));
}

TEST(ActionRouter, TagsAndRepresentedObjectsRideOnTheItem)
{
    Window w;
    auto* places = w.window.menuBar()->addMenu("View");
    Controller sidebar("goToSmartList:", {});
    // A second controller on the same window: the first does not handle this selector, so the walk
    // goes on to this one.
    w.router.attach(&w.window, &sidebar);
    QAction* starred = w.router.addItem(places, "Starred", "goToSmartList:", KeyChord::sequence("3"));
    ActionRouter::setTag(starred, 2);
    QAction* alpha = w.router.addItem(places, "Alphabetically", "setSort:");
    ActionRouter::setRepresentedObject(alpha, QStringLiteral("alpha"));

    w.focus(w.outside);
    // The tag must arrive by way of a shortcut too, since the handler reads it from the action it
    // is given as sender.
    QTest::keyClick(w.outside, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(sidebar.performed, std::vector<QString>({"goToSmartList:"}));
    EXPECT_EQ(sidebar.lastTag, 2);
    EXPECT_EQ(ActionRouter::representedObject(alpha).toString().toStdString(), "alpha");
    // The data holds a string here, and only an integer counts as a tag.
    EXPECT_EQ(ActionRouter::tag(alpha), 0);
}

TEST(ActionRouter, TitlesArePlainText)
{
    Window w;
    QAction* item = w.router.addItem(w.todo, "Tom & Jerry", "editTitle:");
    // The menu text has the ampersand doubled, while the title reads back as it was given.
    EXPECT_EQ(item->text().toStdString(), "Tom && Jerry");
    EXPECT_EQ(ActionRouter::title(item).toStdString(), "Tom & Jerry");
}
