#include "app/window/commandbar/CommandHitsReader.h"

#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "core/themes/StoreCommandHits.h"
#include "testing/app/CommandBarWindowFixture.h"
#include "testing/store/HeldApartRead.h"
#include "testing/store/StoreTestAccess.h"

#include <QLineEdit>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace tf::testing {
namespace {

using app::CommandHitsReader;

class CommandHitsReaderTest : public CommandBarWindowFixture {
protected:
    CommandHitsReaderTest()
    {
        for (const char* title : {"Garden gloves", "Garden hose", "Gardening book", "Milk", "Milk the garden"}) {
            putTask(*model, work, QString::fromUtf8(title));
        }
        putTask(*model, inbox, QStringLiteral("Call about the garden"));
    }

    // The full-text statement's runs, counted while the test lives.
    std::atomic<int> searches{0};
    void countSearches()
    {
        const QByteArray search = StoreStatements::search().toUtf8();
        StoreTestAccess::setStatementTimer(model->store(), [this, search](std::chrono::nanoseconds, QByteArrayView sql) {
            if (sql.toByteArray() == search) {
                ++searches;
            }
        });
    }
    ~CommandHitsReaderTest() override { StoreTestAccess::setStatementTimer(model->store(), nullptr); }
};

// What the reader holds once it has answered is what the synchronous read
// gives for the same text, whatever was held before.
TEST_F(CommandHitsReaderTest, HoldsWhatTheFullReadGives)
{
    const int baseline = app::pendingDeferredWork();
    CommandHitsReader reader(model->storeHandle());
    int arrivals = 0;
    QObject::connect(&reader, &CommandHitsReader::hitsArrived, [&] { ++arrivals; });
    for (const char* typed : {"gard", "garden", "garden ", "milk", "mi gar", "zzz", "garden"}) {
        const QString text = QString::fromUtf8(typed);
        reader.want(text);
        settleHits();
        EXPECT_TRUE(reader.answers(text)) << typed;
        EXPECT_EQ(reader.hits(), themes::commandHits(model->store(), text)) << typed;
    }
    // "garden " has the words of "garden": nothing more to read.
    EXPECT_EQ(arrivals, 6);
    EXPECT_EQ(app::pendingDeferredWork(), baseline);
}

// Words asked for while a read waits leave only the newest to read: the
// answer for older words is never shown, and the one arrival is the newest.
TEST_F(CommandHitsReaderTest, ANewerTextSupersedesTheReadUnderWay)
{
    const int baseline = app::pendingDeferredWork();
    CommandHitsReader reader(model->storeHandle());
    std::vector<std::vector<CommandSearch::Hit>> shown;
    QObject::connect(&reader, &CommandHitsReader::hitsArrived, [&] { shown.push_back(reader.hits()); });
    countSearches();
    {
        HeldApartRead held(model->store());
        for (const char* typed : {"g", "ga", "gar", "milk"}) {
            reader.want(QString::fromUtf8(typed));
            drainEvents();
        }
        EXPECT_FALSE(reader.answers(QStringLiteral("milk")));
        EXPECT_EQ(app::pendingDeferredWork(), baseline + 1);
    }
    settleHits();
    StoreTestAccess::setStatementTimer(model->store(), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(), themes::commandHits(model->store(), QStringLiteral("milk")));
    // The read under way ("g"), then the newest; "ga" and "gar" never.
    EXPECT_EQ(searches.load(), 2);
    EXPECT_EQ(app::pendingDeferredWork(), baseline);
}

// The bar keeps the hits it shows while the new ones are read, and a Return
// pressed meanwhile performs the first result among the new ones once they
// are in, never a held hit of the older words.
TEST_F(CommandHitsReaderTest, TheBarShowsHeldHitsAndAReturnWaitsForTheNewOnes)
{
    const QString hose = putTask(*model, work, QStringLiteral("Hose reel"));
    app::CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    const auto items = [&] {
        QStringList titles;
        for (const CommandSearch::Result& result : bar->shown()) {
            if (const CommandSearch::Hit* hit = result.asItem()) {
                titles << hit->title;
            }
        }
        return titles;
    };
    type(*bar, QStringLiteral("garden"));
    const QStringList gardens = items();
    EXPECT_EQ(gardens.size(), 5);
    {
        HeldApartRead held(model->store());
        bar->field()->clear();
        QTest::keyClicks(bar->field(), QStringLiteral("hose reel"));
        drainEvents();
        EXPECT_EQ(items(), gardens);
        QTest::keyClick(bar->field(), Qt::Key_Return);
        drainEvents();
        EXPECT_NE(openBar(), nullptr);
        EXPECT_EQ(items(), gardens);
    }
    settleHits();
    EXPECT_EQ(openBar(), nullptr);
    EXPECT_EQ(model->selection(), app::Selection::list(work));
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{hose});
}

} // namespace
} // namespace tf::testing
