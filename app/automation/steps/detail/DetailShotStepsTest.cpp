/*
 * Runs the picture, width, title ink and openDetail steps through step() on a live window, and
 * compares what lands on disk or in RunRecords with values read straight from the pane. The
 * fixture swaps the openDetailWindow hook for one that notes the ids it gets, so openings can be
 * checked without opening anything.
 */
#include "app/automation/RunRecords.h"
#include "app/automation/SnapshotMode.h"
#include "app/detail/card/DetailHeaderView.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Milk selected, so the detail pane shows it.
class DetailShotSteps : public ScriptStepsFixture {
protected:
    QTemporaryDir pictures;
    QString milk;
    QStringList opened;

    void SetUp() override
    {
        ScriptStepsFixture::SetUp();
        milk = rowID(0);
        openInDetail(milk);
        app::SnapshotMode::hooks().openDetailWindow = [this](const QString& id) { opened << id; };
    }
    void TearDown() override
    {
        // The hook outlives the fixture and its lambda holds `this`, so it is cleared here; a
        // later call would otherwise write into a destroyed `opened`.
        app::SnapshotMode::hooks().openDetailWindow = nullptr;
        ScriptStepsFixture::TearDown();
    }
    app::TaskDetailViewController& detail() const { return *window->detail(); }
};

TEST_F(DetailShotSteps, ThePaneAndItsHeaderArePicturedAtTwoPixelsAPoint)
{
    struct Case {
        const char* name;
        QWidget* view;
    };
    const Case cases[] = {{"detailShot", &detail()}, {"titleShot", detail().header()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pictures.filePath(QString::fromUtf8(c.name) + QStringLiteral(".png"));
        step(QString::fromUtf8(c.name), path);
        const QImage picture(path);
        ASSERT_FALSE(picture.isNull());
        // The view's size is in points and the picture's in pixels: a pane of 400 by 600 must give
        // 800 by 1200.
        EXPECT_EQ(picture.size(), c.view->size() * 2);
        EXPECT_TRUE(picture.hasAlphaChannel());

        // The "missing" folder is not created, so this path cannot be written. The step must
        // neither make the file nor end up among the unhandled steps.
        const QString nowhere = pictures.filePath(QStringLiteral("missing/") + QString::fromUtf8(c.name) + ".png");
        step(QString::fromUtf8(c.name), nowhere);
        step(QString::fromUtf8(c.name), QStringLiteral(""));
        EXPECT_FALSE(QFileInfo::exists(nowhere));
    }
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

TEST_F(DetailShotSteps, EachWidthsStepAppendsThePanesWidthFacts)
{
    step(QStringLiteral("widths"));
    // The window changes size between the two steps, so that the second record matches the facts
    // read afterwards only if the step measures afresh.
    window->window()->resize(window->window()->width() + 200, window->window()->height());
    drainEvents();
    step(QStringLiteral("widths"));
    const QList<QJsonObject>& widths = app::RunRecords::widths();
    ASSERT_EQ(widths.size(), 2);
    QJsonObject now;
    for (const auto& [key, value] : detail().widthFacts()) {
        now.insert(key, value);
    }
    EXPECT_EQ(widths.at(1), now);
    // QJsonObject::keys() returns sorted keys, so the expected list is alphabetical.
    EXPECT_EQ(now.keys(), (QStringList{"card", "document", "right", "visible"}));
    EXPECT_GT(now.value("card").toDouble(), 0);
    EXPECT_LE(now.value("right").toDouble(), now.value("card").toDouble());
}

TEST_F(DetailShotSteps, TitleInkFindsTheShownTitleInItsField)
{
    step(QStringLiteral("titleInk"));
    // The field's rectangle in the header's coordinates, as the facts give it. It is taken before
    // the title changes, because it is compared with the first record, and the long title makes
    // the header grow.
    const QRect title(detail().titleField()->mapTo(detail().header(), QPoint(0, 0)), detail().titleField()->size());
    const int header = detail().header()->height();
    model->engine().tasks().updateTask(milk, [](TaskRecord& t) {
        t.title = QStringLiteral("Milk, bread, eggs, tea, butter, cheese, apples and a bag of flour");
    });
    // The edit goes straight to the engine, so the model is told of it; the pane then catches up
    // while the events drain, before the second measure.
    model->noteStoreChange();
    drainEvents();
    step(QStringLiteral("titleInk"));

    const QList<QJsonObject>& ink = app::RunRecords::titleInk();
    ASSERT_EQ(ink.size(), 2);
    const QJsonArray field = ink.at(0).value("field").toArray();
    EXPECT_EQ(field, (QJsonArray{title.x(), title.y(), title.width(), title.height()}));
    EXPECT_GE(ink.at(0).value("left").toDouble(), title.x());
    EXPECT_EQ(ink.at(0).value("lines").toArray().size(), 1);
    EXPECT_EQ(ink.at(0).value("header").toDouble(), header);
    EXPECT_GT(ink.at(1).value("header").toDouble(), header) << "the header grows with the title";
    EXPECT_FALSE(ink.at(0).value("editing").toBool());
    EXPECT_GT(ink.at(1).value("lines").toArray().size(), 1) << "a long title wraps";
    EXPECT_EQ(ink.at(1).value("height").toDouble(), detail().titleHeight());
}

TEST_F(DetailShotSteps, OpenDetailOpensAShownToDoByItsExactTitle)
{
    struct Case {
        const char* argument;
        QStringList opened;
    };
    // The match is on case and on the whole title: "Milk" opens row 0, while "milk" opens nothing.
    const Case cases[] = {{"Milk", {rowID(0)}}, {"Eggs", {rowID(3)}}, {"milk", {}}, {"Nobody", {}}, {"", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Without this the "Eggs" case would still hold the id from "Milk" and compare two ids
        // with one.
        opened.clear();
        step(QStringLiteral("openDetail"), argument(c.argument));
        EXPECT_EQ(opened, c.opened);
    }
    app::SnapshotMode::hooks().openDetailWindow = nullptr;
    step(QStringLiteral("openDetail"), QStringLiteral("Milk"));
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty()) << "without a launch to open it, silent";
}

} // namespace
} // namespace tf::testing
