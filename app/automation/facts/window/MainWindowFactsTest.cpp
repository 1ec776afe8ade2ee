/*
 * Checks the facts from the outside: most tests drive a scripted main window, change one thing and
 * read the whole report again. Others call HeaderFacts or the ink functions directly on small
 * widgets and pictures built here, where positions are known numbers. After a change that the
 * views must catch up with, a test drains the events before it reads. Expected values are mostly
 * whole lists or objects, so an extra or missing entry fails as well.
 */
#include "app/automation/facts/window/MainWindowFacts.h"

#include "app/automation/facts/window/AddInk.h"
#include "app/automation/facts/window/HeaderFacts.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/settings/SettingsWindowController.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/sidebar/SidebarCell.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/TaskLinks.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/views/controls/FocusField.h"
#include "app/views/controls/GlassButton.h"
#include "app/window/SyncStatusIcon.h"
#include "core/store/Store.h"
#include "core/store/RowCoding.h"
#include "kit/actions/Popover.h"
#include "kit/actions/SplitController.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/app/ScriptStepsFixture.h"
#include "testing/store/PutRecord.h"

#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Adds two shortcuts to the scripted window of the fixture: a fresh report, and a JSON list as
// plain texts.
class MainWindowFactsTest : public ScriptStepsFixture {
protected:
    void TearDown() override
    {
        // A settings window a test opened closes with it.
        app::SettingsWindowController::signOut();
        // Runs before the base TearDown, so that what the closing has queued is handled while the
        // fixture's own objects still exist.
        drainEvents();
        ScriptStepsFixture::TearDown();
    }

    // Each call measures anew. Take one copy when several values must belong to the same moment,
    // and call again after a change.
    QJsonObject facts() { return app::mainWindowFacts(*window); }

    // A value that is no array gives an empty list, and an entry that is no text gives an empty
    // one, so a wrong type shows up as a difference and not as a crash.
    static QStringList texts(const QJsonValue& value)
    {
        QStringList out;
        for (const QJsonValue& v : value.toArray()) {
            out << v.toString();
        }
        return out;
    }
};

TEST_F(MainWindowFactsTest, EveryKeyIsThereWithItsNeutralValueBeforeAnyStepRecordedAnything)
{
    // Chosen before the clear, so that the clear acts on the in-memory pasteboard.
    app::ProgramPasteboard::useMemory();
    app::ProgramPasteboard::shared().clear();
    const QJsonObject f = facts();
    // keys() gives the names in sorted order, so a new fact must go in at its alphabetical place
    // here, and the count below must rise with it.
    const QStringList expected{"activity", "activity_popover_title_top", "activity_rows_seen", "activity_window",
        "add_chip_looks", "add_chips", "add_field", "add_ink_left", "add_link_card", "add_link_card_frame",
        "add_menu", "blocked_people_drawn", "blocks", "can_reorder", "comment_links_clicked", "comment_menus",
        "confirmed", "detail_width", "editing", "font_choice", "header_centers", "header_clicks", "header_heights",
        "ids", "list_title_top", "list_titles", "menu_rings", "menus", "nav_in_sidebar", "nav_shown", "pasteboard",
        "quick_capture", "quick_capture_open_after", "report_menu", "sidebar_hover", "sidebar_in_view",
        "sidebar_menu", "sidebar_undrawn", "sidebar_width", "sync_icon", "sync_statuses", "title_ink", "toast",
        "toolbar", "toolbar_visible", "window_width"};
    EXPECT_EQ(expected.size(), 46);
    EXPECT_EQ(f.keys(), expected);

    // A missing key would read as undefined, which is not null, so this also proves that the key
    // is there.
    EXPECT_TRUE(f.value("quick_capture_open_after").isNull()) << "unset until a capture button step";
    for (const char* empty : {"title_ink", "menu_rings", "comment_menus", "confirmed", "comment_links_clicked",
             "activity_rows_seen", "report_menu", "sidebar_menu", "add_link_card_frame", "blocked_people_drawn",
             "add_chips", "add_chip_looks", "sidebar_undrawn"}) {
        // Comparing with an empty array is stricter than checking toArray(), which would also be
        // empty for a missing key or a wrong type.
        EXPECT_EQ(f.value(QLatin1String(empty)), QJsonArray()) << empty;
    }
    for (const char* empty : {"quick_capture", "menus", "activity_window"}) {
        EXPECT_EQ(f.value(QLatin1String(empty)), QJsonObject()) << empty;
    }
    EXPECT_EQ(f.value("pasteboard").toObject(),
        (QJsonObject{{"string", ""}, {"url", ""}, {"url_name", ""}}));
    EXPECT_EQ(f.value("toast"), QString()) << "no toast shows";
    EXPECT_EQ(f.value("activity_popover_title_top"), -1.0) << "the popover has not opened";
    EXPECT_TRUE(texts(f.value("sidebar_in_view")).contains("Groceries"));
    // The controller already answers that its own popover may detach before that popover was ever
    // opened, and refuses for a foreign one.
    EXPECT_EQ(f.value("activity").toObject(), (QJsonObject{{"shown", false}, {"detached", false}, {"rows", 0},
        {"bell", "bell"}, {"detaches", true}, {"others_detach", false}}));
    EXPECT_EQ(texts(f.value("toolbar")), window->toolbarItemIdentifiers());
    EXPECT_EQ(texts(f.value("toolbar_visible")), window->toolbarItemIdentifiers()) << "the bar has room for all";
    EXPECT_EQ(f.value("window_width").toDouble(), window->window()->width());
    EXPECT_EQ(f.value("sidebar_width").toDouble(), window->sidebar()->width());
}

// The record accessors give references, so the test fills them directly, as a step would, and
// expects each value unchanged in the report.
TEST_F(MainWindowFactsTest, TheRecordsReadAsTheStepsLeftThem)
{
    // The second, empty ring must survive as an inner empty list; dropping it would shift the
    // later rings.
    app::RunRecords::menuRings() << QStringList{"Milk"} << QStringList();
    app::RunRecords::quickCapture() = QJsonObject{{"site", "example.org"}};
    // False is set on purpose: testing the value where the presence of the optional is meant would
    // lose it.
    app::RunRecords::quickCaptureOpenAfter() = false;
    app::RunRecords::commentMenus() = {"Edit", "Delete"};
    app::RunRecords::menus().insert("row:Milk", {"Complete", "Star"});
    app::RunRecords::titleInk() << QJsonObject{{"left", 4.5}};
    app::RunRecords::commentLinksClicked() << "https://example.org/a";
    app::RunRecords::sidebarMenu() = {"Rename…"};
    // A negative count must pass through as it is, neither clamped to 0 nor left out.
    app::RunRecords::activityRowsSeen() << 3 << -1;
    app::RunRecords::reportMenu() = {"Report…"};

    const QJsonObject f = facts();
    EXPECT_EQ(f.value("menu_rings"), (QJsonArray{QJsonArray{"Milk"}, QJsonArray()}));
    EXPECT_EQ(f.value("quick_capture"), (QJsonObject{{"site", "example.org"}}));
    EXPECT_EQ(f.value("quick_capture_open_after"), false) << "a set false is not null";
    EXPECT_EQ(texts(f.value("comment_menus")), (QStringList{"Edit", "Delete"}));
    EXPECT_EQ(f.value("menus"), (QJsonObject{{"row:Milk", QJsonArray{"Complete", "Star"}}}));
    EXPECT_EQ(f.value("title_ink"), (QJsonArray{QJsonObject{{"left", 4.5}}}));
    EXPECT_EQ(texts(f.value("comment_links_clicked")), QStringList{"https://example.org/a"});
    EXPECT_EQ(texts(f.value("sidebar_menu")), QStringList{"Rename…"});
    EXPECT_EQ(f.value("activity_rows_seen"), (QJsonArray{3, -1}));
    EXPECT_EQ(texts(f.value("report_menu")), QStringList{"Report…"});
}

TEST_F(MainWindowFactsTest, AHiddenShareButtonHasNoHeightAndNoClickOrCentre)
{
    const QString inbox = addInbox(*model);
    struct Case {
        const char* name;
        QString list;
        bool share;
    };
    for (const Case& c : {Case{"a list of one's own offers sharing", groceries, true},
             Case{"the inbox is never shared", inbox, false}}) {
        // The header follows the selection through events, so they are drained before the button's
        // state is checked.
        model->setSelection(app::Selection::list(c.list));
        drainEvents();
        // If the button is not in the state the case supposes, the checks below would say nothing
        // about the facts, so the test stops here.
        ASSERT_EQ(tasks().shareButton()->isHidden(), !c.share) << c.name;
        const QJsonObject f = facts();
        // A hidden control keeps its key among the heights, with 0, but loses its key among the
        // clicks and centres.
        EXPECT_EQ(f.value("header_heights")["share"].toDouble() > 0, c.share) << c.name;
        EXPECT_EQ(f.value("header_clicks").toObject().contains("share"), c.share) << c.name;
        EXPECT_EQ(f.value("header_centers").toObject().contains("share"), c.share) << c.name;
        const QJsonObject title = f.value("header_clicks")["title"].toObject();
        EXPECT_EQ(title, (QJsonObject{{"reaches", true}, {"in_top_row", false}})) << c.name;
        EXPECT_GT(f.value("list_title_top").toDouble(), 0) << c.name;
        // Distances grow downwards, so the middle of the title must be further from the top than
        // its upper edge.
        EXPECT_GT(f.value("header_centers")["title"].toDouble(), f.value("list_title_top").toDouble()) << c.name;
    }
}

// A window whose bar row holds one control and whose content holds three:
// one plain, one under a cover, one hidden.
class HeaderWindow {
public:
    QMainWindow window;
    QLineEdit* inBar = new QLineEdit;
    // Must stay declared before the three fields below: members are initialised in this order, and
    // each of those takes the content as its parent.
    QWidget* content = new QWidget;
    QLineEdit* plain = new QLineEdit(content);
    QLineEdit* covered = new QLineEdit(content);
    QLineEdit* hidden = new QLineEdit(content);

    HeaderWindow()
    {
        auto* bar = new QToolBar;
        bar->addWidget(inBar);
        window.addToolBar(Qt::TopToolBarArea, bar);
        // From here the window owns the content and its children, as it does the bar with its
        // field, so the class needs no destructor.
        window.setCentralWidget(content);
        // Its vertical centre is 40 + 20 / 2 = 50, the number the centre test expects.
        plain->setGeometry(10, 40, 120, 20);
        covered->setGeometry(10, 80, 120, 20);
        // Created after the covered field, so it is stacked above it. It spans y 70 to 110 and so
        // lies over that field's centre at y 90, but not over the plain one's at y 50.
        auto* cover = new QWidget(content);
        cover->setGeometry(0, 70, 200, 40);
        hidden->setGeometry(10, 120, 120, 20);
        // An explicit hide before the window shows keeps the field hidden when its parent appears.
        hidden->hide();
        window.resize(400, 300);
        window.show();
        drainEvents();
    }

    // The names given here become the keys of the resulting objects.
    std::vector<app::HeaderFacts::Control> controls() const
    {
        return {{"bar", inBar}, {"plain", plain}, {"covered", covered}, {"hidden", hidden}};
    }
};

TEST(HeaderFactsTest, AControlInTheBarRowIsInTheTopRowAndACoveredOneIsNotReached)
{
    HeaderWindow w;
    const QJsonObject clicks = app::HeaderFacts::headerClicks(&w.window, w.controls());
    EXPECT_EQ(clicks.value("bar"), (QJsonObject{{"reaches", true}, {"in_top_row", true}}));
    EXPECT_EQ(clicks.value("plain"), (QJsonObject{{"reaches", true}, {"in_top_row", false}}));
    EXPECT_EQ(clicks.value("covered"), (QJsonObject{{"reaches", false}, {"in_top_row", false}}));
    EXPECT_FALSE(clicks.contains("hidden"));

    const QJsonObject centres = app::HeaderFacts::headerCenters(&w.window, w.controls());
    EXPECT_EQ(centres.value("plain").toDouble(), 50.0) << "from the content's top, not the window's";
    // The bar's row lies above the point distances are measured from, so its centre is negative.
    EXPECT_LT(centres.value("bar").toDouble(), 0.0) << "above the content";
    EXPECT_FALSE(centres.contains("hidden"));

    // Without a window there is nothing to measure against, so even valid controls give an empty
    // object.
    EXPECT_EQ(app::HeaderFacts::headerClicks(nullptr, w.controls()), QJsonObject());
    EXPECT_EQ(app::HeaderFacts::headerCenters(nullptr, w.controls()), QJsonObject());
}

TEST_F(MainWindowFactsTest, ADateChipReadsWithItsCheckOnlyWhileItsChoiceIsOn)
{
    step("addText", "Tea tomorrow");
    const QStringList off = texts(facts().value("add_chips"));
    ASSERT_FALSE(off.isEmpty());
    // Kept from the unchosen state, so that the later check proves the mark was added and the
    // label itself did not change.
    const QString label = off.front();
    EXPECT_FALSE(label.startsWith(QStringLiteral("\u2713"))) << "an offered date is not chosen";

    // The whole object is compared: an offered chip has a dashed outline and no fill, and its
    // contrast is given as 0.
    const QJsonObject offered = facts().value("add_chip_looks")[0].toObject();
    EXPECT_EQ(offered, (QJsonObject{{"title", label}, {"dashed", true}, {"filled", false}, {"contrast", 0}}));

    step("clickDate");
    const QJsonObject f = facts();
    const QStringList on = texts(f.value("add_chips"));
    ASSERT_FALSE(on.isEmpty());
    EXPECT_EQ(on.front(), QStringLiteral("\u2713") + label) << "the mark and the label, no space between";
    const QJsonObject chosen = f.value("add_chip_looks")[0].toObject();
    // The look carries the bare label; the check mark belongs to "add_chips" alone.
    EXPECT_EQ(chosen.value("title"), label);
    EXPECT_FALSE(chosen.value("dashed").toBool());
    EXPECT_TRUE(chosen.value("filled").toBool());
    EXPECT_GT(chosen.value("contrast").toDouble(), 1.0);
}

TEST_F(MainWindowFactsTest, TheAddMenuIsReadOnlyWhileTheMoreChoicesButtonShows)
{
    step("addText", "Tea tomorrow");
    QJsonObject f = facts();
    EXPECT_TRUE(texts(f.value("add_menu")).contains("Star")) << texts(f.value("add_menu")).join(", ").toStdString();
    EXPECT_EQ(f.value("add_field"), "Tea tomorrow");

    // Shows that the text yields choices, so the empty menu further down can only come from the
    // missing button.
    ASSERT_FALSE(tasks().addFieldMenuChips().empty());
    // Deleting a child takes it out of its parent, so the lookup by name under the chip bar finds
    // nothing afterwards.
    delete tasks().chipBar()->findChild<QToolButton*>("add-more");
    f = facts();
    EXPECT_EQ(f.value("add_menu"), QJsonArray()) << "the text still yields choices";
}

// Sizes are given in points: 40 by 10 at ratio 2 makes 80 by 20 pixels. The fill is needed because
// a new QImage holds undefined pixels, which could count as ink.
QImage picture(int widthPoints, int heightPoints, qreal ratio)
{
    QImage image(QSize(widthPoints, heightPoints) * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

TEST(AddInkTest, TheFirstColumnMoreThanFortyPercentOpaqueCountsInPoints)
{
    struct Case {
        const char* name;
        qreal ratio;
        // The column is counted in pixels, while the expected result is in points.
        std::vector<std::pair<int, int>> columnsAndAlpha;
        double expected;
    };
    // At ratio 2, column 21 is 21 / 2 = 10.5 points. 40 % of 255 is 102, which is not more than 40
    // %, so column 3 is passed over and column 9 with 103 counts. At ratio 3, column 4 is 1.33
    // points and rounds to 1.3.
    const std::vector<Case> cases{
        {"nothing drawn", 1, {}, -1},
        {"column 21 of a picture at twice the scale", 2, {{21, 255}}, 10.5},
        {"column 7 at the plain scale", 1, {{7, 255}}, 7.0},
        {"exactly 40 % opaque does not count", 1, {{3, 102}, {9, 103}}, 9.0},
        {"a third of a point rounds to a tenth", 3, {{4, 255}}, 1.3},
    };
    for (const Case& c : cases) {
        QImage image = picture(40, 10, c.ratio);
        for (const auto& [column, alpha] : c.columnsAndAlpha) {
            // One pixel is enough to make a column count. Row 9 is the last row at the plain
            // scale, so the search must reach the bottom edge.
            image.setPixelColor(column, 9, QColor(0, 0, 0, alpha));
        }
        EXPECT_DOUBLE_EQ(app::inkLeft(image, 40), c.expected) << c.name;
    }
    EXPECT_EQ(app::inkLeft(QImage(), 40), -1) << "no picture";
}

// Paints a bar from `left` to its right edge, or nothing.
class InkedView : public QWidget {
public:
    int left = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (left >= 0) {
            // The unnamed painter ends with this statement, so it is closed before paintEvent
            // returns, as Qt requires.
            QPainter(this).fillRect(QRect(left, 2, width() - left, 4), Qt::black);
        }
    }
};

TEST(AddInkTest, AViewIsPicturedWithoutItsWindowsBackground)
{
    InkedView view;
    view.resize(80, 20);
    // An opaque background in the picture would make the first column count and give 0 in place of
    // -1.
    EXPECT_EQ(app::addInkLeft(&view), -1) << "a view that draws nothing";
    view.left = 12;
    EXPECT_DOUBLE_EQ(app::addInkLeft(&view), 12.0);
    // With no area there are no pixels to look at, although the view would still like to draw from
    // 12 on.
    view.resize(0, 0);
    EXPECT_EQ(app::addInkLeft(&view), -1) << "no picture of an empty view";
    EXPECT_EQ(app::addInkLeft(nullptr), -1);
}

// The two facts treat equal titles differently: "list_titles" is a list and repeats them, "ids" is
// keyed by title and can hold one id for each.
TEST_F(MainWindowFactsTest, DuplicateTitlesKeepEveryListButOnlyTheFirstToDo)
{
    // The fixture already has a list of this name, so the title now appears twice.
    addList(*model, QStringLiteral("Groceries"));
    addList(*model, QStringLiteral("\U0001F600 Party"));
    addList(*model, QStringLiteral("\uFF21 wide"));
    addList(*model, QStringLiteral("alpha"));
    const QJsonObject f = facts();
    EXPECT_EQ(texts(f.value("list_titles")),
        (QStringList{"Groceries", "Groceries", "alpha", "\uFF21 wide", "\U0001F600 Party"}))
        << "sorted by character, a character beyond the first plane last";

    // Collected in the order the store gives, so the front entry is the one "ids" must name.
    std::vector<QString> milks;
    for (const TaskRecord& task : model->store().fetchAll<TaskRecord>()) {
        if (task.title == QStringLiteral("Milk")) {
            milks.push_back(task.id);
        }
    }
    // With fewer than two the rule about duplicates would not be exercised at all.
    ASSERT_EQ(milks.size(), 2u);
    const QJsonObject ids = f.value("ids").toObject();
    EXPECT_EQ(ids.value("Milk"), milks.front()) << "the store's first Milk";
    EXPECT_EQ(ids.keys(), (QStringList{"Bread", "Eggs", "Milk"}));
    EXPECT_EQ(f.value("blocks"), QJsonArray());
}

TEST_F(MainWindowFactsTest, ACollapsedSidebarHoldsNoNavigationWhereverTheButtonsAre)
{
    // Read while the sidebar is open, so that the false at the end is known to come from the
    // collapse and not from the buttons' position.
    const bool shownBefore = facts().value("nav_in_sidebar").toBool();
    EXPECT_TRUE(shownBefore) << "Back and Forward sit over the shown sidebar";
    EXPECT_TRUE(facts().value("nav_shown").toBool());

    window->split().setCollapsed(app::MainWindowController::sidebarPane, true, false);
    drainEvents();
    ASSERT_TRUE(window->split().isCollapsed(app::MainWindowController::sidebarPane));
    EXPECT_FALSE(facts().value("nav_in_sidebar").toBool());
}

TEST_F(MainWindowFactsTest, EditingNamesTheFieldThatHasTheKeyboard)
{
    struct Case {
        const char* name;
        // A function and not a pointer, so the view is looked up when its case runs.
        std::function<QWidget*()> focus;
        QString expected;
    };
    // The title field has a name of its own, the add field falls under "other", and the table,
    // which takes the keyboard without being a text field, gives an empty text.
    const std::vector<Case> cases{
        {"the list's title", [this] { return static_cast<QWidget*>(tasks().titleLabel()); }, "list title"},
        {"the add field", [this] { return static_cast<QWidget*>(tasks().addField()); }, "other"},
        {"the table", [this] { return static_cast<QWidget*>(&table()); }, ""},
    };
    for (const Case& c : cases) {
        QWidget* view = c.focus();
        view->setFocus();
        drainEvents();
        // The window's focusWidget tells which child was last given the focus, so this check does
        // not need the window to be the active one.
        ASSERT_EQ(window->window()->focusWidget(), view) << c.name;
        EXPECT_EQ(facts().value("editing"), c.expected) << c.name;
    }
}

TEST_F(MainWindowFactsTest, ACopiedLinkShowsOnThePasteboardAndInTheToast)
{
    // The copy goes to the in-memory pasteboard, so this must come before copyTaskLinks.
    app::ProgramPasteboard::useMemory();
    const std::optional<TaskRecord> milk = model->task(rowID(0));
    ASSERT_TRUE(milk.has_value());
    app::TaskLinks::copyTaskLinks({*milk}, *model);
    drainEvents();

    const QJsonObject f = facts();
    const QJsonObject pasteboard = f.value("pasteboard").toObject();
    // The id must be in both forms, the plain text and the URL, since a paste target may take
    // either; the title travels separately as the URL's name.
    EXPECT_TRUE(pasteboard.value("string").toString().contains(milk->id));
    EXPECT_TRUE(pasteboard.value("url").toString().contains(milk->id));
    EXPECT_EQ(pasteboard.value("url_name"), milk->title);
    EXPECT_TRUE(f.value("toast").toString().contains(milk->title)) << f.value("toast").toString().toStdString();

    // Hiding does not clear the message, so this exercises the visibility check in toastText.
    window->toast()->hide();
    EXPECT_EQ(facts().value("toast"), QString()) << "a hidden toast says nothing";
}

TEST_F(MainWindowFactsTest, NoTornOffWindowGivesAnEmptyActivityWindow)
{
    EXPECT_EQ(facts().value("activity_window"), QJsonObject());
    QWidget plain;
    // A recorded window of another kind must give the same empty object as no record at all.
    app::RunRecords::detachedActivityWindow() = &plain;
    EXPECT_EQ(facts().value("activity_window"), QJsonObject()) << "a window without an activity feed";
}

TEST_F(MainWindowFactsTest, TheActivityPopoverAndItsTornOffWindowAreDescribedWhileTheyShow)
{
    window->showActivity();
    drainEvents();
    QJsonObject f = facts();
    EXPECT_TRUE(f.value("activity")["shown"].toBool());
    EXPECT_FALSE(f.value("activity")["detached"].toBool());
    EXPECT_GE(f.value("activity_popover_title_top").toDouble(), 0.0) << "the feed's title is inside its view";

    // Detaching must succeed for the rest to mean anything. It moves the feed to a window:
    // "detached" turns true and "shown" turns false.
    ASSERT_TRUE(window->activityPopover()->detach());
    drainEvents();
    // Set by hand because "activity_window" describes the recorded window and does not ask the
    // controller for it.
    app::RunRecords::detachedActivityWindow() = window->activityWindow();
    f = facts();
    EXPECT_TRUE(f.value("activity")["detached"].toBool());
    EXPECT_FALSE(f.value("activity")["shown"].toBool());
    const QJsonObject torn = f.value("activity_window").toObject();
    EXPECT_EQ(torn.keys(), (QStringList{"close", "first_line", "first_line_text", "first_row", "title_bar_bottom"}));
    EXPECT_EQ(torn.value("close"), (QJsonArray{0, 0, 0, 0})) << "the desktop draws the close button";

    // The record is not reset here, so the empty object that follows has to come from the window
    // being closed.
    window->activityWindow()->close();
    drainEvents();
    EXPECT_EQ(facts().value("activity_window"), QJsonObject()) << "a closed window is gone";
}

// Builds three folders in the store and opens two of them that share a title, then moves the
// shared mark of one under its add button and reads the difference.
TEST_F(MainWindowFactsTest, SidebarRowsWithTheirAddButtonShownTellWhetherTheSharedMarkIsClearOfIt)
{
    model->store().write([&](sql::Handle& h) {
        // The first two are both called "Home", and the fact is keyed by title, so they compete
        // for a single entry.
        RowCoding::insert(h, PrivateFolderRecord("f1", 5, account.userID, "Home", "m"));
        RowCoding::insert(h, PrivateFolderRecord("f2", 5, account.userID, "Home", "n"));
        RowCoding::insert(h, PrivateFolderRecord("f3", 5, account.userID, "Shut", "o"));
    });
    for (const char* folder : {"f1", "f2", "f3"}) {
        putOwnList(model->store(), account.userID, QStringLiteral("in-") + folder, "Inside", "a", QString(folder));
    }
    // The records were written past the model, so it must be told before the sidebar can show
    // them.
    model->noteStoreChange();
    drainEvents();
    app::SidebarViewController& sidebar = *window->sidebar();
    // The third folder is left closed, so its title must not appear in the fact.
    for (const char* folder : {"folder:f1", "folder:f2"}) {
        sidebar.toggleExpanded(folder);
    }
    // Moves the fixture's clock instead of sleeping; events are drained after it so that what
    // became due can run.
    clock.advance(std::chrono::milliseconds(250));
    drainEvents();
    app::SidebarCell* second = sidebar.cellFor("folder:f2");
    // Both rows must show their button, or the expected object below would prove nothing about
    // which of the two is told.
    ASSERT_TRUE(second && !second->addButton()->isHidden());
    ASSERT_FALSE(sidebar.cellFor("folder:f1")->addButton()->isHidden());

    EXPECT_EQ(facts().value("sidebar_hover"), (QJsonObject{{"Home", QJsonObject{{"shared", false}, {"clear", true}}}}))
        << "a closed folder and the lists show no add button";

    // The later row of the same title is the one told: its mark under the button.
    second->sharedMark()->show();
    // With the button's own rectangle the mark overlaps it completely, so "clear" must turn false
    // while "shared" turns true.
    second->sharedMark()->setGeometry(second->addButton()->geometry());
    EXPECT_EQ(facts().value("sidebar_hover"), (QJsonObject{{"Home", QJsonObject{{"shared", true}, {"clear", false}}}}));
}

TEST_F(MainWindowFactsTest, RenamingARowInTheSidebarIsEditingThere)
{
    // Sidebar rows are addressed by kind and id, as with "folder:f1" for folders.
    const QString key = QStringLiteral("list:") + groceries;
    window->sidebar()->beginRename(key, 0);
    drainEvents();
    // The rename must have put the keyboard in a line editor; without that, "editing" would have
    // no sidebar field to name.
    ASSERT_NE(qobject_cast<QLineEdit*>(window->window()->focusWidget()), nullptr);
    EXPECT_EQ(facts().value("editing"), "sidebar");
}

TEST_F(MainWindowFactsTest, BlockedPeopleAreReadFromTheStoreAndAsTheSettingsDrawThem)
{
    // The model is not told of this write, because "blocks" reads the store itself each time.
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, BlockRecord("b1", 5, account.userID, "u-bo", QString("Bo"), QString("bo@example.com")));
        // This person has no name, so the address takes its place and the email is left empty.
        RowCoding::insert(h, BlockRecord("b2", 5, account.userID, "u-cy", std::nullopt, QString("cy@example.com")));
    });
    EXPECT_EQ(facts().value("blocks"), (QJsonArray{QJsonObject{{"name", "Bo"}, {"email", "bo@example.com"}},
                                           QJsonObject{{"name", "cy@example.com"}, {"email", ""}}}))
        << "an address that is the name already is not told twice";
    EXPECT_EQ(facts().value("blocked_people_drawn"), QJsonArray()) << "no settings window";

    app::SettingsWindowController::show(*model);
    drainEvents();
    // Three texts and not four: Bo has a name and an address, the second person just the address.
    // The fixture's TearDown closes the window opened here.
    EXPECT_EQ(texts(facts().value("blocked_people_drawn")), (QStringList{"Bo", "bo@example.com", "cy@example.com"}));
}

TEST_F(MainWindowFactsTest, TheSyncSymbolTellsItsTextSymbolTipAndWhetherItShows)
{
    window->showSyncIcon("Syncing…", app::SyncStatusIcon::syncingSymbol, QString("3 changes"));
    drainEvents();
    // Set outright, so that "visible" does not depend on how far a fade has come.
    window->statusIcon()->setAlpha(1);
    QJsonObject icon = facts().value("sync_icon").toObject();
    EXPECT_EQ(icon.value("text"), "Syncing…");
    EXPECT_EQ(icon.value("symbol"), app::SyncStatusIcon::syncingSymbol);
    EXPECT_TRUE(icon.value("tooltip").toString().contains("3 changes"));
    EXPECT_TRUE(icon.value("visible").toBool());
    EXPECT_FALSE(icon.value("bordered").toBool()) << "it sits in the sidebar, in no toolbar item";
    EXPECT_EQ(texts(facts().value("sync_statuses")), QStringList{"Syncing…"}) << "one main window";

    // Exactly on the limit: the check is for more than 0.5, so this value already counts as not
    // shown.
    window->statusIcon()->setAlpha(0.5);
    EXPECT_FALSE(facts().value("sync_icon")["visible"].toBool()) << "half faded is not shown";
}

} // namespace
} // namespace tf::testing
