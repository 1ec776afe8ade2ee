#include "app/detail/card/TaskDetailViewController.h"

#include "app/views/controls/CardView.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "testing/app/DetailPaneFixture.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

QStringList keys(const app::TaskDetailViewController::Facts& facts)
{
    QStringList out;
    for (const auto& [key, value] : facts) {
        out << key;
    }
    return out;
}

class DetailFacts : public DetailPaneFixture {};

TEST_F(DetailFacts, WidthsAndTheCheckboxAxisOfAShownToDo)
{
    const QString id = addTask(QStringLiteral("Measure me"));
    select({id});
    app::TaskDetailViewController& p = open();
    const app::TaskDetailViewController::Facts widths = p.widthFacts();
    EXPECT_EQ(keys(widths), QStringList({"card", "visible", "document", "right"}));
    EXPECT_EQ(widths[0].second, p.card()->width());
    EXPECT_EQ(widths[1].second, p.scroll()->viewport()->width());
    EXPECT_GT(widths[3].second, 0);
    EXPECT_LE(widths[3].second, widths[0].second);

    const app::TaskDetailViewController::Facts axis = p.axisFacts();
    ASSERT_EQ(keys(axis), QStringList({"checkbox"}));
    const QPoint centre = p.check()->mapTo(p.card(), QPoint(p.check()->width() / 2, 0));
    EXPECT_NEAR(axis[0].second, centre.x(), 1);
    const app::TaskDetailViewController::Facts writing = p.writingFacts();
    ASSERT_EQ(keys(writing), QStringList({"checkbox left"}));
    EXPECT_NEAR(writing[0].second, axis[0].second - p.check()->side() / 2, 1);
}

TEST_F(DetailFacts, AHiddenCheckboxLeavesItsKeysOut)
{
    const QString id = addTask(QStringLiteral("A page"));
    changeTask(id, [](TaskRecord& t) { t.setKind(TaskRecord::Kind::page); });
    select({id});
    app::TaskDetailViewController& p = open();
    ASSERT_TRUE(p.check()->isHidden());
    EXPECT_TRUE(p.axisFacts().empty());
    EXPECT_TRUE(p.writingFacts().empty());
}

} // namespace
} // namespace tf::testing
