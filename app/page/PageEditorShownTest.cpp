#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/AttributedText.h"
#include "kit/text/TextAttachment.h"
#include "kit/text/TextStorage.h"
#include "testing/app/PageEditorFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Style = PageBlock::Style;

class PageShown : public PageEditorFixture {
protected:
    // Twelve lines of words, a divider or a file after each.
    std::vector<PageBlock> embedPage()
    {
        std::vector<PageBlock> blocks;
        for (int i = 0; i < 12; ++i) {
            blocks.push_back(blockOf(QStringLiteral("b%1").arg(i), QStringLiteral("Line %1 of the page.").arg(i)));
            if (i % 2 == 0) {
                blocks.push_back(PageBlock::divider(QStringLiteral("d%1").arg(i)));
                continue;
            }
            const QString file = addUploadingFile(i);
            blocks.push_back(PageBlock::child(PageBlock::Kind::file, file, QStringLiteral("e%1").arg(i)));
        }
        blocks.push_back(blockOf(QStringLiteral("end"), QStringLiteral("The end.")));
        return blocks;
    }

    static std::vector<kit::TextAttachmentPtr> cards(const kit::AttributedText& text)
    {
        std::vector<kit::TextAttachmentPtr> out;
        for (const kit::AttributedText::Run& run : text.runs()) {
            if (run.attachment)
                out.push_back(run.attachment);
        }
        return out;
    }
};

// Typed and taken back, so that the text is its own again but no longer
// the rows the editor took last; meanwhile the page changed elsewhere in
// its keys alone. The save finds nothing to write and refreshes: the text
// then shows the page as an editor opened on it would, and keeps its undo
// history only where nothing changed.
TEST_F(PageShown, ARefreshAfterTypingTakenBackShowsKeysChangedElsewhere)
{
    const std::vector<PageBlock> start{PageBlock::textBlock("one\ntwo", std::nullopt, {}, "b1"),
        PageBlock::divider("d1"), PageBlock::textBlock("three", Style::bullet, {}, "b2")};
    const auto with = [&](std::function<void(std::vector<PageBlock>&)> change) {
        std::vector<PageBlock> blocks = start;
        change(blocks);
        return blocks;
    };
    struct Case {
        const char* name;
        std::vector<PageBlock> changed;
        bool keepsHistory;
    };
    const Case cases[] = {
        {"nothing", start, true},
        {"a mark", with([](auto& b) { b[0].marks = std::vector<PageMark>{PageMark(PageMark::Name::bold, 4, 7)}; }), false},
        {"a style", with([](auto& b) { b[2].style = Style::heading; }), false},
        {"a block id", with([](auto& b) { b[0].id = QStringLiteral("b9"); }), false},
        {"a divider's block id", with([](auto& b) { b[1].id = QStringLiteral("d9"); }), false},
        {"the last line's words", with([](auto& b) { b[2].text = QStringLiteral("there"); }), false},
    };
    for (const Case& c : cases) {
        setPage(start);
        app::PageEditor* editor = open();
        type(*editor, 2, QStringLiteral("x"));
        QTextCursor cursor = editor->textView()->textCursor();
        cursor.deletePreviousChar();
        drainEvents();
        setPage(c.changed);
        passSaveDelay();
        drainEvents();
        app::PageEditor* fresh = open();
        EXPECT_EQ(app::PageEditorTesting::signature(*editor, editor->storage().attributedText()),
            app::PageEditorTesting::signature(*fresh, fresh->storage().attributedText()))
            << c.name;
        EXPECT_EQ(editor->describeLines(editor->textView()), fresh->describeLines(fresh->textView())) << c.name;
        EXPECT_EQ(editor->undoManager().canUndo(), c.keepsHistory) << c.name;
        delete fresh;
        delete editor;
    }
}

// Letters typed and rubbed out by key at the end of a line of a page of
// every kind of line, after a divider too, where typing starts a line of
// its own; the save that follows refreshes the page from what it wrote.
// The refresh writes no whole page anew, and the page shows what a fresh
// one does.
TEST_F(PageShown, ARefreshAfterOnesOwnSaveWritesNoWholePage)
{
    const QString subtask = addSubtask(QStringLiteral("Step"));
    std::vector<PageBlock> blocks;
    for (int i = 0; i < 12; ++i) {
        const QString id = QStringLiteral("b%1").arg(i);
        if (i == 5) {
            blocks.push_back(PageBlock::divider(id));
            continue;
        }
        if (i == 8) {
            blocks.push_back(PageBlock::child(PageBlock::Kind::subtask, subtask, id));
            continue;
        }
        const int kind = i % 5;
        const std::optional<Style> style = kind == 1 ? std::optional(Style::bullet)
            : kind == 2                              ? std::optional(Style::number)
            : kind == 3                              ? std::optional(Style::quote)
                                                     : std::nullopt;
        std::vector<PageMark> marks;
        if (kind == 4)
            marks.push_back(PageMark(PageMark::Name::code, 5, 12));
        blocks.push_back(blockOf(id, QStringLiteral("Line %1 of the page.").arg(i), style, marks));
    }
    struct Case {
        const char* name;
        int line;
        int strokes;
    };
    const Case cases[] = {
        {"a numbered line, taken back", 7, 4},
        {"a numbered line", 7, 3},
        {"after a divider, taken back", 5, 4},
        {"after a divider", 5, 3},
    };
    for (const Case& c : cases) {
        setPage(blocks);
        app::PageEditor* editor = open();
        app::PageTextView* view = editor->textView();
        QTextCursor cursor(view->document()->findBlockByNumber(c.line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        view->setTextCursor(cursor);
        view->setFocus();
        drainEvents();
        const int before = app::PageEditorTesting::wholeRewrites(*editor);
        for (int stroke = 0; stroke < c.strokes; ++stroke) {
            const bool letter = stroke % 2 == 0;
            QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                letter ? QStringLiteral("x") : QString());
            QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, press.text());
            QCoreApplication::sendEvent(view, &press);
            QCoreApplication::sendEvent(view, &release);
            drainEvents();
        }
        passSaveDelay();
        drainEvents();
        EXPECT_FALSE(editor->hasUnsavedText()) << c.name;
        EXPECT_EQ(app::PageEditorTesting::wholeRewrites(*editor), before) << c.name;
        app::PageEditor* fresh = open();
        EXPECT_EQ(app::PageEditorTesting::signature(*editor, editor->storage().attributedText()),
            app::PageEditorTesting::signature(*fresh, fresh->storage().attributedText()))
            << c.name;
        EXPECT_EQ(editor->describeLines(editor->textView()), fresh->describeLines(fresh->textView())) << c.name;
        delete fresh;
        delete editor;
    }
}

// A page of more embeds than the refresh writes stretches for, its cards
// laid out at a width other than the first rendering's; another device
// changes one line of words. The refresh writes that line alone, and the page shows what a
// fresh one does.
TEST_F(PageShown, ARefreshOfOneLineAmongManyEmbedsWritesNoWholePage)
{
    std::vector<PageBlock> blocks = embedPage();
    setPage(blocks);
    host.show();
    app::PageEditor* editor = open();
    editor->resize(360, editor->heightForWidth(360));
    drainEvents();
    const int before = app::PageEditorTesting::wholeRewrites(*editor);
    blocks[10].text = QStringLiteral("Line 5, changed elsewhere.");
    setPage(blocks);
    editor->refresh();
    drainEvents();
    EXPECT_EQ(app::PageEditorTesting::wholeRewrites(*editor), before);
    app::PageEditor* fresh = open();
    fresh->resize(360, fresh->heightForWidth(360));
    drainEvents();
    EXPECT_EQ(app::PageEditorTesting::signature(*editor, editor->storage().attributedText()),
        app::PageEditorTesting::signature(*fresh, fresh->storage().attributedText()));
    EXPECT_EQ(editor->describeLines(editor->textView()), fresh->describeLines(fresh->textView()));
    delete fresh;
    delete editor;
}

// Cards rendered before the page view is laid out, as when an editor is
// made first and sized after, then the view laid out at one width and
// resized to others. Each time the cards are as wide as a fresh rendering
// makes them, the page neither dirty nor with an undo step for it; another
// device's change of one line then rewrites that line alone, every card
// kept as it is.
TEST_F(PageShown, CardsFollowTheViewsWidthSoARefreshOfOneLineKeepsThem)
{
    std::vector<PageBlock> blocks = embedPage();
    setPage(blocks);
    host.show();
    app::PageEditor* editor = open();
    const int widths[] = {360, 520, 300};
    for (std::size_t i = 0; i < std::size(widths); ++i) {
        editor->resize(widths[i], editor->heightForWidth(widths[i]));
        drainEvents();
        const std::vector<kit::TextAttachmentPtr> shown = cards(editor->storage().attributedText());
        const std::vector<kit::TextAttachmentPtr> rendered = cards(editor->render(blocks).text);
        ASSERT_EQ(shown.size(), rendered.size()) << widths[i];
        for (std::size_t card = 0; card < shown.size(); ++card) {
            EXPECT_EQ(shown[card]->size().width(), rendered[card]->size().width()) << widths[i] << " card " << card;
            EXPECT_EQ(shown[card]->size().height(), rendered[card]->size().height()) << widths[i] << " card " << card;
        }
        EXPECT_FALSE(editor->hasUnsavedText()) << widths[i];
        EXPECT_FALSE(editor->undoManager().canUndo()) << widths[i];
        const int before = app::PageEditorTesting::wholeRewrites(*editor);
        blocks[std::size_t(4 * i)].text = QStringLiteral("Line %1, changed elsewhere.").arg(i);
        setPage(blocks);
        editor->refresh();
        drainEvents();
        EXPECT_EQ(app::PageEditorTesting::wholeRewrites(*editor), before) << widths[i];
        EXPECT_TRUE(cards(editor->storage().attributedText()) == shown) << widths[i] << ": cards written anew";
        EXPECT_TRUE(editor->storage().text().contains(*blocks[std::size_t(4 * i)].text)) << widths[i];
    }
    delete editor;
}

} // namespace
} // namespace tf::testing
