#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/DetailHeaderView.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/DropView.h"
#include "app/detail/card/FadeView.h"
#include "app/detail/card/FlippedStackView.h"
#include "app/detail/thread/LatestCommentBubble.h"
#include "app/page/PageEditor.h"
#include "app/shell/ThemeColor.h"
#include "app/views/controls/CardView.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/AvatarView.h"
#include "app/views/people/ChipButton.h"
#include "testing/app/DetailPaneFixture.h"
#include "testing/app/DragData.h"
#include "testing/app/LargestPaint.h"
#include "testing/desktop/ScrollBarWaits.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

QColor labelInk(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

class DetailPane : public DetailPaneFixture {};

TEST_F(DetailPane, CardInsetsFollowWhetherThePaneFillsItsWindow)
{
    struct Case {
        bool fillsWindow;
        QSize size;
        QRect card;
        double radius;
    };
    const Case cases[] = {
        {false, QSize(400, 760), QRect(0, 12, 388, 736), 16},
        {true, QSize(420, 640), QRect(0, 0, 420, 640), 0},
    };
    const QString task = addTask(QStringLiteral("Paint the fence"));
    select({task});
    for (const Case& c : cases) {
        app::TaskDetailViewController& p = open(c.fillsWindow, c.size);
        EXPECT_EQ(p.card()->geometry(), c.card) << c.fillsWindow;
        EXPECT_EQ(p.card()->radius(), c.radius) << c.fillsWindow;
        EXPECT_FALSE(p.card()->shadowed());
        EXPECT_EQ(p.header()->cornerRadius(), c.fillsWindow ? 0 : 15);
        // The header lies one pixel inside the card; the star hangs from its top edge.
        EXPECT_EQ(p.header()->geometry().topLeft(), QPoint(1, 1));
        EXPECT_EQ(p.star()->geometry(), QRect(c.card.width() - 16 - 26, 0, 26, 51));
        EXPECT_EQ(p.commentRow()->geometry(), QRect(12, c.card.height() - 12 - 36, c.card.width() - 24, 36));
        EXPECT_EQ(p.scroll()->geometry().bottom() + 1, p.commentRow()->y() - 10);
        const QColor ground = p.palette().color(QPalette::Window);
        EXPECT_EQ(ground, app::themeColor(c.fillsWindow ? model->palette().colors.bgRaised
                                                        : model->palette().colors.bgBase));
    }
}

TEST_F(DetailPane, ALongTitleGrowsTheHeaderAndTheRoomReservedForIt)
{
    const QString task = addTask(QStringLiteral("Short"));
    select({task});
    app::TaskDetailViewController& p = open();
    const int oneLine = p.header()->height();
    EXPECT_EQ(oneLine, 15 + 24 + 8 + 28 + 20);
    EXPECT_EQ(p.headerRoom()->height(), oneLine);

    changeTask(task, [](TaskRecord& t) {
        t.title = QStringLiteral("A very long title that needs more than one line across the pane's width to show");
    });
    ASSERT_TRUE(runUntil([&] { return p.header()->height() > oneLine; }));
    EXPECT_EQ(p.titleHeight(), 24 * std::round((p.header()->height() - oneLine) / 24.0 + 1));
    EXPECT_EQ(p.headerRoom()->height(), p.header()->height());
    EXPECT_EQ(p.chipsRow()->y(), p.titleField()->geometry().bottom() + 1 + 8);
    // The scroll bar starts under the header.
    EXPECT_EQ(p.scrollBar()->y(), p.header()->geometry().bottom() + 1);
}

TEST_F(DetailPane, ViewsAreStackedSoTheStarAndTheMentionsLieOnTop)
{
    const QString task = addTask(QStringLiteral("Stack"));
    select({task});
    app::TaskDetailViewController& p = open();
    const QObjectList& order = p.card()->children();
    const auto at = [&](const QObject* view) { return order.indexOf(view); };
    EXPECT_LT(at(p.scroll()), at(p.header()));
    EXPECT_LT(at(p.header()), at(p.bubbleFade()));
    EXPECT_LT(at(p.bubbleFade()), at(p.latestBubble()));
    EXPECT_LT(at(p.latestBubble()), at(p.commentRow()));
    EXPECT_LT(at(p.commentRow()), at(p.star()));
    EXPECT_LT(at(p.star()), at(p.mentionBar()));
    // The page host is 6 wider than the other sections and starts 3 further left.
    EXPECT_EQ(p.pageHost()->x(), 8);
    EXPECT_EQ(p.pageHost()->width(), p.content()->width() - 16);
    EXPECT_EQ(p.headerRoom()->x(), 11);
    EXPECT_EQ(p.headerRoom()->width(), p.content()->width() - 22);
}

TEST_F(DetailPane, CheckboxFollowsCompletionAndKind)
{
    struct Case {
        const char* name;
        std::optional<QString> kind;
        bool completed;
        bool pending;
        Qt::CheckState state;
        bool animating;
        QString tip;
        bool checkShown;
        int titleLeft;
    };
    const Case cases[] = {
        {"open", std::nullopt, false, false, Qt::Unchecked, false, QStringLiteral("Complete"), true, 50},
        {"pending", std::nullopt, false, true, Qt::Checked, true, QStringLiteral("Undo Complete"), true, 50},
        {"completed", std::nullopt, true, false, Qt::Checked, false, QStringLiteral("Reopen"), true, 50},
        {"page", QStringLiteral("page"), false, false, Qt::Unchecked, false, QString(), false, 18},
        {"link", QStringLiteral("link"), false, false, Qt::Unchecked, false, QString(), false, 18},
        {"file", QStringLiteral("file"), false, false, Qt::Unchecked, false, QString(), false, 18},
        {"unknown kind", QStringLiteral("sketch"), false, false, Qt::Unchecked, false, QStringLiteral("Complete"), true,
         50},
    };
    app::TaskDetailViewController& p = open();
    for (const Case& c : cases) {
        const QString task = addTask(QString::fromUtf8(c.name));
        changeTask(task, [&](TaskRecord& t) {
            t.kindValue = c.kind;
            t.completed = c.completed;
        });
        select({task});
        if (c.pending) {
            model->tapCompletion(*model->store().fetch<TaskRecord>(task), 30);
            drainEvents();
        }
        EXPECT_EQ(p.check()->checkState(), c.state) << c.name;
        EXPECT_EQ(p.check()->isAnimating(), c.animating) << c.name;
        EXPECT_EQ(p.check()->toolTip(), c.tip) << c.name;
        EXPECT_EQ(p.check()->isVisibleTo(&p), c.checkShown) << c.name;
        EXPECT_EQ(p.titleLeft(), c.titleLeft) << c.name;
        EXPECT_EQ(p.titleField()->x() + 1, c.titleLeft) << c.name;
    }
}

TEST_F(DetailPane, WhenChipSaysTheDueDayInTheColourOfItsState)
{
    const app::Palette palette = model->palette();
    struct Case {
        const char* name;
        std::optional<QString> due;
        bool completed;
        QString text;
        QString ink;
        QFont::Weight weight;
    };
    const QString yesterday = Store::localDate(clock.now(), -1);
    const Case cases[] = {
        {"overdue open", yesterday, false, QStringLiteral("Yesterday"), palette.colors.fgDanger, QFont::DemiBold},
        {"overdue completed", yesterday, true, QStringLiteral("Yesterday"), palette.colors.pills, QFont::DemiBold},
        {"today", Store::localDate(clock.now(), 0), false, QStringLiteral("Today"), palette.colors.pills,
         QFont::DemiBold},
        {"none", std::nullopt, false, QStringLiteral("When"), palette.colors.pills, QFont::Normal},
    };
    app::TaskDetailViewController& p = open();
    for (const Case& c : cases) {
        const QString task = addTask(QString::fromUtf8(c.name));
        changeTask(task, [&](TaskRecord& t) {
            t.dueDate = c.due;
            t.completed = c.completed;
        });
        select({task});
        const app::ChipButton* chip = p.whenChip();
        EXPECT_EQ(chip->label()->text(), c.text) << c.name;
        EXPECT_EQ(labelInk(chip->label()), app::themeColor(c.ink)) << c.name;
        EXPECT_EQ(chip->label()->font().weight(), c.weight) << c.name;
        EXPECT_EQ(chip->fill(), app::themeColor(palette.colors.bgBase)) << c.name;
        EXPECT_EQ(chip->leftInset(), 6) << c.name;
        EXPECT_TRUE(chip->icon()->isVisibleTo(chip)) << c.name;
        EXPECT_EQ(chip->accessibleName(), c.text) << c.name;
    }
}

TEST_F(DetailPane, WhoChipNamesTheAssignee)
{
    person(QStringLiteral("u-bo"), QStringLiteral("Bo Reyes"));
    UserRecord scout = makeUser(QStringLiteral("u-scout"));
    scout.name = QStringLiteral("Scout");
    scout.kind = QStringLiteral("agent");
    scout.ownerID = QStringLiteral("u-bo");
    put(scout);
    struct Case {
        const char* name;
        std::optional<QString> assignee;
        QString label;
        std::optional<QString> owner;
        bool avatar;
    };
    const Case cases[] = {
        {"oneself", account.userID, QStringLiteral("Me"), std::nullopt, true},
        {"unknown user", QStringLiteral("u-ghost"), QStringLiteral("Someone"), std::nullopt, true},
        {"member", QStringLiteral("u-bo"), QStringLiteral("Bo Reyes"), std::nullopt, true},
        {"agent with owner", QStringLiteral("u-scout"), QStringLiteral("Scout"), QStringLiteral("Bo"), true},
        {"nobody", std::nullopt, QStringLiteral("Who"), std::nullopt, false},
    };
    app::TaskDetailViewController& p = open();
    for (const Case& c : cases) {
        const QString task = addTask(QString::fromUtf8(c.name));
        changeTask(task, [&](TaskRecord& t) { t.assigneeID = c.assignee; });
        select({task});
        const app::ChipButton* chip = p.whoChip();
        EXPECT_EQ(chip->label()->text(), c.label) << c.name;
        EXPECT_EQ(chip->ownerLabel()->isVisibleTo(chip), c.owner.has_value()) << c.name;
        if (c.owner) {
            EXPECT_EQ(chip->ownerLabel()->text(), *c.owner) << c.name;
        }
        const bool avatarShown = chip->avatar() && chip->avatar()->isVisibleTo(chip);
        EXPECT_EQ(avatarShown, c.avatar) << c.name;
        EXPECT_EQ(chip->icon()->isVisibleTo(chip), !c.avatar) << c.name;
        if (c.avatar) {
            EXPECT_EQ(chip->avatar()->userID(), c.assignee) << c.name;
        }
    }
}

TEST_F(DetailPane, StarAndTheFileItemsOwnFile)
{
    const QString plain = addTask(QStringLiteral("Plain"));
    const QString starred = addTask(QStringLiteral("Starred"));
    changeTask(starred, [](TaskRecord& t) { t.starred = true; });
    const QString file = addTask(QStringLiteral("report.pdf"));
    changeTask(file, [](TaskRecord& t) { t.kindValue = QStringLiteral("file"); });
    FileRecord own;
    own.id = QStringLiteral("F-OWN-1");
    own.taskID = file;
    own.listID = list;
    own.name = QStringLiteral("report.pdf");
    put(own);

    app::TaskDetailViewController& p = open();
    select({plain});
    EXPECT_EQ(p.star()->toolTip(), QStringLiteral("Star"));
    EXPECT_TRUE(p.pageEditor()->hiding().isEmpty());
    select({starred});
    EXPECT_EQ(p.star()->toolTip(), QStringLiteral("Unstar"));
    select({file});
    EXPECT_EQ(p.pageEditor()->hiding(), QSet<QString>{QStringLiteral("f-own-1")});
    EXPECT_EQ(p.pageEditor()->taskID(), file);
}

// The server's answer to a push gives the shown to-do back with a new
// revision and time alone: the pane stays as drawn, and the next change it
// draws shows.
TEST_F(DetailPane, AToDoGivenBackAsShownKeepsThePaneUntilItChanges)
{
    const QString task = addTask(QStringLiteral("Shown"));
    select({task});
    app::TaskDetailViewController& p = open();
    int reloads = 0;
    QObject::connect(&p, &app::TaskDetailViewController::reloaded, [&] { ++reloads; });
    changeTask(task, [](TaskRecord& t) {
        ++t.revision;
        t.updatedAt = QStringLiteral("2026-03-02T10:00:00.000Z");
    });
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(p.task()->revision, model->store().fetch<TaskRecord>(task)->revision);
    changeTask(task, [](TaskRecord& t) {
        ++t.revision;
        t.starred = true;
    });
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(p.star()->toolTip(), QStringLiteral("Unstar"));
}

// The server's answer names the to-do's list and memberships too: given
// back as they were, the pane stays; any real change among them reloads it.
TEST_F(DetailPane, AToDoGivenBackWithItsListReloadsOnlyForARealChange)
{
    struct Case {
        const char* name;
        std::function<void(TaskRecord&)> task;
        std::function<void(ListRecord&)> list;
        std::function<void(MembershipRecord&)> membership;
        int reloads;
    };
    const auto keep = [](auto&) {};
    const Case cases[] = {
        {"all given back", keep, [](ListRecord& l) { ++l.revision; }, [](MembershipRecord& m) { ++m.revision; }, 0},
        {"the list renamed", keep, [](ListRecord& l) { l.title = QStringLiteral("Work"); }, keep, 1},
        {"a member's role", keep, keep, [](MembershipRecord& m) { m.role = QStringLiteral("viewer"); }, 1},
        {"the to-do starred", [](TaskRecord& t) { t.starred = !t.starred; }, keep, keep, 1},
    };
    MembershipRecord member = testing::makeMembership(QStringLiteral("m-home"), account.userID, list);
    put(member);
    const QString task = addTask(QStringLiteral("Shown"));
    select({task});
    app::TaskDetailViewController& p = open();
    for (const Case& c : cases) {
        int reloads = 0;
        const QMetaObject::Connection counting
            = QObject::connect(&p, &app::TaskDetailViewController::reloaded, [&] { ++reloads; });
        TaskRecord shown = *model->store().fetch<TaskRecord>(task);
        ListRecord home = *model->store().fetch<ListRecord>(list);
        member = *model->store().fetch<MembershipRecord>(member.id);
        ++shown.revision;
        shown.updatedAt = QStringLiteral("2026-03-02T10:00:00.000Z");
        c.task(shown);
        ++home.revision;
        c.list(home);
        c.membership(member);
        model->store().write([&](sql::Handle& h) {
            RowCoding::update(h, shown);
            RowCoding::update(h, home);
            RowCoding::update(h, member);
        });
        model->noteStoreChange();
        drainEvents();
        QObject::disconnect(counting);
        EXPECT_EQ(reloads, c.reloads) << c.name;
        EXPECT_EQ(p.task()->revision, shown.revision) << c.name;
    }
}

// A star, or a new place in the list, redraws the star alone; whatever
// else changed with it, or a walk's change of the list alone, draws the
// pane as a full reload would.
TEST_F(DetailPane, AStarRedrawsTheStarAloneAndAnythingMoreReloads)
{
    struct Case {
        const char* name;
        std::function<void(TaskRecord&)> task;
        std::function<void(ListRecord&)> list;
    };
    const auto keep = [](auto&) {};
    const Case cases[] = {
        {"starred", [](TaskRecord& t) { t.starred = !t.starred; }, keep},
        {"moved", [](TaskRecord& t) { t.position = QStringLiteral("a0"); }, keep},
        {"starred and renamed", [](TaskRecord& t) { t.starred = !t.starred; t.title = QStringLiteral("Renamed"); }, keep},
        {"starred and due", [](TaskRecord& t) { t.starred = !t.starred; t.dueDate = QStringLiteral("2026-03-09"); }, keep},
        {"moved and done", [](TaskRecord& t) { t.position = QStringLiteral("b0"); t.completed = true; }, keep},
        {"the list given back", keep, [](ListRecord& l) { ++l.revision; }},
    };
    const auto facts = [](app::TaskDetailViewController& p) {
        return QStringList{p.star()->toolTip(), p.titleField()->title(), p.whenChip()->label()->text(),
            QString::number(p.check()->checkState())};
    };
    const QString task = addTask(QStringLiteral("Shown"));
    select({task});
    app::TaskDetailViewController& p = open();
    for (const Case& c : cases) {
        const TaskRecord before = *model->store().fetch<TaskRecord>(task);
        TaskRecord shown = before;
        ListRecord home = *model->store().fetch<ListRecord>(list);
        c.task(shown);
        c.list(home);
        model->store().write([&](sql::Handle& h) {
            if (!(shown == before)) {
                RowCoding::update(h, shown);
            }
            RowCoding::update(h, home);
        });
        model->noteStoreChange();
        drainEvents();
        const QStringList drawn = facts(p);
        EXPECT_EQ(p.task(), model->store().fetch<TaskRecord>(task)) << c.name;
        p.reload();
        EXPECT_EQ(drawn, facts(p)) << c.name;
    }
}

TEST_F(DetailPane, SelectionSwitchesOnlyForAnotherFirstToDo)
{
    const QString first = addTask(QStringLiteral("First"));
    const QString second = addTask(QStringLiteral("Second"));
    for (int i = 0; i < 12; ++i) {
        comment(first, account.userID, QStringLiteral("Comment number %1 with some words in it").arg(i));
    }
    select({first});
    app::TaskDetailViewController& p = open();
    QScrollBar* bar = p.scroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    const QPointer<app::PageEditor> editor = p.pageEditor();

    select({first});
    EXPECT_EQ(bar->value(), 100) << "the same to-do again keeps the scroll";
    EXPECT_EQ(p.pageEditor(), editor.data());

    select({first, second});
    EXPECT_EQ(p.task()->id, first) << "the shown one first: nothing changes";
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(p.pageEditor(), editor.data());

    select({second, first});
    EXPECT_FALSE(p.task().has_value()) << "another first of several: nothing shown";
    EXPECT_EQ(p.pageEditor(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());

    select({second});
    EXPECT_EQ(p.task()->id, second);
    EXPECT_EQ(p.pageEditor()->taskID(), second);
    EXPECT_EQ(p.titleField()->title(), QStringLiteral("Second"));
    EXPECT_EQ(bar->value(), 0);

    bar->setValue(0);
    select({first});
    EXPECT_EQ(bar->value(), 0) << "a switch starts at the top";
}

TEST_F(DetailPane, TypedTitleSurvivesStoreChangesAndTakesTheTheme)
{
    const QString task = addTask(QStringLiteral("Stored"));
    select({task});
    app::TaskDetailViewController& p = open();
    p.activateWindow();
    p.titleField()->setFocus();
    ASSERT_TRUE(runUntil([&] { return p.titleField()->isEditing(); }));
    p.titleField()->selectAll();
    QTest::keyClicks(p.titleField(), QStringLiteral("Typed here"));
    changeTask(task, [](TaskRecord& t) { t.title = QStringLiteral("Changed elsewhere"); });
    EXPECT_EQ(p.titleField()->title(), QStringLiteral("Typed here"));
    EXPECT_EQ(p.task()->title, QStringLiteral("Changed elsewhere"));

    const SettingRecord dark = [&] {
        SettingRecord s = makeSetting(QStringLiteral("s-appearance"), account.userID);
        s.key = QStringLiteral("appearance");
        s.value = QStringLiteral("dark");
        return s;
    }();
    put(dark);
    EXPECT_EQ(p.titleField()->title(), QStringLiteral("Typed here"));
    const QColor typed = p.titleField()->textCursor().charFormat().foreground().color();
    EXPECT_EQ(typed, app::themeColor(model->palette().colors.fgPrimary));
    EXPECT_TRUE(model->palette().colors.dark);
}

// The card is themed again only when the palette moves: a change of the
// to-do draws what it changed, a dark appearance the whole card in its
// colours.
TEST_F(DetailPane, TheCardIsThemedAgainOnlyWhenThePaletteMoves)
{
    const QString task = addTask(QStringLiteral("Stored"));
    select({task});
    app::TaskDetailViewController& p = open();
    LargestPaint painted(p.card());
    const int whole = p.card()->width() * p.card()->height();
    changeTask(task, [](TaskRecord& t) { t.title = QStringLiteral("Renamed elsewhere"); });
    EXPECT_EQ(p.titleField()->title(), QStringLiteral("Renamed elsewhere"));
    EXPECT_LT(painted.take(), whole / 2) << "a change of the to-do";

    SettingRecord dark = makeSetting(QStringLiteral("s-appearance"), account.userID);
    dark.key = QStringLiteral("appearance");
    dark.value = QStringLiteral("dark");
    put(dark);
    ASSERT_TRUE(model->palette().colors.dark);
    EXPECT_EQ(p.card()->fill(), app::themeColor(model->palette().colors.bgRaised));
    EXPECT_GE(painted.take(), whole / 2) << "a dark appearance";
}

TEST_F(DetailPane, SendShowsWithTextAndTheFieldEndsBeforeIt)
{
    const QString task = addTask(QStringLiteral("Talk"));
    select({task});
    app::TaskDetailViewController& p = open();
    using End = app::TaskDetailViewController::FieldEnd;
    struct Case {
        QString text;
        bool send;
    };
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("  \t "), false},
        {QStringLiteral("\n"), true},
        {QStringLiteral("Hi"), true},
    };
    for (const Case& c : cases) {
        p.commentField()->setPlainText(c.text);
        EXPECT_EQ(p.sendComment()->isEnabled(), c.send) << c.text.toStdString();
        EXPECT_EQ(p.sendComment()->isVisibleTo(&p), c.send) << c.text.toStdString();
        if (c.send) {
            EXPECT_EQ(p.commentFieldEnd(), End::send);
            EXPECT_EQ(p.commentField()->geometry().right() + 1, p.sendComment()->x() - 6);
            EXPECT_EQ(p.sendComment()->palette().color(QPalette::ButtonText),
                      app::themeColor(model->palette().colors.buttons));
        } else {
            EXPECT_EQ(p.commentFieldEnd(), End::well);
            EXPECT_EQ(p.commentField()->geometry().right() + 1, p.commentWell()->width() - 10);
        }
    }
    p.commentField()->clear();
    p.commentField()->setFocus();
    ASSERT_TRUE(runUntil([&] { return p.commentField()->hasFocus(); }));
    EXPECT_TRUE(p.micButton()->isHidden()) << "no dictation here, so no mic";
    EXPECT_EQ(p.commentFieldEnd(), End::well);
    p.setDictationAvailable(true);
    EXPECT_EQ(p.commentFieldEnd(), End::mic) << "a shown mic ends the field";
    EXPECT_EQ(p.commentField()->geometry().right() + 1, p.micButton()->x() - 4);
}

TEST_F(DetailPane, TheWellGrowsWithItsTextUpToItsLimit)
{
    const QString task = addTask(QStringLiteral("Talk"));
    select({task});
    app::TaskDetailViewController& p = open();
    EXPECT_EQ(p.commentWellHeight(), 36);
    p.commentField()->setPlainText(QStringLiteral("one\ntwo\nthree"));
    const int three = p.commentWellHeight();
    EXPECT_GT(three, 36);
    EXPECT_EQ(p.commentRow()->height(), three);
    EXPECT_EQ(p.commentRow()->geometry().bottom() + 1, p.card()->height() - 12);
    p.commentField()->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"));
    EXPECT_EQ(p.commentWellHeight(), 140);
    p.commentField()->clear();
    EXPECT_EQ(p.commentWellHeight(), 36);
}

} // namespace
} // namespace tf::testing

namespace tf::testing {
namespace {

TEST_F(DetailPane, ATagInTheTitleAsksForASearchAndDropsNeedAPage)
{
    const QString task = addTask(QStringLiteral("Buy paint #errand"));
    select({task});
    app::TaskDetailViewController& p = open();
    std::vector<QString> searched;
    QObject::connect(model.get(), &app::AppModel::searchFor, [&](const QString& query) { searched.push_back(query); });
    app::detail::DetailTitleField* title = p.titleField();
    const std::vector<app::TagHit> targets = title->tagTargets();
    ASSERT_EQ(targets.size(), 1u);
    const QPoint at = title->viewport()->mapFrom(title, targets[0].rect.center().toPoint());
    QTest::mouseClick(title->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(searched, std::vector<QString>{QStringLiteral("#errand")});
    EXPECT_FALSE(title->isEditing());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))});
    const QString brushes = addTask(QStringLiteral("Buy brushes"));
    EXPECT_TRUE(p.root()->perform(*dragData({brushes}, {}))) << "the page takes what is dropped on the pane";
    drainEvents();
    EXPECT_EQ(model->store().itemLinks(task).size(), 1u);
    p.closePageEditor();
    EXPECT_FALSE(p.root()->perform(files)) << "without a page every drop is refused";
}

TEST_F(DetailPane, LateFitsAndScrollsAfterThePaneIsGoneDoNothing)
{
    const QString task = addTask(QStringLiteral("Short"));
    for (int i = 0; i < 8; ++i) {
        comment(task, QStringLiteral("u-bo"), QStringLiteral("Comment %1").arg(i), 100 - i);
    }
    select({task});
    app::TaskDetailViewController& p = open();
    p.resize(380, 760);
    p.scrollToComments();
    changeTask(task, [](TaskRecord& t) { t.title = QStringLiteral("Now a title long enough to wrap onto a second line"); });
    pane.reset();
    drainEvents();
    changeTask(task, [](TaskRecord& t) { t.title = QStringLiteral("Changed once the pane is gone"); });
    EXPECT_EQ(model->store().fetch<TaskRecord>(task)->title, QStringLiteral("Changed once the pane is gone"));
}

// The pane's scroll bar is tall; drawn as Qt's style draws it, it would wait
// for Qt's thread pool.
TEST_F(DetailPane, ItsScrollBarPaintsWhileQtsPoolIsHeld)
{
    select({addTask(QStringLiteral("Paint the fence"))});
    app::TaskDetailViewController& p = open(false, QSize(400, 760));
    for (const qreal ratio : {1.0, 2.0}) {
        const ScrollBarWaits waits = scrollBarWaits(p, ratio);
        EXPECT_EQ(waits.bars, 1) << ratio;
        EXPECT_EQ(waits.waited, 0) << ratio;
    }
}

} // namespace
} // namespace tf::testing
