/*
 * Drives the page editor through its whole cycle: blocks are put in the store, an editor is opened
 * on them, its text is changed, and the result is compared as text, as line descriptions, as
 * stored blocks and as the list of calls a recording writer received. Both fixtures share one
 * model, writer, prompter, work counter and test clock, so a save starts when a test moves the
 * clock past the save delay. A page must be set before the editor is opened or refreshed, since
 * that is when it is read. Positions in the storage count UTF-16 units, while mark ranges count
 * Unicode scalars with the end left out.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/ClickThroughLabel.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextKeys.h"
#include "testing/app/PageEditorFixture.h"
#include "testing/pages/PageTestSupport.h"

#include "app/shell/ThemeColor.h"

#include <QInputMethodEvent>
#include <QSignalSpy>

#include <functional>
#include <random>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Style = PageBlock::Style;
namespace keys = app::PageTextKeys;

// A divider or a file tile takes up exactly one of these characters in the text, so each adds one
// to the offsets after it.
const QString obj = QString(QChar::ObjectReplacementCharacter);

// The id comes first here and last in PageBlock::textBlock. Tests compare whole blocks, so a block
// built with the same id, words, style and marks must equal the one the editor reads back.
PageBlock text(const QString& id, const QString& words, std::optional<Style> style = std::nullopt,
    std::vector<PageMark> marks = {})
{
    return PageBlock::textBlock(words, style, marks, id);
}

class PageEditing : public PageEditorFixture {};

// Each case makes a full circle: blocks to text, text to line descriptions, and text back to
// blocks. The last step must also give back the blocks that have no place in the text, or a save
// would drop them from the page.
TEST_F(PageEditing, RendersEveryBlockAndReadsTheSameBlocksBack)
{
    const QString milk = addSubtask(QStringLiteral("Buy milk"));
    const QString done = addSubtask(QStringLiteral("Call Bo"), true);
    FileRecord file;
    file.id = QStringLiteral("F-1");
    file.taskID = task;
    file.listID = list;
    file.name = QStringLiteral("plan.pdf");
    file.state = QStringLiteral("ready");
    model->store().write([&](sql::Handle& h) { RowCoding::insert(h, file); });
    struct Case {
        const char* name;
        std::vector<PageBlock> blocks;
        QString shown;
        std::vector<QString> lines;
    };
    // The emoji is one scalar but two UTF-16 units, and the accented letter is two scalars. A bold
    // mark of 0 to 1 therefore covers units 0 and 1, and an editor that mixed the two counts would
    // split the surrogate pair or lose the mark.
    const QString thumbs = QString::fromUtf8("👍 e\u0301 \r end");
    const Case cases[] = {
        {"empty page", {}, QString(), {}},
        {"an empty block after a line", {text("b1", "a"), text("b2", "")}, "a\n", {"text:a"}},
        {"two lines of one block", {text("b1", "one\ntwo")}, "one\ntwo", {"text:one", "text:two"}},
        {"a block ending in a line feed", {text("b1", "one\n", Style::bullet)}, "one\n", {"bullet:one"}},
        {"heading then plain", {text("b1", "Title", Style::heading), text("b2", "words")}, "Title\nwords",
            {"heading:Title", "text:words"}},
        {"emoji, combining mark, carriage return and a bold emoji",
            {text("b1", thumbs, std::nullopt, {PageMark(PageMark::Name::bold, 0, 1)})}, thumbs,
            {"text:" + thumbs}},
        {"divider between texts", {text("b1", "a"), PageBlock::divider("d1"), text("b2", "b")}, "a\n" + obj + "\nb",
            {"text:a", "divider", "text:b"}},
        {"subtasks open and done",
            {PageBlock::child(Kind::subtask, milk, "s1"), PageBlock::child(Kind::subtask, done, "s2")},
            "Buy milk\nCall Bo", {"subtask:[ ] Buy milk", "subtask:[x] Call Bo"}},
        {"a file and a note: the note is kept but not drawn",
            {text("b1", "see"), PageBlock::child(Kind::file, "F-1", "f1"), PageBlock::child(Kind::note, "n-9", "n1")},
            "see\n" + obj, {"text:see", "file:plan.pdf"}},
        {"missing and repeated children are kept but not drawn",
            {PageBlock::child(Kind::link, "L-gone", "l1"), PageBlock::child(Kind::subtask, milk, "s1"),
                PageBlock::child(Kind::subtask, milk, "s2")},
            "Buy milk", {"subtask:[ ] Buy milk"}},
    };
    // The text alone does not tell where blocks end: "a\n" comes from two blocks and "one\n" from
    // one. Comparing the blocks as well as the text catches a reading that confuses the two, and
    // the blank last line has no entry in the descriptions.
    for (const Case& c : cases) {
        setPage(c.blocks);
        app::PageEditor* editor = open();
        EXPECT_EQ(editor->storage().text(), c.shown) << c.name;
        EXPECT_EQ(editor->describeLines(editor->textView()), c.lines) << c.name;
        EXPECT_EQ(editor->blocksForSave().blocks, c.blocks) << c.name;

        // Taken before the edit, so that after typing, undoing and refreshing, attributes are
        // compared along with the characters.
        const kit::AttributedText before = editor->storage().attributedText();
        // The typed character starts the save delay and the undo brings back the saved text, so by
        // the time the delay ends there is no difference left to write. The redo entry has to
        // outlive both that delay and the refresh, which would fail if the refresh replaced the
        // text with an equal copy.
        type(*editor, 0, QStringLiteral("x"));
        editor->undoManager().undo();
        ASSERT_TRUE(editor->undoManager().canRedo()) << c.name;
        passSaveDelay();
        EXPECT_EQ(writer->calls, std::vector<QString>()) << c.name << ": back to the saved text writes nothing";
        editor->refresh();
        EXPECT_EQ(editor->storage().attributedText(), before) << c.name;
        EXPECT_TRUE(editor->undoManager().canRedo()) << c.name << ": a refresh that changes nothing keeps undo";
        delete editor;
    }
}

// Renewing a repeated id writes to the text while it is read: the lines
// after it must still read their own text and marks.
TEST_F(PageEditing, ARepeatedBlockIDIsRenewedAndTheLinesAfterItKeepTheirMarks)
{
    // Bold covers all of "three" and italic covers the last two letters of "two". Both marks sit
    // at or after the line whose id is renewed, so a read that lost its place would show up in
    // them.
    const PageMark bold(PageMark::Name::bold, 0, 5);
    const PageMark italic(PageMark::Name::italic, 1, 3);
    setPage({text("b1", "one"), PageBlock::divider("d1"), text("b2", "two", std::nullopt, {italic}),
        text("b3", "three", std::nullopt, {bold})});
    app::PageEditor* editor = open();
    const int two = int(editor->storage().text().indexOf(QStringLiteral("two")));
    // The text is "one", the divider, "two" and "three", which puts "two" at 6. A length of 4
    // takes in its line feed, so the whole line claims the id of the first block.
    editor->storage().setAttribute(keys::block, QStringLiteral("b1"), {two, 4});

    const std::vector<PageBlock> blocks = editor->blocksForSave().blocks;
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0], text("b1", "one"));
    EXPECT_EQ(blocks[1], PageBlock::divider("d1"));
    // The first line with the id keeps it and the later one gets a new id. The new value is not
    // known beforehand, so the expected block is built with whatever id came back.
    EXPECT_NE(blocks[2].id, QStringLiteral("b1"));
    EXPECT_EQ(blocks[2], text(blocks[2].id, "two", std::nullopt, {italic}));
    EXPECT_EQ(blocks[3], text("b3", "three", std::nullopt, {bold}));
    // The new id must be written into the text as well as returned. Otherwise each read would find
    // the repeat again and hand out another id, and the block would change its identity with every
    // save.
    EXPECT_EQ(editor->storage().attribute(keys::block, two).value_or(QVariant()).toString(), blocks[2].id)
        << "the line carries its new id";
    EXPECT_EQ(editor->blocksForSave().blocks, blocks) << "read again, the same blocks";
    delete editor;
}

// The text has three scalars in four units. Italic from 2 to 40 ends past the text and code from
// -1 begins before it, and both are dropped whole: cut to fit, italic would still show on unit 3
// and code on units 0 to 2. Bold from 0 to 1 fits and covers the emoji's two units.
TEST_F(PageEditing, MarksThatDoNotFitTheirTextAreNotDrawn)
{
    app::PageEditor* editor = open();
    const QString thumbs = QString::fromUtf8("👍ab");
    const app::PageEditor::Rendering r = editor->render({text("b1", thumbs, std::nullopt,
        {PageMark(PageMark::Name::italic, 2, 40), PageMark(PageMark::Name::bold, 0, 1),
            PageMark(PageMark::Name::code, -1, 2)})});
    EXPECT_EQ(r.text.text(), thumbs);
    for (int at = 0; at < thumbs.size(); ++at) {
        EXPECT_FALSE(r.text.attributesAt(at).contains(keys::italic)) << at;
        EXPECT_FALSE(r.text.attributesAt(at).contains(keys::code)) << at;
        EXPECT_EQ(r.text.attributesAt(at).contains(keys::bold), at < 2) << "the emoji's two units " << at;
    }
}

// What counts is whether anything has been written, not whether the page has blocks. Files, blank
// lines, spaces and tabs leave the page blank, while a word, a divider, a subtask or a bullet
// style takes the placeholder away.
TEST_F(PageEditing, ThePlaceholderShowsOnlyOnABlankPage)
{
    FileRecord file;
    file.id = QStringLiteral("F-1");
    file.taskID = task;
    file.listID = list;
    file.name = QStringLiteral("plan.pdf");
    model->store().write([&](sql::Handle& h) { RowCoding::insert(h, file); });
    const QString milk = addSubtask(QStringLiteral("Milk"));
    struct Case {
        const char* name;
        std::vector<PageBlock> blocks;
        bool shows;
    };
    const Case cases[] = {
        {"empty", {}, true},
        {"only a file and empty lines", {PageBlock::child(Kind::file, "F-1", "f1"), text("b1", "\n")}, true},
        {"only spaces and tabs", {PageBlock::child(Kind::file, "F-1", "f1"), text("b1", " \t\n")}, true},
        {"a written word", {text("b1", "word")}, false},
        {"a word after a file", {PageBlock::child(Kind::file, "F-1", "f1"), text("b1", "\nword\n")}, false},
        {"an empty bullet line", {text("b1", "x", Style::bullet), text("b2", "")}, false},
        {"a divider", {PageBlock::divider("d1")}, false},
        {"a subtask", {PageBlock::child(Kind::subtask, milk, "s1")}, false},
    };
    for (const Case& c : cases) {
        setPage(c.blocks);
        app::PageEditor* editor = open();
        // QWidget::isHidden reports the widget's own hidden state. isVisible would also be false
        // when a parent window is not on screen, and every case would then look hidden.
        EXPECT_EQ(!editor->placeholder()->isHidden(), c.shows) << c.name;
        delete editor;
    }
    app::PageEditor* editor = open();
    EXPECT_EQ(editor->placeholder()->text(), "Write something here");
    EXPECT_EQ(editor->textView()->accessibleName(), "Page");
    EXPECT_EQ(editor->endView()->accessibleName(), "Write after everything");
    EXPECT_EQ(editor->leftoversView()->accessibleName(), "Not on the page yet");
    EXPECT_TRUE(editor->leftoversView()->isReadOnly());
    EXPECT_GE(editor->heightForWidth(400), app::PageEditor::emptyHeight);
}

// The text is "Title\none\n", so 5 is the heading's line feed and 6 the first letter of the
// bullet. After the last line feed comes an empty line with no character to hold attributes, so
// its block and style are kept apart from the text and must still say b2 and bullet.
TEST_F(PageEditing, LinesCarryTheirBlockKeysAndTheTrailingLineItsBlock)
{
    setPage({text("b1", "Title", Style::heading), text("b2", "one\n", Style::bullet)});
    app::PageEditor* editor = open();
    const kit::TextStorage& s = editor->storage();
    EXPECT_EQ(s.attribute(keys::block, 0), QVariant("b1"));
    EXPECT_EQ(s.attribute(keys::style, 5), QVariant("heading")) << "the line feed carries its line's keys";
    EXPECT_EQ(s.attribute(keys::kind, 6), QVariant("text"));
    const auto trailing = app::PageEditorTesting::trailing(*editor);
    ASSERT_TRUE(trailing);
    EXPECT_EQ(trailing->block, "b2");
    EXPECT_EQ(trailing->style, Style::bullet);
    EXPECT_EQ(editor->trailingLine(), trailing);
}

TEST_F(PageEditing, RestyleGivesEachStyleItsLookAndMarksTheirFaces)
{
    const QString done = addSubtask(QStringLiteral("Call Bo"), true);
    setPage({text("b1", "Title", Style::heading), text("b2", "a quote", Style::quote),
        text("b3", "bold and code", std::nullopt,
            {PageMark(PageMark::Name::bold, 0, 4), PageMark(PageMark::Name::code, 9, 13)}),
        PageBlock::child(Kind::subtask, done, "s1"), text("b4", "see https://example.com now")});
    app::PageEditor* editor = open();
    const kit::TextStorage& s = editor->storage();
    const app::Palette& palette = editor->palette();
    struct Case {
        int at;
        int pixels;
        bool bold;
        QString color;
        bool strike;
        bool underline;
        bool code;
    };
    // Each offset is the one before plus the length of its line with the line feed: "Title" ends
    // at 6, "a quote" at 14, "bold and code" at 28 and "Call Bo" at 36. The address starts 4
    // further on, after "see ", at 40.
    const int quote = 6;
    const int marks = quote + 8;
    const int subtask = marks + 14;
    const int link = subtask + 8 + 4;
    const Case cases[] = {
        {0, 17, true, palette.colors.fgPrimary, false, false, false},
        {quote, 14, false, palette.colors.fgSecondary, false, false, false},
        {marks, 14, true, palette.colors.fgPrimary, false, false, false},
        {marks + 5, 14, false, palette.colors.fgPrimary, false, false, false},
        {marks + 9, 13, false, palette.colors.fgPrimary, false, false, true},
        {subtask, 14, false, palette.colors.fgSecondary, true, false, false},
        {link, 14, false, palette.colors.link, false, true, false},
    };
    // The three probes on the marked line read the bold word, the plain word at 5 and the code
    // word at 9. The plain one shows that a face stops where its mark ends and does not run on to
    // the next.
    for (const Case& c : cases) {
        const kit::TextDisplay d = s.display(c.at);
        EXPECT_EQ(d.font.pixelSize(), c.pixels) << c.at;
        EXPECT_EQ(d.font.weight() >= QFont::DemiBold, c.bold) << c.at;
        EXPECT_EQ(d.color, app::themeColor(c.color)) << c.at;
        EXPECT_EQ(d.strike, c.strike) << c.at;
        EXPECT_EQ(d.underline, c.underline) << c.at;
        EXPECT_FALSE(d.background.isValid()) << c.at << ": code fills are drawn behind the text, rounded";
    }
    EXPECT_FALSE(s.display(subtask + 7).strike) << "the subtask's line feed is not struck";
    EXPECT_EQ(s.display(link).link, QUrl("https://example.com"));
    EXPECT_EQ(s.paragraphStyle(subtask), (kit::ParagraphStyle{38, 38, 2, 2, 0, 12, 22}));
    EXPECT_EQ(s.paragraphStyle(0), (kit::ParagraphStyle{7, 7, 12, 4, 0, 2, 22}));

    // QTextDocument sends contentsChange for format changes as well as for text. A count of zero
    // therefore means restyle compares each look with the one in place before it writes, so a
    // needless pass does not disturb the document.
    QSignalSpy writes(s.document(), &QTextDocument::contentsChange);
    editor->restyle();
    EXPECT_EQ(writes.count(), 0) << "a second restyle writes nothing";
}

// A typed change restyles the lines it touched; the rest of the page has
// its looks already, so restyling all of it afterwards writes nothing.
TEST_F(PageEditing, TypingRestylesWhatItTouchedAsTheWholePassWould)
{
    setPage({text("b1", "Title", Style::heading), text("b2", "plain"), text("b3", "item", Style::bullet)});
    app::PageEditor* editor = open();
    // Position 11 is the end of "plain" and 5 the end of "Title". The later position is edited
    // first, so the earlier one still holds. The last insertion comes after the events are
    // drained, so it is handled as a change of its own, and its first letter must take the heading
    // size.
    type(*editor, 11, QStringLiteral(" see https://example.org"));
    type(*editor, 5, QStringLiteral("\nMore"));
    drainEvents();
    type(*editor, 0, QStringLiteral("A "));
    drainEvents();
    const kit::TextStorage& s = editor->storage();
    EXPECT_EQ(s.display(s.text().indexOf("https")).link, QUrl("https://example.org"));
    EXPECT_EQ(s.display(0).font.pixelSize(), 17);
    QSignalSpy writes(s.document(), &QTextDocument::contentsChange);
    editor->restyle();
    EXPECT_EQ(writes.count(), 0);
}

// A change from elsewhere rewrites only the lines that differ, and leaves
// the page as a whole new rendering would, looks included.
TEST_F(PageEditing, AChangeFromElsewhereRewritesOnlyTheLinesThatDiffer)
{
    setPage({text("b1", "Title", Style::heading), text("b2", "middle"), text("b3", "end", Style::quote)});
    app::PageEditor* editor = open();
    const kit::TextStorage& s = editor->storage();
    // Watching starts after the editor has opened, so the signals of the first rendering are left
    // out and those recorded belong to the refresh and, once cleared, to the restyle.
    QSignalSpy writes(s.document(), &QTextDocument::contentsChange);
    setPage({text("b1", "Title", Style::heading), text("b2", "the middle, longer", Style::bullet),
        text("b3", "end", Style::quote)});
    editor->refresh();
    EXPECT_EQ(s.text(), "Title\nthe middle, longer\nend");
    ASSERT_FALSE(writes.empty());
    // The first argument of contentsChange is the position of the change. "Title" and its line
    // feed fill 0 to 5, so a position of 6 or more proves that the unchanged heading was left
    // alone.
    for (const QList<QVariant>& write : writes)
        EXPECT_GE(write[0].toInt(), 6) << "the heading line is not written again " << write[1].toInt() << " " << write[2].toInt();
    EXPECT_EQ(s.attribute(keys::style, 6), QVariant("bullet"));
    EXPECT_EQ(s.paragraphStyle(6).headIndent, 29);
    writes.clear();
    editor->restyle();
    EXPECT_EQ(writes.count(), 0) << "looks as the whole pass gives them";
    // A new editor on the same stored page has no earlier text to patch, so equal signatures show
    // that patching some lines ends in the same state as rendering them all.
    app::PageEditor* fresh = open();
    EXPECT_EQ(app::PageEditorTesting::signature(*fresh, fresh->storage().attributedText()),
        app::PageEditorTesting::signature(*editor, s.attributedText()));
}

// A refresh that finds page, children and text as the last one left them
// renders nothing again; each of these changes must still come through.
TEST_F(PageEditing, ARefreshAfterAnIdleOneStillTakesEveryChange)
{
    struct Case {
        const char* name;
        // The change gets the ids as arguments because both subtasks are made anew for each case,
        // after the table has been built.
        std::function<void(app::PageEditor&, const QString& milk, const QString& bread)> change;
        QString shown;
        std::vector<QString> lines;
    };
    const auto page = [](const QString& milk, const QString& bread, std::vector<PageMark> marks = {}) {
        return std::vector<PageBlock>{text("b1", "Shop", std::nullopt, std::move(marks)),
            PageBlock::child(Kind::subtask, milk, "s1"), PageBlock::child(Kind::subtask, bread, "s2")};
    };
    const Case cases[] = {
        {"a mark added elsewhere",
            [&](app::PageEditor&, const QString& milk, const QString& bread) {
                setPage(page(milk, bread, {PageMark(PageMark::Name::bold, 0, 4)}));
            },
            "Shop\nMilk\nBread", {"text:Shop", "subtask:[ ] Milk", "subtask:[ ] Bread"}},
        {"a subtask done elsewhere",
            [&](app::PageEditor&, const QString& milk, const QString&) {
                model->engine().subtasks().setSubtask(milk, true);
            },
            "Shop\nMilk\nBread", {"text:Shop", "subtask:[x] Milk", "subtask:[ ] Bread"}},
        {"a child moved elsewhere",
            [&](app::PageEditor&, const QString& milk, const QString& bread) {
                setPage({text("b1", "Shop"), PageBlock::child(Kind::subtask, bread, "s2"),
                    PageBlock::child(Kind::subtask, milk, "s1")});
            },
            "Shop\nBread\nMilk", {"text:Shop", "subtask:[ ] Bread", "subtask:[ ] Milk"}},
        {"a page key changed on the text, no character typed",
            [&](app::PageEditor& editor, const QString&, const QString&) {
                editor.storage().setAttribute(keys::style, QStringLiteral("quote"), {0, 5});
            },
            "Shop\nMilk\nBread", {"text:Shop", "subtask:[ ] Milk", "subtask:[ ] Bread"}},
    };
    for (const Case& c : cases) {
        const QString milk = addSubtask(QStringLiteral("Milk"));
        const QString bread = addSubtask(QStringLiteral("Bread"));
        setPage(page(milk, bread));
        app::PageEditor* editor = open();
        // Two refreshes with no change between them bring the editor to the state where there is
        // nothing to render. The change that follows must be noticed from there, not from the
        // state just after opening.
        editor->refresh();
        editor->refresh();
        c.change(*editor, milk, bread);
        editor->refresh();
        EXPECT_EQ(editor->storage().text(), c.shown) << c.name;
        EXPECT_EQ(editor->describeLines(editor->textView()), c.lines) << c.name;
        const bool bold = std::string(c.name) == "a mark added elsewhere";
        // Position 1 lies inside "Shop", which the mark covers from 0 to 4. A missing key is read
        // as false, so the same line also checks that the other cases show no bold.
        EXPECT_EQ(editor->storage().attribute(app::PageLineText::markKey(PageMark::Name::bold), 1).value_or(false),
            QVariant(bold)) << c.name;
        EXPECT_FALSE(editor->storage().attribute(keys::style, 0).has_value()) << c.name;
        app::PageEditor* fresh = open();
        EXPECT_EQ(app::PageEditorTesting::signature(*fresh, fresh->storage().attributedText()),
            app::PageEditorTesting::signature(*editor, editor->storage().attributedText()))
            << c.name << ": as a new editor draws it";
        delete fresh;
        delete editor;
        model->engine().subtasks().deleteSubtask(milk);
        model->engine().subtasks().deleteSubtask(bread);
    }
}

// The writes of one save have a fixed order: new subtasks, changed titles, the page itself, then
// the nudge. Creating first means that the page's new block refers to a subtask that exists by the
// time the page is stored.
TEST_F(PageEditing, SaveCreatesThenRenamesThenEditsThenNudges)
{
    const QString milk = addSubtask(QStringLiteral("Buy milk"));
    const QString eggs = addSubtask(QStringLiteral("Eggs"));
    setPage({PageBlock::child(Kind::subtask, milk, "s1"), PageBlock::child(Kind::subtask, eggs, "s2"),
        text("b1", "notes")});
    app::PageEditor* editor = open();
    kit::TextStorage& s = editor->storage();
    // A new subtask line between the two, as the key handling makes it.
    const QString fresh = UUIDv7::generate(clock.now());
    // The line brings its own block id and the subtask's id, made here before any record exists.
    // The save has to create the subtask under that same id, since the stored block is later
    // expected to refer to it.
    kit::AttributedText line(QStringLiteral("Bread\n"),
        {{keys::block, "s9"}, {keys::kind, "subtask"}, {keys::ref, fresh}});
    // "Buy milk" and its line feed take up 0 to 8, so 9 is the start of the "Eggs" line. The
    // subtask drawn before the new line becomes the anchor the writer is given, which puts the new
    // one between the two.
    s.replace({9, 0}, line);
    type(*editor, 2, QStringLiteral("X"));
    type(*editor, s.length(), QStringLiteral("!"));
    EXPECT_TRUE(app::PageEditorTesting::dirty(*editor));
    EXPECT_GT(work.pending(), 0);
    passSaveDelay();
    EXPECT_EQ(writer->calls, (std::vector<QString>{"add Bread after " + milk, "rename BuXy milk", "edit engine", "nudge"}));
    EXPECT_EQ(app::PageEditorTesting::saving(*editor), 0);
    EXPECT_EQ(work.pending(), 0);
    EXPECT_EQ(editor->describeLines(editor->textView()),
        (std::vector<QString>{"subtask:[ ] BuXy milk", "subtask:[ ] Bread", "subtask:[ ] Eggs", "text:notes!"}));
    const std::vector<PageBlock> stored = storedBlocks();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[1], PageBlock::child(Kind::subtask, fresh, "s9"));
    EXPECT_EQ(stored[3], text("b1", "notes!"));
    // The base is the page that later edits are compared with. It must move on to the stored
    // blocks after a save, or the next save would find the same changes again.
    EXPECT_EQ(editor->base()->blocks(), stored);
}

// The note has no character in the text, so its place has to be worked out from its neighbours
// when the page is saved. Both neighbours are edited here, and the note must still come out
// between them with its own id.
TEST_F(PageEditing, BlocksNeverDrawnStayThroughASave)
{
    setPage({text("b1", "one"), PageBlock::child(Kind::note, "n-1", "n1"), text("b2", "two")});
    app::PageEditor* editor = open();
    EXPECT_FALSE(app::PageEditorTesting::drawnIDs(*editor).contains("n1"));
    // "two" starts at 4. The replacement takes over the attributes found there, because text
    // without the block keys would no longer belong to b2. This edit comes before the one at 0,
    // which would shift the offset to 5.
    editor->storage().replace({4, 3}, kit::AttributedText(QStringLiteral("2"), editor->storage().attributes(4)));
    type(*editor, 0, QStringLiteral("1"));
    passSaveDelay();
    EXPECT_EQ(writer->calls, (std::vector<QString>{"edit engine", "nudge"}));
    EXPECT_EQ(storedBlocks(), (std::vector<PageBlock>{text("b1", "1one"), PageBlock::child(Kind::note, "n-1", "n1"),
                                  text("b2", "2")}));
}

// A refused save keeps what was typed and stays dirty, so that the next
// change or leaving the page writes it again; one alert.
TEST_F(PageEditing, ARefusedSaveKeepsTheTypedTextAndTriesAgainWithTheNextChange)
{
    struct Case {
        QString refuse;
        std::vector<QString> calls;
    };
    // A refused creation stops the save before the page is written, while a refused page edit
    // comes after the subtask has been created. The nudge is sent in both cases, as the last call.
    const Case cases[] = {
        {"add", {"add Bread bottom", "nudge"}},
        {"edit", {"add Bread bottom", "edit engine", "nudge"}},
    };
    for (const Case& c : cases) {
        setPage({text("b1", "notes")});
        app::PageEditor* editor = open();
        writer->calls.clear();
        writer->refuse = c.refuse;
        const std::size_t alerts = prompter.asked().size();
        kit::AttributedText line(QStringLiteral("\nBread"), {{keys::block, "s9"}, {keys::kind, "subtask"},
                                                            {keys::ref, UUIDv7::generate(clock.now())}});
        editor->storage().replace({5, 0}, line);
        // The answer is queued before the delay runs out, because the alert is raised while the
        // save is being carried out.
        prompter.answer(QStringLiteral("OK"));
        passSaveDelay();
        EXPECT_EQ(writer->calls, c.calls) << c.refuse.toStdString();
        EXPECT_EQ(prompter.asked().size(), alerts + 1) << c.refuse.toStdString();
        EXPECT_TRUE(app::PageEditorTesting::dirty(*editor)) << c.refuse.toStdString();
        EXPECT_EQ(editor->storage().text(), "notes\nBread") << c.refuse.toStdString();
        // Nothing is left waiting after the refusal, so there is no timed retry that could raise
        // the alert again and again. The base also stays at the old page, which keeps the unsaved
        // line visible as a difference for the next save.
        EXPECT_EQ(work.pending(), 0) << c.refuse.toStdString();
        EXPECT_EQ(editor->base()->blocks(), (std::vector<PageBlock>{text("b1", "notes")})) << c.refuse.toStdString();

        writer->calls.clear();
        writer->refuse.clear();
        // An ordinary edit is enough to start the second attempt, which writes both the new
        // character and the text left from the refused save. One page edit carries them together.
        type(*editor, 5, QStringLiteral("!"));
        passSaveDelay();
        EXPECT_EQ(writer->calls.back(), "nudge") << c.refuse.toStdString();
        EXPECT_EQ(std::count(writer->calls.begin(), writer->calls.end(), QStringLiteral("edit engine")), 1);
        EXPECT_FALSE(app::PageEditorTesting::dirty(*editor));
        EXPECT_EQ(editor->describeLines(editor->textView()),
            (std::vector<QString>{"text:notes!", "subtask:[ ] Bread"})) << c.refuse.toStdString();
        delete editor;
    }
}

// The save delay is 350 ms and the keys are 100 ms apart, so each key pushes the save back. At the
// fifth key, at 400 ms, the wait from 0 has ended and those from 100, 200, 300 and 400 remain,
// hence the limit of 4. The last key falls at 900 ms, so at 1249 nothing is written yet and at
// 1250 the single save starts.
TEST_F(PageEditing, ABurstOfTypingGivesOneSaveAfterTheLastKeyCountedThroughout)
{
    setPage({text("b1", "notes")});
    app::PageEditor* editor = open();
    for (int i = 0; i < 10; ++i) {
        type(*editor, 5 + i, QStringLiteral("a"));
        // Each wait counts until its time is up, a cancelled one too.
        EXPECT_EQ(work.pending(), std::min(i + 1, 4)) << i;
        clock.advance(std::chrono::milliseconds(100));
        drainEvents();
        EXPECT_TRUE(writer->calls.empty()) << i;
    }
    clock.advance(std::chrono::milliseconds(249));
    drainEvents();
    EXPECT_TRUE(writer->calls.empty());
    EXPECT_EQ(work.pending(), 1) << "only the last wait is left";
    clock.advance(std::chrono::milliseconds(1));
    drainEvents();
    EXPECT_EQ(writer->calls, (std::vector<QString>{"edit engine", "nudge"}));
    EXPECT_EQ(work.pending(), 0);
    EXPECT_EQ(storedBlocks(), (std::vector<PageBlock>{text("b1", "notesaaaaaaaaaa")}));
}

TEST_F(PageEditing, TypingWhileASaveRunsSavesAgainOnlyAfterItAndNoRefreshTakesTheText)
{
    setPage({text("b1", "notes")});
    app::PageEditor* editor = open();
    // While held, a save that has begun does not finish, which leaves time to type and refresh in
    // the middle of it.
    writer->hold = true;
    type(*editor, 5, QStringLiteral("1"));
    passSaveDelay();
    EXPECT_EQ(app::PageEditorTesting::saving(*editor), 1);
    type(*editor, 6, QStringLiteral("2"));
    // The store does not have the second character yet. A refresh that took the stored page at
    // this moment would wipe it out.
    editor->refresh();
    EXPECT_EQ(editor->storage().text(), "notes12");
    passSaveDelay();
    EXPECT_EQ(writer->calls, (std::vector<QString>{"edit engine"})) << "the second waits for the first";
    writer->hold = false;
    ASSERT_TRUE(runUntil([&] { return app::PageEditorTesting::saving(*editor) == 0; }));
    passSaveDelay();
    // Each save runs through to its nudge before the next one begins, so the two pairs do not mix.
    // The second is built from the text as it is by then and holds both characters.
    EXPECT_EQ(writer->calls, (std::vector<QString>{"edit engine", "nudge", "edit engine", "nudge"}));
    EXPECT_EQ(storedBlocks(), (std::vector<PageBlock>{text("b1", "notes12")}));
    EXPECT_EQ(work.pending(), 0);
}

// Two changes are open when the page is left: one in a save that is still running, the other
// waiting for its delay. Leaving has to write the second without a further key and may delete the
// editor after that, so the stored text ends in "12".
TEST_F(PageEditing, LeavingSavesTheTypedTextAndThenDeletesTheEditor)
{
    setPage({text("b1", "notes")});
    // QPointer turns null when the object is deleted, so the test can watch the editor go without
    // touching freed memory.
    QPointer<app::PageEditor> editor = open();
    writer->hold = true;
    type(*editor, 5, QStringLiteral("1"));
    passSaveDelay();
    type(*editor, 6, QStringLiteral("2"));
    editor->leave();
    EXPECT_FALSE(editor.isNull()) << "kept while the save runs";
    writer->hold = false;
    ASSERT_TRUE(runUntil([&] { return editor.isNull(); }));
    EXPECT_EQ(storedBlocks(), (std::vector<PageBlock>{text("b1", "notes12")}));
    passSaveDelay();
    EXPECT_EQ(work.pending(), 0) << "the cancelled wait ends in its time";
}

// Deleting the editor outright, unlike leaving it, gives it no chance to wait. The running save
// must carry on to its nudge without the editor, and the work counter stays above zero until it
// has, so the end can be awaited without asking the deleted object.
TEST_F(PageEditing, AWindowClosedDuringASaveLetsTheWritesFinish)
{
    setPage({text("b1", "notes")});
    app::PageEditor* editor = open();
    writer->hold = true;
    type(*editor, 5, QStringLiteral("!"));
    passSaveDelay();
    ASSERT_EQ(writer->calls, (std::vector<QString>{"edit engine"}));
    delete editor;
    writer->hold = false;
    ASSERT_TRUE(runUntil([&] { return work.pending() == 0; }));
    EXPECT_EQ(writer->calls, (std::vector<QString>{"edit engine", "nudge"}));
    EXPECT_EQ(storedBlocks(), (std::vector<PageBlock>{text("b1", "notes!")}));
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(PageEditing, ARefreshWaitsForAComposingInputMethodAndForAFreshSubtaskLine)
{
    setPage({text("b1", "notes")});
    app::PageEditor* editor = open();
    app::PageTextView* view = editor->textView();
    view->setFocus();
    view->setSelectedRange({5, 0});
    QInputMethodEvent composing(QStringLiteral("n"), {});
    QCoreApplication::sendEvent(view, &composing);
    // Composed text is shown by the view but is not in the storage until it is committed.
    // Rewriting lines at this point would break the composition, so the refresh is put off and
    // remembered.
    ASSERT_TRUE(view->isComposing());
    EXPECT_EQ(editor->storage().text(), "notes") << "a preedit never reaches the storage";
    setPage({text("b1", "notes"), text("b2", "from elsewhere")});
    editor->refresh();
    EXPECT_TRUE(app::PageEditorTesting::refreshWaits(*editor));
    EXPECT_EQ(editor->storage().text(), "notes");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("ñ"));
    QCoreApplication::sendEvent(view, &commit);
    // The commit ends the composition and with it the wait. The line from elsewhere is still
    // absent, because the committed letter is unsaved text; the save then brings both together on
    // the page.
    EXPECT_FALSE(app::PageEditorTesting::refreshWaits(*editor));
    EXPECT_EQ(editor->storage().text(), QString::fromUtf8("notesñ"));
    passSaveDelay();
    EXPECT_EQ(editor->describeLines(view), (std::vector<QString>{QString::fromUtf8("text:notesñ"), "text:from elsewhere"}));

    kit::AttributedText line(QStringLiteral("\n  "), {{keys::block, "s9"}, {keys::kind, "subtask"},
                                                      {keys::ref, UUIDv7::generate(clock.now())}});
    editor->storage().replace({0, 0}, kit::AttributedText());
    // The line is marked as a subtask but its title is just two spaces. The stored page is then
    // replaced completely, and the refresh must still leave this started line at the end of the
    // text.
    editor->storage().replace({editor->storage().length(), 0}, line);
    passSaveDelay();
    setPage({text("b9", "replaced")});
    editor->refresh();
    EXPECT_TRUE(editor->storage().text().endsWith("\n  ")) << "the blank subtask line the person started stays";
}

} // namespace
} // namespace tf::testing

namespace tf::testing {
namespace {

// Pages of every block kind, with emoji, combining marks, carriage returns
// and marks, shown, edited, saved and opened again keep their blocks and
// their text to the byte.
class PageRoundTrips : public PageEditorFixture {
protected:
    // The generator is passed by reference, so each page continues the sequence and differs from
    // the one before. Ids are numbered by position, which keeps them distinct within a page.
    std::vector<PageBlock> randomPage(std::mt19937& random, const std::vector<QString>& subtasks,
        const QString& file, const QString& link)
    {
        // The pieces are chosen to be easily damaged. The accented letter appears both as one
        // scalar and as a letter with a combining mark, so normalising would show, and a lone
        // carriage return may land right before a line feed.
        const QString pieces[] = {"a", "bc", " ", QString::fromUtf8("👍"), QString::fromUtf8("e\u0301"), "\r", "\r\n",
            "\n", QString::fromUtf8("\u00e9"), "#"};
        std::vector<PageBlock> blocks;
        const int count = std::uniform_int_distribution<int>(1, 7)(random);
        // Each subtask is used at most once per page, while the file and the link may come up
        // again, which also brings repeated children that stay in the blocks without being drawn.
        std::size_t nextSubtask = 0;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("blk-%1").arg(i);
            switch (std::uniform_int_distribution<int>(0, 9)(random)) {
            case 0:
                blocks.push_back(PageBlock::divider(id));
                continue;
            case 1:
                if (nextSubtask < subtasks.size()) {
                    blocks.push_back(PageBlock::child(Kind::subtask, subtasks[nextSubtask++], id));
                    continue;
                }
                // With no subtask left, this leaves the switch and a text block is made instead,
                // so the page still gets its full count of blocks.
                break;
            case 2:
                blocks.push_back(PageBlock::child(Kind::file, file, id));
                continue;
            case 3:
                blocks.push_back(PageBlock::child(Kind::link, link, id));
                continue;
            default:
                break;
            }
            QString words;
            for (int n = std::uniform_int_distribution<int>(1, 6)(random); n > 0; --n)
                words += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
            // Marks count scalars, so the length is taken after conversion to UCS-4. For the emoji
            // followed by "a", QString::size gives 3 but there are 2 scalars, and a mark ending at
            // 3 would not fit and would not be drawn.
            const std::int64_t scalars = std::int64_t(words.toUcs4().size());
            std::vector<PageMark> marks;
            // A line feed ends a line and carries no mark: marks stay within lines.
            if (scalars > 1 && !words.contains(u'\n') && std::uniform_int_distribution<int>(0, 1)(random) == 1) {
                // The start is at most one before the end of the text and the end is at least one
                // after the start, so no mark is empty or too long. With 3 scalars, a start of 2
                // leaves 3 as the one possible end.
                const auto start = std::uniform_int_distribution<std::int64_t>(0, scalars - 1)(random);
                const auto end = std::uniform_int_distribution<std::int64_t>(start + 1, scalars)(random);
                marks.emplace_back(PageMark::allNames()[std::size_t(i) % 4], start, end);
            }
            std::optional<Style> style;
            // Of the six equally likely picks, 0 to 4 choose a style and 5 leaves the block
            // without one.
            if (const int pick = std::uniform_int_distribution<int>(0, 5)(random); pick < 5)
                style = PageBlock::allStyles()[std::size_t(pick)];
            blocks.push_back(text(id, words, style, marks));
        }
        return blocks;
    }
};

TEST_F(PageRoundTrips, RandomPagesKeepBlocksAndTextThroughEditsSavesAndReopening)
{
    const std::vector<QString> subtasks{addSubtask(QStringLiteral("One")), addSubtask(QStringLiteral("Two"), true)};
    FileRecord file;
    file.id = QStringLiteral("F-9");
    file.taskID = task;
    file.listID = list;
    file.name = QStringLiteral("scan.png");
    LinkRecord link;
    link.id = QStringLiteral("L-9");
    link.taskID = task;
    link.listID = list;
    link.url = QStringLiteral("https://example.com/page");
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, file);
        RowCoding::insert(h, link);
    });
    // The fixed seed makes a failing round come up again on the next run with the same standard
    // library, and the round number in each message says which page it was.
    std::mt19937 random(119);
    for (int round = 0; round < 25; ++round) {
        setPage(randomPage(random, subtasks, file.id, link.id));
        // The comparison uses the page as read back from the store, so a failure here points at
        // the editor and not at how the page was stored.
        const std::vector<PageBlock> before = storedBlocks();
        app::PageEditor* editor = open();
        ASSERT_EQ(editor->blocksForSave().blocks, before) << round;

        // A word typed at the start of one text line.
        std::vector<int> starts;
        for (const app::PageEditor::Paragraph& line : editor->paragraphs()) {
            // The info is tested before it is read, as a line may have none. Dividers, children
            // and subtasks are left out, so the typed word goes into a text block and not into a
            // title.
            if (line.info && line.info->kind == Kind::text)
                starts.push_back(line.range.location);
        }
        // The round number picks the line, so the edit moves around the page from round to round.
        // A page without text lines is not edited and must come through the same checks unchanged.
        if (!starts.empty())
            type(*editor, starts[std::size_t(round) % starts.size()], QString::fromUtf8("ż👍"));
        const QString typed = editor->storage().text();
        passSaveDelay();
        EXPECT_FALSE(editor->hasUnsavedText()) << round;
        // The refresh after a save may renew attributes but must not alter a character, or the
        // cursor and the text would shift under the person typing.
        EXPECT_EQ(editor->storage().text(), typed) << round << ": the save's refresh shows the same text";
        const std::vector<PageBlock> saved = storedBlocks();
        delete editor;

        app::PageEditor* again = open();
        EXPECT_EQ(again->storage().text(), typed) << round;
        EXPECT_EQ(again->blocksForSave().blocks, saved) << round;
        delete again;
    }
}

// The cook emoji is several scalars joined into one visible sign, and a carriage return comes
// before the line feed. Both must pass through the stored form and back unchanged, as must the
// last block's closing line feed.
TEST_F(PageRoundTrips, APageComesBackTheSameAfterARestart)
{
    setPage({text("b1", QString::fromUtf8("Crème brûlée 👩‍🍳\r\nline"), Style::quote,
                 {PageMark(PageMark::Name::underline, 1, 4)}),
        PageBlock::divider("d1"), text("b2", "end\n")});
    app::PageEditor* editor = open();
    type(*editor, 0, QStringLiteral(">"));
    passSaveDelay();
    // Copied before the editor is deleted, because the storage belongs to it.
    const kit::AttributedText shown = editor->storage().attributedText();
    const std::vector<PageBlock> saved = storedBlocks();
    delete editor;
    // The shutdown is awaited before a new model is opened, so what is read afterwards comes from
    // what was stored and not from memory. The writer was built on the old model and has to be
    // made again before an editor is opened.
    blockOn(model->shutdown());
    model = primary();
    writer = std::make_shared<RecordingWriter>(*model);
    app::PageEditor* reopened = open();
    EXPECT_EQ(storedBlocks(), saved);
    EXPECT_EQ(app::PageEditorTesting::signature(*reopened, reopened->storage().attributedText()),
        app::PageEditorTesting::signature(*reopened, shown));
    EXPECT_EQ(reopened->blocksForSave().blocks, saved);
}

TEST_F(PageRoundTrips, TheDumpNamesTiledChildrenAndLinesHaveTheirPlace)
{
    FileRecord file;
    file.id = QStringLiteral("F-1");
    file.taskID = task;
    file.listID = list;
    file.name = QStringLiteral("plan.pdf");
    file.state = QStringLiteral("uploading");
    LinkRecord mail;
    mail.id = QStringLiteral("L-1");
    mail.taskID = task;
    mail.listID = list;
    mail.url = QStringLiteral("mailto:bo@example.com");
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, file);
        RowCoding::insert(h, mail);
    });
    setPage({text("b1", "one"), text("b2", "two\nthree"), PageBlock::child(Kind::link, "L-1", "l1")});
    // A link to a mail address is drawn as a line of text with the address alone, without its
    // scheme, and is therefore missing from the list of tiled children, which holds the file.
    app::PageEditor* editor = open();
    EXPECT_EQ(editor->describeChildren(), (std::map<QString, bool>{{"file:plan.pdf", false}}))
        << "a mail link is no tile";
    EXPECT_EQ(editor->describeLines(editor->textView()),
        (std::vector<QString>{"text:one", "text:two", "text:three", "link:bo@example.com"}));
    const std::vector<app::PageEditor::Paragraph> lines = editor->paragraphs();
    ASSERT_EQ(lines.size(), 4u);
    // A default QRectF has its bottom at 0, so the first line is checked against the top of the
    // editor and each later one against the line above it.
    QRectF previous;
    for (const app::PageEditor::Paragraph& line : lines) {
        const QRectF rect = editor->textRect(line);
        EXPECT_GT(rect.height(), 0);
        EXPECT_GE(rect.top(), previous.bottom()) << line.range.location;
        EXPECT_GE(rect.left(), app::PageTextView::insetX);
        // The row itself, not the room the paragraph leaves above it.
        const QRectF first = editor->textView()->characterRect(line.range.location).translated(
            editor->textView()->mapTo(editor, editor->textView()->viewport()->pos()));
        // The character's rectangle is given in the view's scrolling area, so it is moved by that
        // area's position and mapped to the editor, the coordinates textRect uses. Half a pixel is
        // allowed for rounding.
        EXPECT_NEAR(rect.top(), first.top(), 0.5) << line.range.location;
        previous = rect;
    }
    EXPECT_EQ(editor->textView()->dumpDescription(),
        "page \"text:one\" \"text:two\" \"text:three\" \"link:bo@example.com\"");
}

} // namespace
} // namespace tf::testing
