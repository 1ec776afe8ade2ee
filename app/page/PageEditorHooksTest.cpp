/*
 * Checks how the editor answers when an item is named by the title it reads as, not by its block
 * id. Each test opens the same page through openHooksPage(), calls the editor, and compares the
 * lines, caret, menu, selection or hit it reports with values worked out from block ids. Repeated
 * titles make the order of lookup visible. The cases of a table share one editor, so a loop resets
 * what the case before it may have changed.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "testing/app/MenuReading.h"
#include "testing/app/PagePointerFixture.h"

#include <QAction>
#include <QMenu>

#include <functional>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Editor = app::PageEditor;

// A page on which titles repeat: a plain line and two subtasks read "Call
// Sam", a plain line reads as the last subtask, a line holds only spaces,
// a card has no look yet, and three subtasks wait among the leftovers, one
// of them titled as an item of the page.
class PageHooks : public PagePointerFixture {
protected:
    // These members are set up in declaration order when the fixture is built. Of the four, first
    // and second are put on the page below; bread and third stay off it and so turn up among the
    // leftovers.
    QString first = addSubtask(QStringLiteral("Call Sam"));
    QString second = addSubtask(QStringLiteral("Call Sam"));
    QString bread = addSubtask(QStringLiteral("Buy bread"));
    QString third = addSubtask(QStringLiteral("Call Sam"));
    LinkRecord other = link(QStringLiteral("L-2"), QStringLiteral("https://example.org/notes"));

    // Ten blocks come from the list and an eleventh, b-bare, is inserted above them, so b-intro is
    // the second line. The tests count on this order when they expect a first match.
    Editor* openHooksPage()
    {
        Editor* editor = openPage({blockOf(QStringLiteral("b-intro"), QStringLiteral("Call Sam")),
            PageBlock::child(Kind::subtask, first, QStringLiteral("b-first")),
            PageBlock::child(Kind::file, plan.id, QStringLiteral("b-file")),
            blockOf(QStringLiteral("b-blank"), QStringLiteral("   ")),
            PageBlock::child(Kind::subtask, second, QStringLiteral("b-second")),
            PageBlock::divider(QStringLiteral("b-div")),
            blockOf(QStringLiteral("b-words"), QStringLiteral("Some words")),
            blockOf(QStringLiteral("b-plain-milk"), QStringLiteral("Buy milk")),
            PageBlock::child(Kind::link, site.id, QStringLiteral("b-link")),
            PageBlock::child(Kind::subtask, milk, QStringLiteral("b-milk"))});
        editor->insertEmbed(app::PageAttachment::make(QStringLiteral("b-bare"), Kind::note, QStringLiteral("n-9")), 0);
        // Drops the undo steps left from building the page, so that a later canUndo() tells only
        // of what the test itself did.
        editor->undoManager().removeAllActions();
        drainEvents();
        return editor;
    }

    // The page's dump on one line, readable when it differs.
    static std::string joined(const std::vector<QString>& lines)
    {
        return QStringList(lines.begin(), lines.end()).join(QStringLiteral(" | ")).toStdString();
    }
    static std::string dump(Editor& editor) { return joined(editor.describeLines(editor.textView())); }

    static QString key(const QString& id) { return QStringLiteral("subtask:") + id.toLower(); }

    // An embed keeps its block id on the attachment, a text line in its info. A line with neither
    // gives nullopt, which equals no id in lineStart().
    static std::optional<QString> idOf(const Editor::Paragraph& line)
    {
        if (line.attachment)
            return app::PageAttachment::blockID(*line.attachment);
        return line.info ? std::optional(line.info->block) : std::nullopt;
    }
    // The start of the line with that block.
    static int lineStart(Editor& editor, const QString& blockID)
    {
        for (const Editor::Paragraph& line : editor.paragraphs())
            if (idOf(line) == blockID)
                return line.range.location;
        return -1;
    }

    // The target sits on the menu's actions, not on the menu, and the first action that has one
    // speaks for the whole menu. A null menu and a menu without targets both give nullopt.
    static std::optional<Editor::MenuTarget> targetOf(const QMenu* menu)
    {
        if (!menu)
            return std::nullopt;
        for (const QAction* item : menu->actions())
            if (const std::optional<Editor::MenuTarget> target = Editor::menuTarget(item))
                return target;
        return std::nullopt;
    }
};

TEST_F(PageHooks, TheFirstItemOfATitleWinsPlainLinesNeverMatchAndTheLeftoversOnlyWithoutOne)
{
    Editor* editor = openHooksPage();
    ASSERT_EQ(dump(*editor),
        joined({"text:Call Sam", "subtask:[ ] Call Sam", "file:plan.pdf", "subtask:[ ] Call Sam",
            "divider", "text:Some words", "text:Buy milk", "link:example.com/paint", "subtask:[ ] Buy milk"}))
        << "the card without a look and the blank line are left out";

    struct Case {
        const char* name;
        QString title;
        // Empty for a leftover, which has a key and a menu but no place on the page, and for a
        // title that no item has.
        std::optional<QString> block;
        std::optional<QString> key;
        std::optional<Editor::MenuTarget> menu;
    };
    const QString fileKey = QStringLiteral("file:") + plan.id.toLower();
    // "Call Sam" is read by b-intro, b-first, b-second and the leftover third. The answer is
    // b-first, because b-intro is plain text and b-second comes later.
    const std::vector<Case> cases = {
        {"the first subtask, not the plain line before it or the leftover", "Call Sam", "b-first", key(first),
            Editor::MenuTarget{"b-first", key(first), Kind::subtask}},
        {"a card by its look", "plan.pdf", "b-file", fileKey, Editor::MenuTarget{"b-file", fileKey, Kind::file}},
        {"a card without a look reads as empty, before the divider", "", "b-bare", "note:n-9",
            Editor::MenuTarget{"b-bare", "note:n-9", Kind::note}},
        {"a subtask after a plain line of its text", "Buy milk", "b-milk", key(milk),
            Editor::MenuTarget{"b-milk", key(milk), Kind::subtask}},
        {"a plain line", "Some words", std::nullopt, std::nullopt, std::nullopt},
        {"a blank line", "   ", std::nullopt, std::nullopt, std::nullopt},
        {"a leftover has no block", "Buy bread", std::nullopt, key(bread),
            Editor::MenuTarget{std::nullopt, key(bread), Kind::subtask}},
        {"a done leftover", "Buy eggs", std::nullopt, key(eggs),
            Editor::MenuTarget{std::nullopt, key(eggs), Kind::subtask}},
        {"a leftover card", "example.org/notes", std::nullopt, "link:l-2",
            Editor::MenuTarget{std::nullopt, "link:l-2", Kind::link}},
        {"a title only a part of one reads", "Call", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor->blockID(c.title), c.block) << c.name;
        EXPECT_EQ(editor->itemKey(c.title), c.key) << c.name;
        const std::unique_ptr<QMenu> menu = editor->menuForItem(c.title);
        // Checked apart from the target, since targetOf() gives nullopt for a missing menu and for
        // a menu without a target alike.
        EXPECT_EQ(menu != nullptr, c.menu.has_value()) << c.name;
        EXPECT_EQ(targetOf(menu.get()), c.menu) << c.name;
    }
    const std::unique_ptr<QMenu> leftover = editor->menuForItem(QStringLiteral("Buy bread"));
    ASSERT_TRUE(leftover);
    EXPECT_TRUE(menuItems(*leftover).contains(QStringLiteral("Place on the Page")));
}

// placeCaretBelow() looks for an item first and for a plain line second, while placeCaretAtEnd()
// takes the first text line of either sort. The titles shared by both kinds of line tell the two
// rules apart.
TEST_F(PageHooks, TheCaretGoesBelowAnItemOrToAPlainLineAndToTheEndOfAnyTextLine)
{
    Editor* editor = openHooksPage();
    const QString all = editor->storage().text();
    // The line feed that closes a line is the caret's place at its end. The last line of the page
    // has none, so this serves only lines with another below them.
    const auto endOf = [&](const QString& blockID) {
        const int start = lineStart(*editor, blockID);
        return int(all.indexOf(u'\n', start));
    };
    struct Case {
        const char* name;
        std::function<void(Editor&, const QString&)> hook;
        QString title;
        int caret;
    };
    const auto below = [](Editor& e, const QString& t) { e.placeCaretBelow(t); };
    const auto atEnd = [](Editor& e, const QString& t) { e.placeCaretAtEnd(t); };
    // Three characters into "Some words", neither the start nor the end of a line, so a hook that
    // leaves the caret alone cannot look like one that moved it.
    const int untouched = lineStart(*editor, "b-words") + 3;
    const std::vector<Case> cases = {
        {"below the first of two items", below, "Call Sam", lineStart(*editor, "b-file")},
        {"below a card", below, "plan.pdf", lineStart(*editor, "b-blank")},
        {"below the card without a look", below, "", lineStart(*editor, "b-intro")},
        {"a plain line when no item has the title", below, "Some words", lineStart(*editor, "b-words")},
        {"a blank plain line", below, "   ", lineStart(*editor, "b-blank")},
        {"a leftover is not on the page", below, "Buy bread", untouched},
        {"nothing", below, "Nobody", untouched},
        {"the end of the first text line, plain before subtask", atEnd, "Call Sam", endOf("b-intro")},
        {"a blank line's end", atEnd, "   ", endOf("b-blank")},
        {"a plain line before the subtask of its text", atEnd, "Buy milk", endOf("b-plain-milk")},
        {"never a card", atEnd, "plan.pdf", untouched},
    };
    for (const Case& c : cases) {
        // Puts the caret back first, or a case that expects no move would see where the one before
        // it ended.
        editor->textView()->setSelectedRange({untouched, 0});
        c.hook(*editor, c.title);
        EXPECT_EQ(editor->textView()->selectedRange(), (kit::TextRange{c.caret, 0})) << c.name;
    }
}

// The item b-milk matches the title but has no line below it, so the plain line b-plain-milk is
// used instead and the caret lands at its start.
TEST_F(PageHooks, BelowTheLastLineTheCaretFallsBackToThePlainLineOfTheTitle)
{
    Editor* editor = openHooksPage();
    const Editor::Paragraph last = editor->paragraphs().back();
    // These two checks hold the precondition: a line feed after b-milk would open a place below
    // it, and the fallback would no longer be what is tested.
    ASSERT_EQ(last.enclosing.location, lineStart(*editor, "b-milk")) << "the subtask line is the last";
    ASSERT_EQ(last.enclosing.length, last.range.length) << "without a line break";

    editor->placeCaretBelow(QStringLiteral("Buy milk"));
    EXPECT_EQ(editor->textView()->selectedRange(), (kit::TextRange{lineStart(*editor, "b-plain-milk"), 0}));
}

// The moved title is looked up among the page's items, the target among plain lines too. So "Call
// Sam" means b-first when it is moved and b-intro when it is the target.
TEST_F(PageHooks, ABlockMovesBeforeTheFirstLineOfATitleOrToTheEndAsOneUndoStep)
{
    Editor* editor = openHooksPage();
    const std::vector<QString> before = editor->describeLines(editor->textView());
    // The described lines leave out the blank line and b-bare, so the raw text is kept as well to
    // show that undo restores those too.
    const QString text = editor->storage().text();
    struct Case {
        const char* name;
        QString moved;
        QString target;
        std::vector<QString> lines;
        std::optional<QString> selected;
    };
    // An empty target sends the block to the end even though b-bare and b-div read as an empty
    // title, so it is not matched against them.
    const std::vector<Case> cases = {
        {"before a plain line by its text", "Buy milk", "Call Sam",
            {"subtask:[ ] Buy milk", "text:Call Sam", "subtask:[ ] Call Sam", "file:plan.pdf",
                "subtask:[ ] Call Sam", "divider", "text:Some words", "text:Buy milk", "link:example.com/paint"},
            "b-milk"},
        {"the first of two items, before a card", "Call Sam", "example.com/paint",
            {"text:Call Sam", "file:plan.pdf", "subtask:[ ] Call Sam", "divider", "text:Some words",
                "text:Buy milk", "subtask:[ ] Call Sam", "link:example.com/paint", "subtask:[ ] Buy milk"},
            "b-first"},
        {"to the end without a target", "plan.pdf", "",
            {"text:Call Sam", "subtask:[ ] Call Sam", "subtask:[ ] Call Sam", "divider", "text:Some words",
                "text:Buy milk", "link:example.com/paint", "subtask:[ ] Buy milk", "file:plan.pdf"},
            "b-file"},
        {"to the end for an unknown target", "plan.pdf", "Nowhere",
            {"text:Call Sam", "subtask:[ ] Call Sam", "subtask:[ ] Call Sam", "divider", "text:Some words",
                "text:Buy milk", "link:example.com/paint", "subtask:[ ] Buy milk", "file:plan.pdf"},
            "b-file"},
        {"a plain line does not move", "Some words", "Call Sam", before, std::nullopt},
        {"a leftover does not move", "Buy bread", "Call Sam", before, std::nullopt},
    };
    for (const Case& c : cases) {
        // The selection may outlive a case. Without this reset, a block selected by the previous
        // move could pass for the result of this one.
        app::PageEditorTesting::setSelectedBlock(*editor, std::nullopt);
        editor->moveBlock(c.moved, c.target);
        EXPECT_EQ(dump(*editor), joined(c.lines)) << c.name;
        EXPECT_EQ(editor->selectedBlock(), c.selected) << c.name;
        if (c.lines != before) {
            editor->undoManager().undo();
            EXPECT_EQ(editor->storage().text(), text) << c.name << ": one undo takes the move back";
        }
        // After a single undo nothing may be left, which proves the move was one step. For the
        // cases that do not move, it proves that nothing was recorded.
        EXPECT_FALSE(editor->undoManager().canUndo()) << c.name;
    }
}

TEST_F(PageHooks, PointsLandOnTheBoxTheTitleAndThePictureOfTheFirstItem)
{
    Editor* editor = openHooksPage();
    app::PageTextView& page = *editor->textView();
    const auto hitAt = [&](const std::optional<QPointF>& point) {
        return point ? editor->itemHit(*point, page) : std::nullopt;
    };

    const std::optional<Editor::ItemHit> box = hitAt(editor->linePoint(QStringLiteral("Call Sam")));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->key, key(first));
    // Offsets below subtaskBoxWidth fall on the box; from that width on they fall on the title.
    EXPECT_LT(box->offset, app::PageTextView::subtaskBoxWidth) << "on the box";
    const std::optional<Editor::ItemHit> title = hitAt(editor->titlePoint(QStringLiteral("Call Sam")));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->key, key(first));
    EXPECT_GE(title->offset, app::PageTextView::subtaskBoxWidth) << "on the title";
    const std::optional<Editor::ItemHit> card = hitAt(editor->titlePoint(QStringLiteral("plan.pdf")));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->blockID, QStringLiteral("b-file"));

    const std::optional<QPointF> picture = editor->embedCenter(QStringLiteral("plan.pdf"));
    const std::optional<Editor::EmbedFrame> frame = editor->embedFrame(QStringLiteral("file:") + plan.id.toLower());
    ASSERT_TRUE(picture && frame);
    EXPECT_TRUE(frame->frame.contains(*picture));
    EXPECT_DOUBLE_EQ(picture->y(), frame->frame.center().y());

    struct Case {
        const char* name;
        std::optional<QPointF> point;
    };
    // In these cases linePoint() has no answer for cards, titlePoint() none for plain lines and
    // embedCenter() none for leftovers; each must give no point instead of a stray one.
    const std::vector<Case> none = {
        {"a line point of a card", editor->linePoint(QStringLiteral("plan.pdf"))},
        {"a line point of a plain line", editor->linePoint(QStringLiteral("Some words"))},
        {"a title point of a plain line", editor->titlePoint(QStringLiteral("Some words"))},
        {"a picture of a plain line", editor->embedCenter(QStringLiteral("Some words"))},
        {"a picture of a leftover", editor->embedCenter(QStringLiteral("Buy bread"))},
        {"a title point of nothing", editor->titlePoint(QStringLiteral("Nobody"))},
    };
    for (const Case& c : none)
        EXPECT_EQ(c.point, std::nullopt) << c.name;
}

TEST_F(PageHooks, APointClicksWhereAPersonWould)
{
    Editor* editor = openHooksPage();
    click(*editor->textView(), *editor->linePoint(QStringLiteral("Call Sam")));
    EXPECT_TRUE(runUntil([&] { return done(first); }));
    // The second subtask has the same title, so this tells a click on the right line from a change
    // matched by title.
    EXPECT_FALSE(done(second));
    click(*editor->textView(), *editor->titlePoint(QStringLiteral("plan.pdf")));
    EXPECT_TRUE(runUntil([&] { return !previewed.empty(); }));
    EXPECT_EQ(previewed, std::vector<QString>{"plan.pdf"});
}

// titlePoint() turns to the leftovers as a fallback, while leftoverTitlePoint() looks at them
// alone. "Call Sam" is on both sides and separates the two.
TEST_F(PageHooks, ALeftoverTitlePointIsOnThatLeftoverOnlyWithoutAnItemOfThePage)
{
    Editor* editor = openHooksPage();
    app::PageTextView& leftovers = *editor->leftoversView();
    const auto leftoverHit = [&](const QString& title) -> std::optional<Editor::ItemHit> {
        const std::optional<QPointF> point = editor->titlePoint(title);
        if (!point)
            return std::nullopt;
        // A title point is given in the coordinates of the page's viewport even for a leftover. It
        // is taken up to the editor, which holds both views, and down again into the leftovers'
        // viewport before the hit test.
        const QPointF inLeftovers =
            leftovers.viewport()->mapFrom(editor, editor->textView()->viewport()->mapTo(editor, *point));
        return editor->itemHit(inLeftovers, leftovers);
    };
    const std::optional<Editor::ItemHit> bought = leftoverHit(QStringLiteral("Buy bread"));
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->key, key(bread));
    EXPECT_GE(bought->offset, app::PageTextView::subtaskBoxWidth) << "on the title";
    EXPECT_EQ(editor->leftoverTitlePoint(QStringLiteral("Buy bread")), editor->titlePoint(QStringLiteral("Buy bread")));
    const std::optional<Editor::ItemHit> card = leftoverHit(QStringLiteral("example.org/notes"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->key, QStringLiteral("link:l-2"));

    EXPECT_NE(editor->leftoverTitlePoint(QStringLiteral("Call Sam")), std::nullopt) << "a leftover of that title";
    const std::optional<Editor::ItemHit> onPage = editor->itemHit(*editor->titlePoint(QStringLiteral("Call Sam")),
        *editor->textView());
    ASSERT_TRUE(onPage);
    EXPECT_EQ(onPage->key, key(first)) << "the page's item, not the leftover";
}

TEST_F(PageHooks, TheSelectedBlockReadsAsItsTitleUntilItLeavesThePage)
{
    Editor* editor = openHooksPage();
    EXPECT_EQ(editor->selectedBlockTitle(), std::nullopt);
    struct Case {
        QString block;
        // An empty title and no title differ: a block that is on the page but shows no words reads
        // as "", while one that is not there gives nullopt.
        std::optional<QString> title;
    };
    const std::vector<Case> cases = {
        {"b-second", "Call Sam"},
        {"b-file", "plan.pdf"},
        {"b-bare", ""},
        {"b-div", ""},
        {"b-words", "Some words"},
        {"b-gone", std::nullopt},
    };
    for (const Case& c : cases) {
        app::PageEditorTesting::setSelectedBlock(*editor, c.block);
        EXPECT_EQ(editor->selectedBlockTitle(), c.title) << c.block.toStdString();
    }
    editor->selectBlock(editor->blockID(QStringLiteral("plan.pdf")));
    EXPECT_EQ(editor->selectedBlockTitle(), QStringLiteral("plan.pdf"));
    editor->removeBlock(QStringLiteral("b-file"));
    EXPECT_EQ(editor->selectedBlockTitle(), std::nullopt);
}

} // namespace
} // namespace tf::testing
