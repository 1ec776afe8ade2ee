// The built program driven by page steps against the stand-in server of the
// test and a loopback web page: what the report and the window dump say,
// and what the server then holds. Review pictures of a typed page go to
// gallery/automation in the build folder.
#include "core/pages/PageBodyCache.h"
#include "testing/app/Gallery.h"
#include "testing/app/SnapshotRunFixture.h"
#include "testing/media/PageServer.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Runs the built program once per test: `seed` prepares the server's data, `start` passes the
// script and output paths as environment variables, and `ended` must hold before any output is
// read. Results are then read from outside the process. The JSON report tells which steps ran, the
// dump tells what the window showed, and a separate sync client tells what the server stored. The
// two picture tests share `pictureTypedPage` and check the image written to the gallery.
class PageStepsRun : public SnapshotRun {
protected:
    // Serves the page the link drop points at. As a member it keeps its address valid for the
    // whole test, including the comparison with the stored link.
    PageServer web;

    // Takes the first to-do in the list whose title matches exactly. An empty id means none was
    // found, so callers check it before filtering records by it.
    QString milkID(st::SyncTestClient& client)
    {
        for (const JSONValue& task : st::childrenOf(client, groceries, "tasks", QStringLiteral("/tasks"))) {
            if (st::textAt(task, "title") == QStringLiteral("Milk")) {
                return st::textAt(task, "id");
            }
        }
        return {};
    }

    // The records of one kind the server holds for the to-do.
    std::vector<JSONValue> ofTask(st::SyncTestClient& client, const char* kind, const QString& taskID)
    {
        std::vector<JSONValue> out;
        // The kind names both the collection and its path: "item_links" is fetched from
        // "/item_links", for the whole list, then narrowed by `task_id`.
        const QString path = QLatin1Char('/') + QString::fromLatin1(kind);
        for (const JSONValue& record : st::childrenOf(client, groceries, kind, path)) {
            if (st::textAt(record, "task_id") == taskID) {
                out.push_back(record);
            }
        }
        return out;
    }

    static QString fileText(const QString& path)
    {
        // A file that can't be opened reads as empty text, so the `contains` checks on it fail
        // instead of the test crashing.
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    }

    QString notesFile()
    {
        const QString notes = path(QStringLiteral("notes.txt"));
        // The file is closed when this object goes out of scope, so its text is on disk before the
        // program is started.
        QFile out(notes);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("fence notes");
        return notes;
    }
    // The review picture of a page just typed, in the look `dark` asks for.
    void pictureTypedPage(bool dark)
    {
        seed(dark);
        const Gallery gallery(QStringLiteral("automation"));
        const QString shot =
            gallery.path(dark ? QStringLiteral("page-after-typing-dark") : QStringLiteral("page-after-typing-light"));
        // Gallery files outlive a run. Without this, a picture left by an earlier run could pass
        // the checks below.
        QFile::remove(shot);
        const QString facts = path(QStringLiteral("report.json"));
        // The slash typed on the fresh line opens the menu that `pageSlash` picks from, so the
        // ladder line becomes a subtask. Selecting from "two" to "white" then makes "two tins of
        // white" bold.
        auto program = start({{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_REPORT", facts}, {"TF_SNAPSHOT_SELECT", "Groceries"},
            {"TF_SNAPSHOT_TASK", "Milk"},
            {"TF_SNAPSHOT_ACTIONS",
                "pageType:Paint the fence before the rain\\nBuy two tins of white;pageReturn;pageType:/;"
                "pageSlash:Subtask;pageType:Borrow a ladder;pageSelectWords:two\u2026white;format:bold"}});
        ASSERT_TRUE(ended(*program));
        expectCleanEnd(*program);
        EXPECT_EQ(texts(report(facts).value("unhandled_steps")), QStringList());
        const QImage picture(shot);
        ASSERT_FALSE(picture.isNull());
        EXPECT_GT(picture.width(), 400);
    }
};

TEST_F(PageStepsRun, ScriptedPageEditsReachTheServerAndUndoTakesBackAWholeStep)
{
    seed(false);
    web.page(QStringLiteral("/guide"),
        "<html><head><title>Fence paint guide</title></head><body>How to paint a fence.</body></html>");
    const QString facts = path(QStringLiteral("report.json"));
    const QString dump = path(QStringLiteral("dump.txt"));
    // Order matters here. Sand the fence is typed second and moved above Buy paint; one is ticked
    // by tap and the other by menu. " Oops" is typed and undone for good, while " Kept" is undone
    // and redone. Both page names go in through a single `arg` call, so a percent sign in the file
    // path can't be taken for the second placeholder.
    const QString script = QStringLiteral(
        "pageType:Intro words here;pageReturn;pageType:/;pageSlash:Subtask;pageType:Buy paint;pageReturn;"
        "pageType:Sand the fence;pageLeave;pageMove:Sand the fence|Buy paint;pageSelectWords:words;format:bold;"
        "pageSelectWords:Intro;formatStyle:Heading;pageLineEnd:Intro words here;pagePaste: and pasted;"
        "pageTap:Buy paint;pageMenu:Sand the fence|Complete;pagePointer:line|Buy paint;pagePointer:box;"
        "pageSelect:Nobody;pageLineEnd:Intro words here and pasted;pageType:\\sOops;pageUndo;pageType:\\sKept;"
        "pageUndo;pageRedo;pageFocusEnd;"
        "dropOnDetail:file|%1;dropOnDetail:link|%2;dropItemOnDetail:Bread;pageLeave;wait:500")
        .arg(notesFile(), web.address(QStringLiteral("/guide")));
    auto program = start({{"TF_SNAPSHOT", path(QStringLiteral("run.png"))}, {"TF_SNAPSHOT_REPORT", facts},
        {"TF_SNAPSHOT_DUMP", dump}, {"TF_SNAPSHOT_SELECT", "Groceries"}, {"TF_SNAPSHOT_TASK", "Milk"},
        {"TF_SNAPSHOT_ACTIONS", script}});
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);

    const QJsonObject out = report(facts);
    ASSERT_FALSE(out.isEmpty());
    // The script holds two steps meant to fail: a pointer step lacking its title and a selection
    // of an unknown block. They are listed in script order.
    EXPECT_EQ(texts(out.value("unhandled_steps")),
        (QStringList{QStringLiteral("pagePointer:box"), QStringLiteral("pageSelect:Nobody (no such block)")}));
    EXPECT_EQ(texts(out.value("unsettled_steps")), QStringList());
    EXPECT_EQ(texts(out.value("pointers")), QStringList{QStringLiteral("arrow")});
    const QJsonArray widths = out.value("widths").toArray();
    ASSERT_EQ(widths.size(), 2) << "one per drop on the pane";
    EXPECT_GT(widths.at(0).toObject().value("card").toDouble(), 0);

    // The page's text as the dump shows it.
    const QString shown = fileText(dump);
    // One line proves several steps at once: the heading style, the paste, the redone word, the
    // new subtask order and both ticks.
    EXPECT_TRUE(shown.contains(QStringLiteral(
        "page \"heading:Intro words here and pasted Kept\" \"subtask:[x] Sand the fence\" \"subtask:[x] Buy paint\"")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Oops"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("view \"2 of 2 subtasks done\""))) << "on the to-do's row";
    EXPECT_TRUE(shown.contains(QStringLiteral("button [ ] \"Bread\""))) << "the linked to-do";

    // A client of its own sees what reached the server, not what the program merely holds locally.
    st::SyncTestClient erin(harness, email);
    const QString milk = milkID(erin);
    ASSERT_FALSE(milk.isEmpty());
    const std::vector<JSONValue> pages = ofTask(erin, "pages", milk);
    ASSERT_EQ(pages.size(), 1u);
    const QString plain = st::textAt(pages.front(), "plain_text");
    EXPECT_TRUE(plain.contains(QStringLiteral("Intro words here and pasted Kept"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("Oops"))) << plain.toStdString();
    const PageBodyCache::Blocks blocks =
        PageBodyCache::blocksOf(QByteArray::fromBase64(st::textAt(pages.front(), "body").toLatin1()));
    ASSERT_TRUE(blocks && !blocks->empty());
    const PageBlock& intro = blocks->front();
    EXPECT_EQ(intro.style, std::optional(PageBlock::Style::heading));
    ASSERT_EQ(intro.allMarks().size(), 1u);
    EXPECT_EQ(intro.allMarks().front().name, PageMark::Name::bold);
    // The mark's start is an offset into the block's text: "words" begins at 6 in "Intro words
    // here", after five letters and a space.
    EXPECT_EQ(intro.text->mid(int(intro.allMarks().front().start), 5), QStringLiteral("words"));

    // Keyed by title, so the order in which the server returns the subtasks doesn't matter.
    std::map<QString, bool> subtasks;
    for (const JSONValue& subtask : ofTask(erin, "subtasks", milk)) {
        subtasks[st::textAt(subtask, "title")] = st::at(subtask, "completed") == JSONValue(true);
    }
    EXPECT_EQ(subtasks, (std::map<QString, bool>{{"Buy paint", true}, {"Sand the fence", true}}));
    const std::vector<JSONValue> files = ofTask(erin, "files", milk);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(st::textAt(files.front(), "name"), QStringLiteral("notes.txt"));
    const std::vector<JSONValue> links = ofTask(erin, "links", milk);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(st::textAt(links.front(), "url"), web.address(QStringLiteral("/guide")));
    const std::vector<JSONValue> linked = ofTask(erin, "item_links", milk);
    ASSERT_EQ(linked.size(), 1u) << "the dropped to-do";
}

TEST_F(PageStepsRun, APageAfterTypingIsPicturedInTheLightLook)
{
    pictureTypedPage(false);
}

TEST_F(PageStepsRun, APageAfterTypingIsPicturedInTheDarkLook)
{
    pictureTypedPage(true);
}

} // namespace
} // namespace tf::testing
