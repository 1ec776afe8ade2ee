/*
 * Checks what the pointer's targets on a page are and what acting on them does: hit testing,
 * ticking subtasks, opening links, previewing files and selecting blocks. The tests call the
 * editor's methods directly with a point, a key or a block id, on the page that openPage() builds.
 * Keys join a kind and an id, as in "link:l-1", and an action given a key of another kind or an
 * unknown id is expected to do nothing. Time comes from the fixture's clock, so motion is stepped
 * by hand.
 */
#include "app/page/PageEditor.h"

#include "testing/app/PagePointerFixture.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Editor = app::PageEditor;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PagePointer : public PagePointerFixture {};

TEST_F(PagePointer, HitsFindSubtaskLinesAnywhereAlongThemAndCardsOnlyOnTheirGlyph)
{
    Editor* editor = openPage();
    app::PageTextView& view = *editor->textView();
    const double left = app::PageTextView::insetX;
    const QRectF milkLine = view.characterRect(indexOf(*editor, QStringLiteral("milk")));
    const QRectF plainLine = view.characterRect(indexOf(*editor, QStringLiteral("words")));
    const QRectF fileCard = view.characterRect(cardIndex(*editor, QStringLiteral("b-file")));
    const QRectF divider = view.characterRect(cardIndex(*editor, QStringLiteral("b-div")));
    const QRectF linkCard = view.characterRect(cardIndex(*editor, QStringLiteral("b-link")));
    const QRectF eggsLine = view.characterRect(indexOf(*editor, QStringLiteral("eggs")));
    // Makes sure the card has been laid out at its full height, as the points below are taken from
    // its rectangle.
    ASSERT_GT(fileCard.height(), 30);
    // The id is put in lower case because keys are expected in that form, whatever case the
    // record's id has.
    const QString milkKey = QStringLiteral("subtask:") + milk.toLower();
    const QString eggsKey = QStringLiteral("subtask:") + eggs.toLower();

    struct Case {
        const char* name;
        QPointF point;
        std::string hit;
    };
    // A hit reads as kind, key, block and the whole distance from the hit's left edge, with "-"
    // where a divider has no key. For a subtask that edge is the text inset, so the point at 390
    // reads 387 with an inset of 3. Box and title give the same hit and differ only in that
    // distance, 33 against 34.
    const std::vector<Case> cases = {
        {"a subtask's box", {left + 33, milkLine.center().y()}, "subtask " + milkKey.toStdString() + " b-milk 33"},
        {"a subtask's title", {left + 34, milkLine.center().y()}, "subtask " + milkKey.toStdString() + " b-milk 34"},
        {"far right of a title", {390, milkLine.center().y()}, "subtask " + milkKey.toStdString() + " b-milk 387"},
        {"a done subtask", {left + 10, eggsLine.center().y()}, "subtask " + eggsKey.toStdString() + " b-eggs 10"},
        {"a text line", {left + 20, plainLine.center().y()}, "none"},
        {"the empty rest of a text line", {380, plainLine.center().y()}, "none"},
        {"a file card", {fileCard.left() + 60, fileCard.center().y()}, "file file:f-1 b-file 60"},
        {"a card's top edge", {fileCard.left() + 5, fileCard.top()}, "file file:f-1 b-file 5"},
        {"the spacing above a card", {fileCard.left() + 60, fileCard.top() - 3}, "none"},
        {"a divider", {divider.left() + 100, divider.center().y()}, "divider - b-div 100"},
        {"a link card", {linkCard.left() + 200, linkCard.center().y()}, "link link:l-1 b-link 200"},
        {"below the last line", {left + 10, eggsLine.bottom() + 40}, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(described(editor->itemHit(c.point, view)), c.hit) << c.name;

    // A subtask's rectangle covers at least the full height of its line and begins at the inset,
    // whereas a card's is exactly its glyph's rectangle.
    const auto hit = editor->itemHit({left + 33, milkLine.center().y()}, view);
    ASSERT_TRUE(hit);
    EXPECT_LE(hit->rect.top(), milkLine.top());
    EXPECT_GE(hit->rect.bottom(), milkLine.bottom());
    EXPECT_EQ(hit->rect.left(), left);
    const auto card = editor->itemHit(fileCard.center(), view);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->rect, fileCard);
}

TEST_F(PagePointer, HitsFollowAScrolledViewAndFindNothingInAnEmptyOne)
{
    Editor* editor = openPage();
    app::PageTextView& view = *editor->textView();
    const QRectF fileCard = view.characterRect(cardIndex(*editor, QStringLiteral("b-file")));
    view.resize(view.width(), 60);
    // The range is set by hand so that the value 40 is not cut down to a smaller maximum.
    view.verticalScrollBar()->setRange(0, 500);
    view.verticalScrollBar()->setValue(40);
    drainEvents();
    // Scrolling by 40 moves the card up by 40 in the view. The hit must still find it there, with
    // a distance of half the card's width.
    const QPointF moved = fileCard.center() - QPointF(0, 40);
    EXPECT_EQ(described(editor->itemHit(moved, view)), "file file:f-1 b-file " + std::to_string(int(fileCard.width() / 2)));
    EXPECT_EQ(described(editor->itemHit({50, 10}, *editor->endView())), "none");
}

TEST_F(PagePointer, ASubtaskSavedOrDraftedFlipsAndOnlyATickPlaysItsMotion)
{
    Editor* editor = openPage();
    const QString milkKey = QStringLiteral("subtask:") + milk.toLower();
    const QString eggsKey = QStringLiteral("subtask:") + eggs.toLower();

    editor->toggleSubtask(milkKey);
    // The motion starts at 0 at once, while the saved state follows later and has to be waited
    // for.
    EXPECT_EQ(editor->checkProgress(milkKey), 0);
    EXPECT_TRUE(runUntil([&] { return done(milk); }));

    editor->toggleSubtask(eggsKey);
    // 320 is the end of the motion, so an untick counts as already finished.
    EXPECT_EQ(editor->checkProgress(eggsKey), 320) << "unticking stays still";
    EXPECT_TRUE(runUntil([&] { return !done(eggs); }));

    clock.advance(std::chrono::milliseconds(160));
    EXPECT_EQ(editor->checkProgress(milkKey), 160);
    // Now 160 + 200 = 360 milliseconds have passed, and progress stops at 320.
    clock.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(editor->checkProgress(milkKey), 320);

    // A subtask line typed but not saved yet: its draft flips, nothing is written.
    editor->startSubtask();
    type(*editor, editor->storage().length(), QStringLiteral("Sand it"));
    // The new line is the last paragraph. It already has a reference, although no record has been
    // written for it.
    const std::optional<QString> ref = editor->paragraphs().back().info->ref;
    ASSERT_TRUE(ref);
    const QString draftKey = QStringLiteral("subtask:") + ref->toLower();
    // Counted before the two flips, so that a record written by either one would show up below.
    const std::size_t written = model->store().fetchAll<SubtaskRecord>().size();
    editor->toggleSubtask(draftKey);
    EXPECT_EQ(editor->subtaskDone(*ref, std::nullopt), std::optional<bool>(true));
    EXPECT_EQ(editor->checkProgress(draftKey), 0);
    editor->toggleSubtask(draftKey);
    EXPECT_EQ(editor->subtaskDone(*ref, std::nullopt), std::optional<bool>(false));
    drainEvents();
    EXPECT_EQ(model->store().fetchAll<SubtaskRecord>().size(),
        written);

    // A key that matches no subtask must be ignored; milk keeps its tick.
    editor->toggleSubtask(QStringLiteral("subtask:nobody"));
    EXPECT_TRUE(done(milk));
}

TEST_F(PagePointer, UnderReducedMotionATickIsSettledAtOnce)
{
    // Set before the page opens, so the whole test runs under reduced motion.
    reduced = true;
    Editor* editor = openPage();
    const QString milkKey = QStringLiteral("subtask:") + milk.toLower();
    editor->toggleSubtask(milkKey);
    EXPECT_EQ(editor->checkProgress(milkKey), 320);
    // No motion is kept for the tick at all, yet the tick itself is still saved.
    EXPECT_FALSE(model->checkMotion(milkKey));
    EXPECT_TRUE(runUntil([&] { return done(milk); }));
}

TEST_F(PagePointer, LinksOpenByTheirSchemeOtherSchemesOnlyAfterAsking)
{
    Editor* editor = openPage();
    struct Case {
        const char* address;
        // The prompt's answer; empty: no prompt is expected.
        QString answer;
        bool opens;
    };
    // Web and mail addresses open without a question. Other schemes open only if the prompt is
    // answered with Open, and text that is no address, or is empty, neither asks nor opens.
    const std::vector<Case> cases = {
        {"https://example.com/paint", {}, true},
        {"http://example.com/", {}, true},
        {"mailto:ann@example.com", {}, true},
        {"file:///etc/passwd", QStringLiteral("Cancel"), false},
        {"smb://server/share", QStringLiteral("Open"), true},
        {"not an address", {}, false},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        link(site.id, QString::fromUtf8(c.address));
        // The link's address was changed in the store behind the editor's back, so the change is
        // announced and the page refreshed before the link is opened.
        model->noteStoreChange();
        drainEvents();
        editor->refresh();
        workspace.opened.clear();
        // The prompter keeps its list from row to row, so only the growth since this point belongs
        // to the row.
        const std::size_t asked = prompter.asked().size();
        if (!c.answer.isEmpty())
            prompter.answer(c.answer);
        editor->openLink(QStringLiteral("link:l-1"));
        drainEvents();
        EXPECT_EQ(prompter.asked().size() - asked, c.answer.isEmpty() ? 0u : 1u) << c.address;
        EXPECT_EQ(workspace.opened, c.opens ? std::vector<QUrl>{QUrl(QString::fromUtf8(c.address))} : std::vector<QUrl>{})
            << c.address;
    }
    // An unknown link and a key of another kind. The last row opened nothing, so the list is still
    // empty unless one of these calls adds to it.
    editor->openLink(QStringLiteral("link:nothing"));
    editor->openLink(QStringLiteral("file:f-1"));
    EXPECT_TRUE(workspace.opened.empty());
}

TEST_F(PagePointer, QuickLookHandsTheOneFileOfTheKeyToThePreviewer)
{
    Editor* editor = openPage();
    std::vector<QString> shown;
    // Gathers the names from every call, so a preview wrongly shown for one of the other two keys
    // would add to the list or bring a wrong name.
    editor->setPreviewer([&](std::vector<FileRecord> files, std::weak_ptr<SyncEngine>) -> QCoro::Task<void> {
        for (const FileRecord& f : files)
            shown.push_back(f.name);
        co_return;
    });
    editor->quickLook(QStringLiteral("file:f-1"));
    editor->quickLook(QStringLiteral("file:nothing"));
    editor->quickLook(QStringLiteral("link:l-1"));
    drainEvents();
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("plan.pdf")});
}

TEST_F(PagePointer, SelectingABlockMarksItAndPutsTheCaretOnItsLine)
{
    Editor* editor = openPage();
    struct Case {
        QString block;
        int caret;
    };
    // For a card the caret goes directly before its glyph. For the subtask it goes to the end of
    // the title, which is 8 for "Buy milk" on the page's first line.
    const std::vector<Case> cases = {
        {QStringLiteral("b-file"), cardIndex(*editor, QStringLiteral("b-file"))},
        {QStringLiteral("b-milk"), int(QStringLiteral("Buy milk").size())},
        {QStringLiteral("b-div"), cardIndex(*editor, QStringLiteral("b-div"))},
    };
    for (const Case& c : cases) {
        editor->selectBlock(c.block);
        EXPECT_EQ(editor->selectedBlock(), c.block);
        EXPECT_EQ(editor->textView()->selectedRange(), (kit::TextRange{c.caret, 0})) << c.block.toStdString();
    }
    // Neither no block nor an unknown block clears the selection; the divider chosen last in the
    // loop stays selected.
    editor->selectBlock(std::nullopt);
    editor->selectBlock(QStringLiteral("b-gone"));
    EXPECT_EQ(editor->selectedBlock(), QStringLiteral("b-div"));
    editor->textView()->setSelectedRange({0, 0});
    EXPECT_EQ(editor->selectedBlock(), std::nullopt) << "moving the caret ends the block's selection";
}

} // namespace
} // namespace tf::testing
