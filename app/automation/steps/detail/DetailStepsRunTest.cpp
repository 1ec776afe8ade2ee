// The built program driven by scripts of detail pane steps against the
// stand-in server of the test: the title and the comments as the report,
// the dump and the server then hold them. Review pictures of the pane after
// a sent comment go to gallery/automation in the build folder.
#include "testing/app/Gallery.h"
#include "testing/app/SnapshotRunFixture.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Starts the program with the settings from run(), waits for its end, and then reads what it left
// behind: the report, the dump file, and the server's records through a separate client.
class DetailStepsRun : public SnapshotRun {
protected:
    QStringList serverTitles(st::SyncTestClient& client, const char* kind, const char* field)
    {
        QStringList out;
        // The kind serves twice, as the record type and as the path: "tasks" is asked for at
        // "/tasks".
        for (const JSONValue& record :
            st::childrenOf(client, groceries, kind, QLatin1Char('/') + QString::fromLatin1(kind))) {
            out << st::textAt(record, field);
        }
        // Sorted, so that the order of the server's answer does not matter; expected lists must be
        // in sorted order too.
        out.sort();
        return out;
    }

    // Bread of Groceries shown in the pane; the picture at `shot`.
    QMap<QString, QString> run(const QString& shot, const QString& facts, const QString& script) const
    {
        return {{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_REPORT", facts}, {"TF_SNAPSHOT_SELECT", "Groceries"},
            {"TF_SNAPSHOT_TASK", "Bread"}, {"TF_SNAPSHOT_DUMP", path(QStringLiteral("dump.txt"))},
            {"TF_SNAPSHOT_ACTIONS", script}};
    }

    QString dump() const
    {
        QFile in(path(QStringLiteral("dump.txt")));
        // A dump that cannot be opened reads as empty text, so a test looking for words in it
        // fails with an ordinary mismatch.
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    }
};

TEST_F(DetailStepsRun, TitleCommentsMenusAndALinkClickReachTheReportAndTheServer)
{
    seed(false);
    const QString facts = path(QStringLiteral("report.json"));
    // Without a keyring the sign-in notice comes up first; a click must not
    // land on it.
    const QString script = QStringLiteral(
        "answer:OK;sleep:600;keysTitle:Rye;typeTitle: bread;keyTitle:x;"
        "comment:https://example.org/recipe first;comment:second;"
        "menu:comment|second|Delete Comment;clickBubble;clickCommentLink;"
        "commentMenu:Copy Text;menu:comment|nobody;"
        "keysComment:draft one\\nline two;lineBreakTitle;escComment");
    auto program = start(run(path(QStringLiteral("run.png")), facts, script));
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);

    const QJsonObject out = report(facts);
    ASSERT_FALSE(out.isEmpty());
    // The menu step for "nobody" matches no comment by design, so it must be the one skipped step.
    EXPECT_EQ(texts(out.value("unhandled_steps")), QStringList{"menu:comment|nobody"});
    EXPECT_EQ(texts(out.value("unsettled_steps")), QStringList());
    EXPECT_EQ(texts(out.value("comment_links_clicked")), QStringList{"https://example.org/recipe"});
    EXPECT_EQ(texts(out.value("comment_menus")), (QStringList{"Copy Text", "Edit Comment…", "Delete Comment"}))
        << "one comment left";
    EXPECT_EQ(texts(out.value("menus").toObject().value("comment:second")),
        (QStringList{"Copy Text", "Edit Comment…", "Delete Comment"}));
    // One entry, because deleting is the only step in the script that asks for a confirmation.
    EXPECT_EQ(texts(out.value("confirmed")), QStringList{"Delete this comment?"});
    EXPECT_EQ(out.value("clipboard").toString(), QStringLiteral("https://example.org/recipe first"));
    EXPECT_TRUE(dump().contains(QStringLiteral("draft one"))) << "the unsent draft stays in the field";

    // A client of its own reads the account, so these checks show what reached the server and not
    // merely what the program displayed.
    st::SyncTestClient erin(harness, email);
    EXPECT_EQ(serverTitles(erin, "tasks", "title"), (QStringList{"Milk", "Rye bread"}));
    EXPECT_EQ(serverTitles(erin, "comments", "text"), QStringList{"https://example.org/recipe first"})
        << "the deleted one is gone and the draft was never sent";
}

TEST_F(DetailStepsRun, AnItemMenuOnThePageRunsItsItemAndTheServerHasIt)
{
    st::SyncTestClient erin(harness, email);
    const QString bread = st::newId();
    const QString flour = st::newId();
    // Parents go first: the list, then the task in it, then the subtask, whose record names the
    // ids of both.
    ASSERT_EQ(erin.createList(groceries, QStringLiteral("Groceries")).status, 200);
    ASSERT_EQ(erin.createTask(bread, groceries, QStringLiteral("Bread")).status, 200);
    ASSERT_EQ(erin.post(QStringLiteral("/subtasks"),
                  JSONValue::object({{"id", flour}, {"revision", 0}, {"task_id", bread}, {"list_id", groceries},
                      {"title", "Flour"}, {"completed", false}, {"position", "a0"}}))
                  .status,
        200);
    const QString facts = path(QStringLiteral("report.json"));
    auto program = start(run(path(QStringLiteral("run.png")), facts, QStringLiteral("menu:page|Flour|Complete")));
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);

    const QJsonObject out = report(facts);
    EXPECT_EQ(texts(out.value("unhandled_steps")), QStringList());
    EXPECT_TRUE(texts(out.value("menus").toObject().value("page:Flour")).contains(QStringLiteral("Complete")));
    const JSONValue::Array subtasks = st::childrenOf(erin, groceries, "subtasks", QStringLiteral("/subtasks"));
    ASSERT_EQ(subtasks.size(), 1U);
    // Read from the server, so the menu item must have changed the subtask and the change must
    // have been sent before the program ended.
    EXPECT_EQ(st::at(subtasks[0], "completed"), JSONValue(true));
}

TEST_F(DetailStepsRun, ThePaneAfterASentCommentInLightAndDark)
{
    // Light has to come first: its run seeds the account, and the dark run uses the same one,
    // adding only the appearance setting.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark) {
            st::SyncTestClient erin(harness, email);
            ASSERT_EQ(erin.post(QStringLiteral("/settings"),
                          tf::JSONValue::object({{"id", st::newId()}, {"revision", 0}, {"key", "appearance"},
                              {"value", "dark"}}))
                          .status,
                200);
        } else {
            seed(false);
        }
        const Gallery gallery(QStringLiteral("automation"));
        const QString shot = gallery.path(dark ? QStringLiteral("detail-after-comment-dark")
                                               : QStringLiteral("detail-after-comment-light"));
        // The gallery folder outlasts a test run, so an old picture could pass for a new one if
        // the program failed to write its own.
        QFile::remove(shot);
        const QString facts = path(QStringLiteral("report.json"));
        auto program = start(run(shot, facts,
            QStringLiteral("answer:OK;sleep:600;comment:Picked up the flour, see https://example.org/flour;"
                           "clickBubble")));
        ASSERT_TRUE(ended(*program));
        expectCleanEnd(*program);
        EXPECT_EQ(report(facts).value("palette_dark").toBool(), dark);
        const QImage picture(shot);
        ASSERT_FALSE(picture.isNull());
        // Samples one pixel 40 in from the right edge at half height: (1960, 600) in a picture of
        // 2000 by 1200. Lightness runs from 0 to 255, so a value under 128 counts as dark.
        EXPECT_EQ(picture.pixelColor(picture.width() - 40, picture.height() / 2).lightness() < 128, dark);
    }
    st::SyncTestClient erin(harness, email);
    // One comment from each run, as both wrote to the same account.
    EXPECT_EQ(serverTitles(erin, "comments", "text").size(), 2);
}

} // namespace
} // namespace tf::testing
