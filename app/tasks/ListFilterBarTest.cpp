/*
 * Drives the filter bar above the task list with real clicks and reads the result back from the
 * pills and the model. The fixture fills one list with tagged tasks; described() turns the bar
 * into strings, so a check covers both the labels and which pill is on. Counting storeDidChange
 * shows whether a pick caused any work.
 */
#include "app/shell/AppModel.h"
#include "app/tasks/SidewaysScrollView.h"
#include "app/tasks/TaskListViewController.h"
#include "testing/app/TaskListFixture.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;

class ListFilterBar : public TaskListFixture {
protected:
    QString errands;

    ListFilterBar()
    {
        addInbox(*model);
        errands = list(QStringLiteral("Errands"));
        // Two tasks share #shop, which gives the pill text "#shop  2" the tests look for.
        task(errands, QStringLiteral("Milk #shop"));
        task(errands, QStringLiteral("Bread #shop"));
        task(errands, QStringLiteral("Call <b>mum</b> #home"));
    }
    std::vector<QAbstractButton*> pills() const
    {
        std::vector<QAbstractButton*> out;
        // Only direct children count, so buttons nested deeper in the bar are not taken for pills.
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
            out << b->accessibleName() + (b->isChecked() ? QStringLiteral(" *") : QString());
        }
        return out;
    }
    // Finds a pill by its id, such as "tag:shop", or gives null. The tests look it up afresh for
    // each click and keep no pointer across a pick, which may rebuild the bar.
    QAbstractButton* pill(const QString& id) const
    {
        for (QAbstractButton* b : pills()) {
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
    // With no filter chosen yet, the first pill is the one that is on.
    EXPECT_TRUE(described().first().endsWith(QStringLiteral(" *")));

    QAbstractButton* shop = pill(QStringLiteral("tag:shop"));
    ASSERT_NE(shop, nullptr);
    QTest::mouseClick(shop, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(model->itemFilter().id(), QStringLiteral("tag:shop"));
    EXPECT_TRUE(described().contains(QStringLiteral("#shop  2 *")));

    // The spy starts after the first pick, so it counts only what the repeated click causes.
    QSignalSpy changes(model.get(), &app::AppModel::storeDidChange);
    const QString token = pane->filterBarToken();
    QTest::mouseClick(pill(QStringLiteral("tag:shop")), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(pane->filterBarToken(), token);
}

TEST_F(ListFilterBar, HiddenWhereThereIsNothingToFilter)
{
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
    // Forgets the signals of the real change, so the next count covers only the repeat.
    changes.clear();
    pane->pickAgentsScope(QStringLiteral("scope:everyone"));
    drainEvents();
    EXPECT_EQ(changes.count(), 0) << "the same scope again posts nothing";
    // The scope is "everyone" at this point, so falling back to mine is a visible change and not
    // just the old state.
    pane->pickAgentsScope(QStringLiteral("scope:nobody"));
    drainEvents();
    EXPECT_EQ(described(), (QStringList{"My agents *", "Everyone's"})) << "an unknown scope is mine";
}

} // namespace
} // namespace tf::testing
