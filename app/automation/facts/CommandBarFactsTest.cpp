/*
 * Tests the command bar facts against the live panel. The bar is opened with the fixture's
 * scripted openCommand step, and most expected values are read from the panel itself, so they
 * follow its row and card sizes. Events are drained after each close, before the facts are read
 * again or the next bar is opened.
 */
#include "app/automation/facts/CommandBarFacts.h"

#include "app/window/commandbar/CommandBarPanel.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QJsonArray>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class CommandBarFactsTest : public ScriptStepsFixture {
protected:
    QString pantry;

    void SetUp() override
    {
        ScriptStepsFixture::SetUp();
        // A list with a known title gives the search a result whose id and label can be foretold.
        pantry = addList(*model, QStringLiteral("Pantry"));
        drainEvents();
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave the bar open, so it is closed here
        // while the fixture's window and model still exist.
        if (app::CommandBarPanel* open = app::CommandBarPanel::current()) {
            open->close();
        }
        drainEvents();
        ScriptStepsFixture::TearDown();
    }
    // Goes through the outer function, which finds the current panel itself, so that this lookup
    // is tested too.
    QJsonObject facts() { return app::commandBarFacts(*window).toObject(); }
};

TEST_F(CommandBarFactsTest, AClosedBarIsOnlyNotOpen)
{
    const QJsonObject closed{{"open", false}};
    EXPECT_EQ(facts(), closed) << "never opened";
    step(QStringLiteral("openCommand"), QStringLiteral("Pantry"));
    ASSERT_EQ(facts().value("open"), QJsonValue(true));
    app::CommandBarPanel::current()->close();
    drainEvents();
    EXPECT_EQ(facts(), closed) << "closed again";
}

TEST_F(CommandBarFactsTest, AnOpenBarTellsItsRowsAndWhetherItsTableFits)
{
    struct Case {
        const char* typed;
        int rows;
        const char* firstID;
    };
    // A row count of -1 is not checked, as other results may match the title too, but the list
    // must come first, with "list:" and its own id. The second text finds nothing, and its null
    // firstID skips the checks on a first result.
    const std::vector<Case> cases{
        {"Pantry", -1, "list:"},
        {">qqqzzz", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        step(QStringLiteral("openCommand"), QString::fromUtf8(c.typed));
        const app::CommandBarPanel& bar = *app::CommandBarPanel::current();
        const QJsonObject open = facts();
        // QJsonObject gives its keys sorted, so this list is alphabetical and complete: a key
        // added to the facts has to be added here too.
        EXPECT_EQ(open.keys(), (QStringList{"chosen", "drill", "fits", "height", "ids", "labels", "open", "row_height",
                                   "rows", "scrim", "scrolls", "sections", "width"}));
        const int rows = int(bar.shown().size());
        if (c.rows >= 0) {
            EXPECT_EQ(rows, c.rows);
        }
        EXPECT_EQ(open.value("rows"), QJsonValue(rows));
        EXPECT_EQ(open.value("ids").toArray().size(), rows);
        EXPECT_EQ(open.value("labels").toArray().size(), rows);
        if (c.firstID) {
            EXPECT_EQ(open.value("ids").toArray().first(), QJsonValue(QString::fromUtf8(c.firstID) + pantry));
            EXPECT_EQ(open.value("labels").toArray().first(), QJsonValue(QStringLiteral("Pantry")));
        }
        // Both cases give true by different routes: the list's rows match the table's height,
        // while an empty result fits by rule.
        EXPECT_EQ(open.value("fits"), QJsonValue(true));
        EXPECT_EQ(open.value("scrolls"), QJsonValue(false));
        EXPECT_EQ(open.value("scrim"), QJsonValue(true));
        EXPECT_EQ(open.value("drill"), QJsonValue(QString()));
        EXPECT_EQ(open.value("chosen"), QJsonValue(bar.chosen()));
        EXPECT_EQ(open.value("width"), QJsonValue(double(app::CommandBarPanel::cardWidth)));
        EXPECT_GT(open.value("height").toDouble(), 0);
        EXPECT_EQ(open.value("row_height"), QJsonValue(double(app::CommandBarPanel::resultHeight)));
        app::CommandBarPanel::current()->close();
        drainEvents();
    }
}

TEST_F(CommandBarFactsTest, SectionsAreTheHeaderTitlesInRowOrder)
{
    step(QStringLiteral("openCommand"), QStringLiteral(""));
    const app::CommandBarPanel& bar = *app::CommandBarPanel::current();
    // The titles are gathered here a second time, apart from the facts.
    QJsonArray headers;
    for (const app::CommandBarPanel::Row& row : bar.rows()) {
        if (const auto* header = std::get_if<app::CommandBarPanel::Header>(&row)) {
            headers.append(header->title);
        }
    }
    // Two empty arrays would be equal and prove nothing, so there must be at least one header.
    ASSERT_FALSE(headers.isEmpty()) << "what the bar offers before anything is typed comes in sections";
    EXPECT_EQ(facts().value("sections"), QJsonValue(headers));
}

} // namespace
} // namespace tf::testing
