/*
 * Runs a page editor against the fixture's model and checks two things: that removing, undoing and
 * redoing an item's line deletes and recreates its record, and that the lines the editor keeps
 * between reads equal a full fresh read. Each test fills the page first, opens an editor that
 * follows the store, changes the page or its text, and deletes the editor at its end. After a
 * removal, undo or redo the events are drained before the store is looked at.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextKeys.h"
#include "app/page/PageTextView.h"
#include "core/media/FileCache.h"
#include "core/sync/LinkEdits.h"
#include "testing/app/PageEditorFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Editor = app::PageEditor;

// A subtask, link or file line that leaves the page deletes its record
// once; when undo brings the line back, the item is made again under a new
// id, and the line refers to it.
class PageTracking : public PageEditorFixture {
protected:
    QTemporaryDir cache;

    // The three record types cut down to what the tests compare, so that one test body serves
    // every kind.
    struct Child {
        QString id;
        QString shown; // what the record shows: title, address or name
    };

    // Reads the store, not the editor, so it shows what was really deleted or created. A kind
    // other than these three gives an empty list.
    std::vector<Child> childrenOf(Kind kind) const
    {
        std::vector<Child> out;
        if (kind == Kind::subtask)
            for (const SubtaskRecord& s : model->store().subtasks(task))
                out.push_back({s.id, s.title});
        if (kind == Kind::link)
            for (const LinkRecord& l : model->store().links(task))
                out.push_back({l.id, l.url});
        if (kind == Kind::file)
            for (const FileRecord& f : model->store().files(task))
                out.push_back({f.id, f.name});
        return out;
    }

    // Makes one item of the kind and returns its id. A link goes through the engine, while a
    // file's row is written straight into the store as ready, with its content put on disk under
    // the same id.
    QString addChild(Kind kind)
    {
        if (kind == Kind::subtask)
            return addSubtask(QStringLiteral("Milk"));
        const QString id = UUIDv7::generate(clock.now());
        if (kind == Kind::link) {
            model->engine().links().addLink(task, QStringLiteral("http://127.0.0.1:9/recipe"), {}, id);
            return id;
        }
        FileRecord file;
        file.id = id;
        file.taskID = task;
        file.listID = list;
        file.name = QStringLiteral("plan.pdf");
        file.contentType = QStringLiteral("application/pdf");
        file.state = QStringLiteral("ready");
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, file); });
        // The local copy that attaching it again reads.
        const QString folder = cache.filePath(QStringLiteral("files/") + id);
        QDir().mkpath(folder);
        QFile copy(folder + QStringLiteral("/plan.pdf"));
        // EXPECT, since ASSERT returns without a value and cannot stand in a function that returns
        // one. The bytes written below are flushed when copy is destroyed on return.
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("%PDF-1.4 plan");
        return id;
    }

    // As the detail pane does, the editor follows every store change.
    Editor* openFollowing()
    {
        Editor* editor = open();
        // The editor is the receiver, so deleting it ends the connection while the model lives on
        // for the next editor.
        QObject::connect(model.get(), &app::AppModel::storeDidChange, editor, &Editor::refresh);
        return editor;
    }

    // The ref of the page's line of that kind.
    static std::optional<QString> refOnPage(Editor& editor, Kind kind)
    {
        // Gives the first such line only, and nullopt both for no line and for a line without a
        // ref.
        for (const PageKeys::Line& line : editor.keyState(false).state.lines)
            if (line.kind == kind)
                return line.ref;
        return std::nullopt;
    }

    // The key model's lines, kept between keys, are those of a fresh read;
    // a line without its keys gets a new block each read.
    static void expectFreshKeyLines(Editor& editor, const std::string& step)
    {
        const PageKeys::Lines kept = editor.keyState(false).state.lines;
        const std::vector<Editor::Paragraph> lines = editor.paragraphs(nullptr, true);
        PageKeys::Lines fresh = app::PageEditorTesting::freshKeyLines(editor);
        ASSERT_EQ(kept.size(), fresh.size()) << step;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            // Such a line has neither info nor attachment, and its new block would differ on every
            // read, so the kept one is copied over and the rest is still compared. Index i must
            // mean the same line in all three lists.
            if (!lines[i].info && !lines[i].attachment)
                fresh[i].block = kept[i].block;
            EXPECT_EQ(kept[i], fresh[i]) << step << " line " << i << ": " << kept[i].text.toStdString() << " / "
                                         << fresh[i].text.toStdString();
        }
    }
};

TEST_F(PageTracking, ARemovedItemIsDeletedOnceAndUndoMakesItAgainUnderANewID)
{
    // The rounds share one store; each ends with its item gone and the page emptied, before the
    // next kind is added.
    for (const Kind kind : {Kind::subtask, Kind::link, Kind::file}) {
        const char* name = kind == Kind::subtask ? "subtask" : kind == Kind::link ? "link" : "file";
        const QString id = addChild(kind);
        const std::vector<Child> before = childrenOf(kind);
        ASSERT_EQ(before.size(), 1U) << name;
        setPage({PageBlock::textBlock("a", std::nullopt, {}, "b1"), PageBlock::child(kind, id, "c1"),
            PageBlock::textBlock("b", std::nullopt, {}, "b2")});
        Editor* editor = openFollowing();
        // Undoing a file's removal attaches it again from a local file, so the cache must point at
        // the folder addChild filled before undo runs.
        app::PageEditorTesting::setFileCache(*editor, FileCache::create(cache.path()));

        editor->removeBlock("c1");
        drainEvents();
        EXPECT_TRUE(childrenOf(kind).empty()) << name;
        EXPECT_FALSE(refOnPage(*editor, kind)) << name;

        editor->undoManager().undo();
        drainEvents();
        const std::vector<Child> back = childrenOf(kind);
        ASSERT_EQ(back.size(), 1U) << name;
        EXPECT_NE(back[0].id.toLower(), id.toLower()) << name;
        EXPECT_EQ(back[0].shown, before[0].shown) << name;
        // A missing ref becomes an empty string, which fails the comparison instead of reading an
        // empty optional.
        EXPECT_EQ(refOnPage(*editor, kind).value_or(QString()).toLower(), back[0].id.toLower()) << name;

        // The line now carries the new id, so redo must delete the second record, not look for the
        // first.
        editor->undoManager().redo();
        drainEvents();
        EXPECT_TRUE(childrenOf(kind).empty()) << name << ": the item made again leaves again";
        // The editor goes before the page is emptied, or it would follow that change too.
        delete editor;
        setPage({});
    }
}

TEST_F(PageTracking, ARemovedSubtaskComesBackAtItsPlace)
{
    const QString first = addSubtask(QStringLiteral("First"));
    const QString second = addSubtask(QStringLiteral("Second"));
    const QString third = addSubtask(QStringLiteral("Third"));
    setPage({PageBlock::child(Kind::subtask, first, "s1"), PageBlock::child(Kind::subtask, second, "s2"),
        PageBlock::child(Kind::subtask, third, "s3")});
    Editor* editor = openFollowing();
    // Taking the middle one tells its own place from the fallback: put back at the bottom, the
    // list would read First, Third, Second.
    editor->removeBlock("s2");
    drainEvents();
    editor->undoManager().undo();
    drainEvents();
    std::vector<QString> titles;
    for (const SubtaskRecord& s : model->store().subtasks(task))
        titles.push_back(s.title);
    EXPECT_EQ(titles, (std::vector<QString>{"First", "Second", "Third"}));
    // Earlier calls are dropped, so that what the writer records next comes from the delayed save.
    writer->calls.clear();
    passSaveDelay();
    for (const QString& call : writer->calls)
        EXPECT_FALSE(call.startsWith(QStringLiteral("add"))) << "the save does not make it a second time: " << call.toStdString();
    EXPECT_EQ(model->store().subtasks(task).size(), 3U);
    delete editor;
}

TEST_F(PageTracking, AnItemThatOnlyEverWasADraftSendsNothing)
{
    setPage({PageBlock::textBlock("a", std::nullopt, {}, "b1")});
    Editor* editor = openFollowing();
    // Gives the page a subtask line with a ref but no record in the store.
    editor->startSubtask();
    const std::optional<QString> ref = refOnPage(*editor, Kind::subtask);
    ASSERT_TRUE(ref);
    const QString block = editor->keyState(false).state.lines.back().block;
    editor->removeBlock(block);
    drainEvents();
    // The draft is kept in deleted_ for a later undo, although no record ever existed to delete.
    EXPECT_TRUE(app::PageEditorTesting::deleted(*editor).count(QStringLiteral("subtask:") + ref->toLower()) > 0);
    EXPECT_TRUE(childrenOf(Kind::subtask).empty());
    delete editor;
}

// The lines and the text the editor keeps between changes are what a fresh
// read gives, after typing, a structural key, its undo, a change of
// attributes alone and another editor's change.
TEST_F(PageTracking, KeptLinesAndTextMatchAFreshReadAfterEachChange)
{
    const QString milk = addSubtask(QStringLiteral("Milk"));
    setPage({PageBlock::textBlock("one", std::nullopt, {}, "b1"), PageBlock::child(Kind::subtask, milk, "s1"),
        PageBlock::textBlock("two", std::nullopt, {}, "b2")});
    Editor* editor = openFollowing();
    const auto expectFresh = [&](const char* step) {
        const std::vector<Editor::Paragraph> kept = editor->paragraphs();
        const std::vector<Editor::Paragraph> fresh = app::PageEditorTesting::freshLines(*editor);
        ASSERT_EQ(kept.size(), fresh.size()) << step;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].enclosing.location, fresh[i].enclosing.location) << step << " line " << i;
            EXPECT_EQ(kept[i].enclosing.length, fresh[i].enclosing.length) << step << " line " << i;
            EXPECT_EQ(kept[i].range.length, fresh[i].range.length) << step << " line " << i;
            EXPECT_EQ(kept[i].attachment, fresh[i].attachment) << step << " line " << i;
            EXPECT_EQ(kept[i].info, fresh[i].info) << step << " line " << i;
        }
        // The storage's own text is checked too, here against the document itself.
        EXPECT_EQ(editor->storage().text(), editor->storage().document()->toPlainText()) << step;
        expectFreshKeyLines(*editor, step);
    };
    expectFresh("opened");
    editor->textView()->setFocus(Qt::OtherFocusReason);
    type(*editor, 3, QStringLiteral(" more"));
    drainEvents();
    expectFresh("typed");
    // The first line reads "one more" now, so a caret at 4 splits it into "one " and "more".
    editor->textView()->setSelectedRange({4, 0});
    QTest::keyClick(editor->textView(), Qt::Key_Return);
    drainEvents();
    expectFresh("split by Return");
    editor->undoManager().undo();
    drainEvents();
    expectFresh("undone");
    // An attribute alone changes what a line is.
    editor->storage().setAttribute(app::PageTextKeys::style, PageBlock::rawValue(PageBlock::Style::quote), {0, 4});
    ASSERT_EQ(editor->paragraphs().front().info->style, PageBlock::Style::quote);
    expectFresh("made a quote");
    passSaveDelay();
    setPage({PageBlock::textBlock("zero", std::nullopt, {}, "b0"), PageBlock::textBlock("one", std::nullopt, {}, "b1"),
        PageBlock::child(Kind::subtask, milk, "s1"), PageBlock::textBlock("two", std::nullopt, {}, "b2")});
    drainEvents();
    // Makes sure the outside change has reached the editor; otherwise the comparison below could
    // pass on old lines.
    ASSERT_TRUE(editor->storage().text().startsWith(QStringLiteral("zero\n"))) << editor->storage().text().toStdString();
    expectFresh("changed elsewhere");
    delete editor;
}

// Several edits between two reads: the lines kept, and the key model's
// lines, are patched where the edits went, and match a fresh read wherever
// they went.
TEST_F(PageTracking, KeptLinesMatchAFreshReadAfterManyEditsBetweenReads)
{
    const QString milk = addSubtask(QStringLiteral("Milk"));
    setPage({PageBlock::textBlock("one", std::nullopt, {}, "b1"), PageBlock::child(Kind::subtask, milk, "s1"),
        PageBlock::textBlock("two\nthree", PageBlock::Style::bullet, {}, "b2"),
        PageBlock::textBlock("four", std::nullopt, {}, "b3")});
    Editor* editor = openFollowing();
    // The empty piece makes an edit a plain deletion, or no change at all when count is 0 too.
    const QString pieces[] = {"x", "\n", "ab\ncd", "", "\n\n"};
    // A fixed seed gives the same edits on every run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(7);
    for (int read = 0; read < 40; ++read) {
        for (int edit = std::uniform_int_distribution<int>(1, 3)(random); edit > 0; --edit) {
            // The length is read again for each edit, as the last one may have changed it.
            // location may equal length, which appends, and count stops at the text's end: with
            // length 10 and location 9 it is 0 or 1.
            const int length = editor->storage().length();
            const int location = std::uniform_int_distribution<int>(0, length)(random);
            const int count = std::uniform_int_distribution<int>(0, std::min(3, length - location))(random);
            const QString& piece = pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
            editor->storage().replace({location, count}, kit::AttributedText(piece));
        }
        expectFreshKeyLines(*editor, "read " + std::to_string(read));
        const std::vector<Editor::Paragraph> kept = editor->paragraphs();
        const std::vector<Editor::Paragraph> fresh = app::PageEditorTesting::freshLines(*editor);
        ASSERT_EQ(kept.size(), fresh.size()) << read;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            ASSERT_EQ(kept[i].enclosing, fresh[i].enclosing) << read << " line " << i;
            ASSERT_EQ(kept[i].range, fresh[i].range) << read << " line " << i;
            ASSERT_EQ(kept[i].attachment, fresh[i].attachment) << read << " line " << i;
            ASSERT_EQ(kept[i].info, fresh[i].info) << read << " line " << i;
        }
    }
    delete editor;
}

// One edit between two keys, at each edge of a kept line: its end, the
// start of the next, its line feed, inside it, marks alone; every line the
// key model keeps is what a fresh read gives.
TEST_F(PageTracking, KeyLinesKeptBetweenKeysMatchAFreshReadAtEachEdgeOfALine)
{
    const QString milk = addSubtask(QStringLiteral("Milk"));
    setPage({PageBlock::textBlock("one", std::nullopt, {}, "b1"), PageBlock::textBlock("two", std::nullopt, {}, "b2"),
        PageBlock::child(Kind::subtask, milk, "s1"), PageBlock::textBlock("three\nfour", PageBlock::Style::bullet, {}, "b3"),
        PageBlock::textBlock("five", std::nullopt, {}, "b4")});
    Editor* editor = openFollowing();
    const QString bold = app::PageLineText::markKey(PageMark::Name::bold);
    struct Case {
        const char* name;
        std::size_t line;
        // From the line's start; past its text is its line feed.
        int offset;
        // With marks set, the number of characters made bold instead.
        int removed;
        QString added;
        bool marks = false;
    };
    const Case cases[] = {
        {"typed at a line's end", 0, 3, 0, "x"},
        {"typed at a line's start", 1, 0, 0, "y"},
        {"a line's first letter replaced", 1, 0, 1, "Y"},
        {"a line's last letter replaced", 0, 3, 1, "X"},
        {"a line feed at a line's end", 1, 4, 0, "\n"},
        {"a line's own line feed taken", 0, 4, 1, ""},
        {"two lines typed inside one", 3, 2, 0, "ab\ncd"},
        {"a line's last letter taken", 4, 3, 1, ""},
        {"typed at the last line's end", 6, 4, 0, "z"},
        {"bold on a line's last letter", 0, 3, 1, "", true},
        {"bold on the next line's first letter", 1, 0, 1, "", true},
        {"bold over a line feed", 4, 2, 3, "", true},
    };
    for (const Case& c : cases) {
        // This read brings the kept lines up to date, so exactly one edit lies between it and the
        // read after.
        expectFreshKeyLines(*editor, std::string("before ") + c.name);
        const std::vector<Editor::Paragraph> lines = editor->paragraphs(nullptr, true);
        ASSERT_LT(c.line, lines.size()) << c.name;
        const kit::TextRange range{lines[c.line].range.location + c.offset, c.removed};
        if (c.marks)
            editor->storage().setAttribute(bold, true, range);
        else
            editor->storage().replace(range, kit::AttributedText(c.added));
        expectFreshKeyLines(*editor, c.name);
    }
    delete editor;
}

} // namespace
} // namespace tf::testing
