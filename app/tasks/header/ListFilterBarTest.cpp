/*
 * Drives the filter pills through the fixture's pane and model, and checks what is drawn, what a
 * pick changes in the model and which widgets stay in place. The usual path is to fill the list,
 * show a selection, act by mouse, menu or direct call, and drain events before looking, so that
 * queued work has reached the pane. Pills are read back as text with " *" for a checked one, and
 * compared by pointer where a test must tell repainting from remaking. A test that needs the split
 * pill calls addPage before it shows the list.
 */
#include "app/shell/AppModel.h"
#include "app/shell/ThemeColor.h"
#include "app/tasks/header/PresenceRow.h"
#include "app/tasks/header/SidewaysScrollView.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/PillButton.h"
#include "app/views/controls/SplitPillButton.h"
#include "core/store/RowCoding.h"
#include "kit/actions/ActionRouter.h"
#include "testing/app/TaskListFixture.h"
#include "testing/store/RecordMakers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using app::Selection;

// The three to-dos give the counts that the tests spell out: #shop 2 and #home 1. With addPage the
// list holds four items, so the leading pill reads 4, split by type into 3 to-dos and 1 page.
class ListFilterBar : public TaskListFixture {
protected:
    QString errands;

    ListFilterBar()
    {
        addInbox(*model);
        errands = list(QStringLiteral("Errands"));
        task(errands, QStringLiteral("Milk #shop"));
        task(errands, QStringLiteral("Bread #shop"));
        task(errands, QStringLiteral("Call <b>mum</b> #home"));
    }
    std::vector<QAbstractButton*> pills() const
    {
        std::vector<QAbstractButton*> out;
        // Direct children alone, so a button nested inside a pill would not be taken for another
        // pill. They come in the order in which they joined the bar, so front() is the leading
        // pill as long as that one was added first.
        for (QAbstractButton* b : pane->filterBar()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            out.push_back(b);
        }
        return out;
    }
    // Each pill as its text, " *" when on.
    QStringList described() const
    {
        QStringList out;
        for (const QAbstractButton* b : pills()) {
            // The accessible name holds the plain title, while text() has passed through mnemonic
            // escaping. Two spaces part label and count, as in "#shop  2 *".
            out << b->accessibleName() + (b->isChecked() ? QStringLiteral(" *") : QString());
        }
        return out;
    }
    // A page beside the to-dos: the bar can switch between tags and types.
    void addPage()
    {
        const QString id = task(errands, QStringLiteral("Plan the week"));
        model->engine().tasks().updateTask(id, [](TaskRecord& t) { t.setKind(TaskRecord::Kind::page); });
        drainEvents();
    }
    app::SplitPillButton* splitPill() const
    {
        // Null both for an empty bar and for a plain leading pill, so a null check also tells the
        // kind.
        return pills().empty() ? nullptr : qobject_cast<app::SplitPillButton*>(pills().front());
    }
    // The all menu the split pill popped up last, as its items, " *" when on.
    QStringList allMenu() const
    {
        QStringList out;
        // The pane is the parent of the menus, and a closed one lives on until its deferred
        // deletion runs. Several may therefore be found, and the last is the newest.
        const QList<QMenu*> menus = pane->findChildren<QMenu*>(QStringLiteral("all-menu"));
        if (menus.isEmpty()) {
            return out;
        }
        for (const QAction* item : menus.last()->actions()) {
            out << item->text() + (item->isChecked() ? QStringLiteral(" *") : QString());
        }
        return out;
    }
    QAbstractButton* pill(const QString& id) const
    {
        for (QAbstractButton* b : pills()) {
            // Pills are named by what they pick, such as "tag:shop" or "scope:everyone". Null
            // means that no such pill is drawn.
            if (b->objectName() == id) {
                return b;
            }
        }
        return nullptr;
    }
};

TEST_F(ListFilterBar, TagPillsFilterAndRepickingTheSelectedOneSignalsNothing)
{
    show(Selection::list(errands));
    ASSERT_FALSE(pane->filterBar()->isHidden());
    EXPECT_TRUE(described().contains(QStringLiteral("#shop  2"))) << described().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(described().first().endsWith(QStringLiteral(" *")));

    QAbstractButton* shop = pill(QStringLiteral("tag:shop"));
    ASSERT_NE(shop, nullptr);
    QTest::mouseClick(shop, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(model->itemFilter().id(), QStringLiteral("tag:shop"));
    EXPECT_TRUE(described().contains(QStringLiteral("#shop  2 *")));

    // The spy starts after the first pick, so its count covers the second click alone. An equal
    // token shows that the bar had no new content to draw.
    QSignalSpy changes(model.get(), &app::AppModel::storeDidChange);
    const QString token = pane->filterBarToken();
    QTest::mouseClick(pill(QStringLiteral("tag:shop")), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(pane->filterBarToken(), token);
}

TEST_F(ListFilterBar, TheSplitPillsMenuSwitchesBetweenTagsAndTypes)
{
    addPage();
    show(Selection::list(errands));
    app::SplitPillButton* split = splitPill();
    ASSERT_NE(split, nullptr) << "a bar with tags and two types starts with a split pill";
    EXPECT_EQ(described().first(), QStringLiteral("All tags  4 *"));
    for (size_t i = 1; i < pills().size(); ++i) {
        EXPECT_EQ(qobject_cast<app::SplitPillButton*>(pills()[i]), nullptr) << "only the first pill is split";
    }

    // A click on the chevron opens the menu under the pill.
    QTest::mouseClick(split, Qt::LeftButton, {}, QPoint(split->width() - 6, split->height() / 2));
    drainEvents();
    EXPECT_EQ(allMenu(), (QStringList{"All tags *", "All types"}));
    EXPECT_EQ(model->itemFilter().id(), QStringLiteral("all")) << "the chevron picks nothing by itself";
    QMenu* menu = pane->findChildren<QMenu*>(QStringLiteral("all-menu")).last();
    // showAllMenu asks for a place 4 pixels below the pill. Requiring just the pill's lower edge
    // lets that gap change without breaking the test.
    EXPECT_GE(menu->geometry().top(), split->mapToGlobal(QPoint(0, split->height())).y());
    // Item 1 is "All types". Triggering it runs pickAll with the value "types", as a user's choice
    // would.
    menu->actions().at(1)->trigger();
    menu->close();
    drainEvents();
    EXPECT_EQ(model->itemFilter().id(), QStringLiteral("types"));
    EXPECT_EQ(described(), (QStringList{"All types  4 *", "To-dos  3", "Pages  1"}));
    // The split pointer from above is dead by now: the leading id went from "all" to "types", so
    // the bar made a new pill and deleted the old one. It has to be looked up again.
    ASSERT_NE(splitPill(), nullptr);
    // Closing deletes the menu only once events run again, so its check marks can still be read on
    // the next line.
    pane->showAllMenu(splitPill())->close();
    EXPECT_EQ(allMenu(), (QStringList{"All tags", "All types *"}));

    struct Case {
        const char* what;
        QVariant named;
        QString filter;
    };
    const Case cases[] = {
        {"All tags", QStringLiteral("all"), QStringLiteral("all")},
        {"All types", QStringLiteral("types"), QStringLiteral("types")},
        {"not a text", 7, QStringLiteral("all")},
        {"nothing", QVariant(), QStringLiteral("all")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a filter that no case expects proves that the result comes from pickAll.
        // Without it, the cases that fall back to "all" could pass with nothing done.
        model->setItemFilter(ItemFilter::fromID(QStringLiteral("todos")));
        QAction item;
        kit::ActionRouter::setRepresentedObject(&item, c.named);
        // Called directly with a bare action, because the menu itself makes only text values. The
        // number 7 and the empty variant take the fallback branch.
        pane->pickAll(&item);
        EXPECT_EQ(model->itemFilter().id(), c.filter);
    }
}

TEST_F(ListFilterBar, TheSplitPillsMenuPartHoldsThePaneWeakly)
{
    addPage();
    show(Selection::list(errands));
    app::SplitPillButton* split = splitPill();
    ASSERT_NE(split, nullptr);
    QWidget keeper;
    // Under another parent the pill survives the pane, which would otherwise delete it together
    // with the bar.
    split->setParent(&keeper);
    delete pane;
    pane = nullptr;
    drainEvents();
    // Runs the callback that the pane gave the pill. It holds the pane by QPointer, which is null
    // by now, so no menu may be made.
    split->requestMenu();
    drainEvents();
    // A popup menu is a window even when it has a parent, so it would be listed among the
    // top-level widgets.
    for (const QWidget* shown : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(qobject_cast<const QMenu*>(shown) && shown->isVisible()) << "a pill outliving its pane opens nothing";
    }
}

TEST_F(ListFilterBar, FactsOfTheShownAndTheHiddenBar)
{
    addPage();
    show(Selection::list(errands));
    const QJsonObject shown = pane->filterBarFacts();
    // The facts take the accessible names and add the menu mark to the split pill. Tag pills are
    // expected in the order #home, #shop, though #shop was added first.
    EXPECT_EQ(shown.value(QStringLiteral("pills")).toArray(),
        (QJsonArray{"All tags  4 \u25BE", "#home  1", "#shop  2"}));
    EXPECT_EQ(shown.value(QStringLiteral("on")).toString(), QStringLiteral("All tags  4 \u25BE"));
    EXPECT_EQ(shown.value(QStringLiteral("height")).toInt(), 26);
    EXPECT_EQ(shown.value(QStringLiteral("font")).toDouble(), 12.0);
    EXPECT_EQ(shown.value(QStringLiteral("row_height")).toInt(), 26);
    // The strip is the visible width of the scroll view, while pills_width is what the pills would
    // like to have.
    EXPECT_EQ(shown.value(QStringLiteral("strip")).toInt(), pane->filterScroll()->width());
    EXPECT_GT(shown.value(QStringLiteral("pills_width")).toInt(), 0);
    EXPECT_EQ(shown.value(QStringLiteral("well")).toInt(), pane->addWell()->width());

    show(Selection::smart(SmartList::Today));
    const QJsonObject hidden = pane->filterBarFacts();
    // A hidden bar reports three facts and no sizes. QJsonObject sorts its keys, hence this order.
    EXPECT_EQ(hidden.keys(), (QStringList{"on", "pills", "row_height"}));
    EXPECT_EQ(hidden.value(QStringLiteral("pills")).toArray(), QJsonArray());
    EXPECT_EQ(hidden.value(QStringLiteral("on")).toString(), QString());
    EXPECT_EQ(hidden.value(QStringLiteral("row_height")).toInt(), 0);
}

// Counts the widgets added to or taken from a view's children.
class ChildChanges : public QObject {
public:
    int count = 0;
    explicit ChildChanges(std::initializer_list<QWidget*> views)
    {
        for (QWidget* view : views) {
            // Qt drops an event filter when the filtering object dies, so a local ChildChanges
            // needs no cleanup.
            view->installEventFilter(this);
        }
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
            ++count;
        }
        // False passes the event on: the views must go on working as they do unwatched.
        return false;
    }
};

TEST_F(ListFilterBar, AReloadWithTheSameTokensTouchesNeitherPillsNorAvatars)
{
    UserRecord bob = makeUser(QStringLiteral("u-bob"));
    bob.name = QStringLiteral("Bob");
    MembershipRecord member = makeMembership(QStringLiteral("m-bob"), bob.id, errands);
    // Bob and his membership of the list go in together, before the pane first shows the list, so
    // the later steps start from settled people.
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, bob);
        RowCoding::insert(h, member);
    });
    const std::vector<ListPresence::Person> present{ListPresence::Person{bob.id, std::nullopt, false}};
    show(Selection::list(errands));
    model->setPresent(present);
    drainEvents();
    ASSERT_EQ(pane->people()->avatars().size(), 1u);
    const std::vector<QAbstractButton*> drawnPills = pills();
    const std::vector<app::AvatarView*> drawnAvatars = pane->people()->avatars();
    // Made after the first drawing has settled, so the pills and the avatar made there are not
    // counted.
    ChildChanges changes{pane->filterBar(), pane->people()};

    changed();
    model->setPresent(present);
    drainEvents();
    // Runs the header pass once more by hand, now outside a store change, so that path is held to
    // the same rule.
    pane->updateHeader();
    EXPECT_EQ(changes.count, 0) << "no pill or avatar was made or removed";
    EXPECT_EQ(pills(), drawnPills);
    EXPECT_EQ(pane->people()->avatars(), drawnAvatars);

    // The #shop count goes from 2 to 3, so the token differs and replaceFilterPills does run. The
    // pointers stay equal because makeFilterPill finds the standing pills by id and paints them
    // again.
    task(errands, QStringLiteral("Stamps #shop"));
    drainEvents();
    EXPECT_EQ(pills(), drawnPills) << "a new count is painted on the pills that stand";
    EXPECT_TRUE(described().contains(QStringLiteral("#shop  3")));
    EXPECT_EQ(pane->people()->avatars(), drawnAvatars) << "the people did not change";
}

// A new look or another choice paints the pills where they stand, each in
// the inks of its state under the look now in force.
TEST_F(ListFilterBar, ANewLookOrChoicePaintsThePillsWhereTheyStand)
{
    struct Step {
        const char* what;
        std::function<void()> change;
        // The object name of the one pill that must be checked after the step.
        const char* on;
    };
    // The steps build on one another: the tag picked in the second must still be on after the
    // third. The table is made before the bar is shown, which works because pill() is looked up
    // only when a step runs.
    const Step steps[] = {
        {"dark", [&] { putSetting(*model, QStringLiteral("appearance"), QStringLiteral("dark")); }, "all"},
        {"another choice", [&] { QTest::mouseClick(pill(QStringLiteral("tag:shop")), Qt::LeftButton); }, "tag:shop"},
        {"light", [&] { putSetting(*model, QStringLiteral("appearance"), QStringLiteral("light")); }, "tag:shop"},
    };
    addPage();
    show(Selection::list(errands));
    const std::vector<QAbstractButton*> drawn = pills();
    ASSERT_NE(splitPill(), nullptr);
    ASSERT_EQ(splitPill()->objectName(), QStringLiteral("all"));
    ChildChanges changes{pane->filterBar()};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        drainEvents();
        EXPECT_EQ(pills(), drawn);
        EXPECT_EQ(changes.count, 0) << "no pill was made or removed";
        // Read after the change, so the expected inks are those of the look now in force and not
        // of the one before.
        const auto& colors = model->palette().colors;
        for (QAbstractButton* b : pills()) {
            SCOPED_TRACE(b->objectName().toStdString());
            const bool on = b->objectName() == QLatin1String(step.on);
            EXPECT_EQ(b->isChecked(), on);
            const QColor ink = app::themeColor(on ? colors.onFilterOn : colors.fgSecondary);
            EXPECT_EQ(b->palette().color(QPalette::ButtonText), ink);
            const QColor fill = app::themeColor(on ? colors.filterOn : colors.bgSunken);
            // A split pill is given its title colour apart from the button palette, so both are
            // checked. A pill of the other kind must be a PillButton.
            if (auto* split = qobject_cast<app::SplitPillButton*>(b)) {
                EXPECT_EQ(split->fill(), fill);
                EXPECT_EQ(split->titleColor(), ink);
            } else {
                EXPECT_EQ(qobject_cast<app::PillButton*>(b)->fill(), fill);
            }
        }
    }
}

TEST_F(ListFilterBar, PillsTakeTheirWidthWhateverShowedBefore)
{
    addPage();
    const QString chores = list(QStringLiteral("Chores"));
    // One tag gives Chores two pills, the leading one and #floor, against three for Errands.
    task(chores, QStringLiteral("Sweep #floor"));
    struct Step {
        const char* what;
        Selection selection;
        size_t pills;
    };
    // The strip keeps its height through each step: only its pills change.
    const Step steps[] = {
        {"a list", Selection::list(errands), 3},
        {"the Agents after a list", Selection::smart(SmartList::Agents), 2},
        {"a list after the Agents", Selection::list(chores), 2},
        {"another list", Selection::list(errands), 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        show(step.selection);
        ASSERT_EQ(pills().size(), step.pills);
        for (const QAbstractButton* b : pills()) {
            // A pill narrower than its size hint would cut its title. This holds right after show
            // only if the bar was resized along with its pills.
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->accessibleName().toStdString();
            // In the strip's own coordinates, so a pill that is scrolled or pushed out of sight
            // fails too.
            const QRect inStrip(b->mapTo(pane->filterScroll(), QPoint()), b->size());
            EXPECT_TRUE(pane->filterScroll()->rect().contains(inStrip)) << b->accessibleName().toStdString();
        }
    }
}

TEST_F(ListFilterBar, HiddenWhereThereIsNothingToFilter)
{
    // Neither selection is of the list kind, so there is no list id to count for.
    for (const Selection& selection : {Selection::smart(SmartList::Today), Selection::search(QStringLiteral("milk"))}) {
        show(selection);
        EXPECT_TRUE(pane->filterBar()->isHidden());
        EXPECT_TRUE(pane->filterScroll()->isHidden());
    }
}

TEST_F(ListFilterBar, TheAgentsScopeRoundTrip)
{
    show(Selection::smart(SmartList::Agents));
    EXPECT_EQ(described(), (QStringList{"My agents *", "Everyone's"}));
    QSignalSpy changes(model.get(), &app::AppModel::storeDidChange);
    QTest::mouseClick(pill(QStringLiteral("scope:everyone")), Qt::LeftButton);
    drainEvents();
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(described(), (QStringList{"My agents", "Everyone's *"}));
    changes.clear();
    // Called directly with the scope already in force. The pills are drawn again, but the model
    // must not announce a change.
    pane->pickAgentsScope(QStringLiteral("scope:everyone"));
    drainEvents();
    EXPECT_EQ(changes.count(), 0) << "the same scope again posts nothing";
    // What follows "scope:" is compared with "everyone" alone, so "nobody" lands on mine and moves
    // the choice back.
    pane->pickAgentsScope(QStringLiteral("scope:nobody"));
    drainEvents();
    EXPECT_EQ(described(), (QStringList{"My agents *", "Everyone's"})) << "an unknown scope is mine";
}

} // namespace
} // namespace tf::testing
