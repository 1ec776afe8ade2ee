/*
 * Clicks and hovers on the page view and on the leftovers under it, then checks what a person
 * would notice: ticks, selection, previews, opened links, caret, cursor and sound. Positions are
 * taken from the laid-out page, as cards and lines move with the font. Ticks reach the store with
 * a delay, so tests wait for them with runUntil before they compare. Cases that share one editor
 * put back the state an earlier click changed.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageEmbedCell.h"
#include "testing/app/PagePointerFixture.h"
#include "testing/themes/RecordingSoundOutput.h"

#include <QInputMethodEvent>

#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Editor = app::PageEditor;

class PageClicks : public PagePointerFixture {
protected:
    // What a click did, as a person would notice it.
    struct Seen {
        bool milkDone = false;
        std::optional<QString> selected;
        std::vector<QString> previewed;
        std::vector<QUrl> opened;
        int caret = 0;
        bool operator==(const Seen&) const = default;
    };
    // Lets a failed comparison print the outcome in words; found by argument lookup, as gtest
    // needs it.
    friend std::ostream& operator<<(std::ostream& out, const Seen& seen)
    {
        out << "milk " << (seen.milkDone ? "done" : "open") << ", selected "
            << seen.selected.value_or(QStringLiteral("-")).toStdString() << ", previewed " << seen.previewed.size()
            << ", opened " << seen.opened.size() << ", caret " << seen.caret;
        return out;
    }

    Seen seen(Editor& editor)
    {
        // Queued work from the click has to run first, or the snapshot would show the state before
        // it.
        drainEvents();
        return {done(milk), editor.selectedBlock(), previewed, workspace.opened,
            editor.textView()->selectedRange().location};
    }
};

TEST_F(PageClicks, AClickActsByWhatItLandsOn)
{
    Editor* editor = openPage();
    const QRectF file = cardOf(*editor, QStringLiteral("b-file"));
    const QRectF link = cardOf(*editor, QStringLiteral("b-link"));
    const QRectF divider = cardOf(*editor, QStringLiteral("b-div"));
    // Selecting a card puts the selection on its character, so the expected caret is the card's
    // index. Previews and opened links leave the caret where it was.
    const int fileAt = cardIndex(*editor, QStringLiteral("b-file"));
    const int linkAt = cardIndex(*editor, QStringLiteral("b-link"));
    const int dividerAt = cardIndex(*editor, QStringLiteral("b-div"));
    const QUrl site(QStringLiteral("https://example.com/paint"));
    // The expected caret comes from the view's own hit testing, so the cases do not depend on the
    // width of any font.
    const auto caretAt = [&](QPointF at) { return editor->textView()->cursorForPosition(at.toPoint()).position(); };

    struct Case {
        const char* name;
        QPointF at;
        Seen expected;
    };
    // The caret starts at 0 on every case.
    const std::vector<Case> cases = {
        {"a subtask's box ticks it", onLine(*editor, "milk", 33), {true, {}, {}, {}, 0}},
        {"a subtask's title is text", onLine(*editor, "milk", 60),
            {false, {}, {}, {}, caretAt(onLine(*editor, "milk", 60))}},
        {"a text line is text", onLine(*editor, "words", 0), {false, {}, {}, {}, caretAt(onLine(*editor, "words", 0))}},
        {"a file's title previews it", {file.left() + 44, file.bottom() - 16}, {false, {}, {"plan.pdf"}, {}, 0}},
        {"a file's tile without a poster by its title zone", {file.left() + 44, file.top() + 50},
            {false, {}, {"plan.pdf"}, {}, 0}},
        {"the rest of a file card selects it", {file.right() - 60, file.bottom() - 16},
            {false, "b-file", {}, {}, fileAt}},
        {"a link's tile opens it", {link.right() - 60, link.top() + 50}, {false, {}, {}, {site}, 0}},
        {"a link's title opens it", {link.left() + 44, link.bottom() - 16}, {false, {}, {}, {site}, 0}},
        {"the rest of a link card selects it", {link.right() - 60, link.bottom() - 10},
            {false, "b-link", {}, {}, linkAt}},
        {"a divider selects it", {divider.center().x(), divider.center().y()}, {false, "b-div", {}, {}, dividerAt}},
    };
    for (const Case& c : cases) {
        // Unticks milk in the store and then brings the page up to date; without the refresh the
        // next click could act on the earlier case's tick.
        model->engine().subtasks().setSubtask(milk, false);
        model->noteStoreChange();
        drainEvents();
        editor->refresh();
        editor->textView()->setSelectedRange({0, 0});
        // Both lists only grow, so an earlier case's preview or link would count for this one.
        previewed.clear();
        workspace.opened.clear();
        click(*editor->textView(), c.at);
        // Waits for the tick alone; where none is expected it passes at once and the full
        // comparison below does the work.
        EXPECT_TRUE(runUntil([&] { return seen(*editor).milkDone == c.expected.milkDone; })) << c.name;
        EXPECT_EQ(seen(*editor), c.expected) << c.name;
    }
}

// The box reaches from the line's left edge up to, but not including, 34: 33 ticks and 34 is
// already title.
TEST_F(PageClicks, TheBoxEndsAtThirtyFourPixels)
{
    Editor* editor = openPage();
    struct Case {
        double x;
        bool ticks;
    };
    for (const Case& c : std::vector<Case>{{1, true}, {33, true}, {34, false}, {35, false}}) {
        model->engine().subtasks().setSubtask(milk, false);
        model->noteStoreChange();
        drainEvents();
        editor->refresh();
        click(*editor->textView(), onLine(*editor, "milk", c.x));
        drainEvents();
        EXPECT_EQ(done(milk), c.ticks) << c.x;
    }
}

TEST_F(PageClicks, UntickingIsSilentAndStillTickingMoves)
{
    Editor* editor = openPage();
    // Motions are looked up by item key: the kind, a colon and the lower-cased id.
    const QString eggsKey = QStringLiteral("subtask:") + eggs.toLower();
    const QString milkKey = QStringLiteral("subtask:") + milk.toLower();
    // Eggs starts out done, so this click unticks it, and no motion may be recorded.
    click(*editor->textView(), onLine(*editor, "eggs", 10));
    EXPECT_TRUE(runUntil([&] { return !done(eggs); }));
    EXPECT_FALSE(model->checkMotion(eggsKey));
    click(*editor->textView(), onLine(*editor, "milk", 10));
    EXPECT_TRUE(runUntil([&] { return done(milk); }));
    EXPECT_TRUE(model->checkMotion(milkKey));
}

TEST_F(PageClicks, ThePointerShowsTheArrowOverABoxAndTheIBeamBackOverText)
{
    Editor* editor = openPage();
    app::PageTextView& view = *editor->textView();
    hover(view, onLine(*editor, "words", 10));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_FALSE(view.showsArrow);
    // 20 pixels is inside the 34-pixel box and 50, further down, is on the title of the same line.
    hover(view, onLine(*editor, "milk", 20));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(view.showsArrow);
    hover(view, onLine(*editor, "milk", 50));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_FALSE(view.showsArrow);
}

TEST_F(PageClicks, OnlyAHoveredFileOrLinkCardOfThePageShowsItsRemoveButton)
{
    Editor* editor = openPage();
    app::PageTextView& view = *editor->textView();
    const QRectF file = cardOf(*editor, QStringLiteral("b-file"));
    const QRectF divider = cardOf(*editor, QStringLiteral("b-div"));
    const QRectF link = cardOf(*editor, QStringLiteral("b-link"));
    struct Case {
        const char* name;
        QPointF at;
        // None where the thing under the pointer offers no remove button.
        std::optional<QString> hovered;
    };
    const std::vector<Case> cases = {
        {"a file card", file.center(), QStringLiteral("b-file")},
        {"a link card", link.center(), QStringLiteral("b-link")},
        {"a divider", divider.center(), std::nullopt},
        {"a subtask", onLine(*editor, "milk", 50), std::nullopt},
        {"text", onLine(*editor, "words", 10), std::nullopt},
    };
    for (const Case& c : cases) {
        hover(view, c.at);
        EXPECT_EQ(editor->hoveredBlock(), c.hovered) << c.name;
    }
    // The last case ended over text with nothing hovered, so without this the leave below would
    // prove nothing.
    hover(view, file.center());
    QEvent leave(QEvent::Leave);
    // Sent by hand, as the test's pointer does not really leave the widget.
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(editor->hoveredBlock(), std::nullopt) << "leaving the page";
}

TEST_F(PageClicks, TheRemoveButtonTakesTheCardOffThePageAndUndoBringsItBack)
{
    Editor* editor = openPage();
    app::PageTextView& view = *editor->textView();
    const QString before = editor->storage().text();
    const QRectF file = cardOf(*editor, QStringLiteral("b-file"));
    // Worked out from the card's rectangle while the card is there; the two misses leave the card
    // in place, so it stays valid for every case.
    const QRectF button = app::PageEmbedCell::closeMarkRect(file);

    struct Case {
        const char* name;
        QPointF at;
        bool removes;
    };
    // Its 24-pixel mark takes clicks 2 pixels round it.
    const std::vector<Case> cases = {
        {"left of the button", {button.left() - 3, button.center().y()}, false},
        {"below the button", {button.center().x(), button.bottom() + 3}, false},
        {"the button's margin", {button.left() - 1.5, button.top() - 1.5}, true},
    };
    // The removing case has to come last, since each round hovers the card first.
    for (const Case& c : cases) {
        hover(view, file.center());
        ASSERT_EQ(editor->hoveredBlock(), QStringLiteral("b-file")) << c.name;
        click(view, c.at);
        // The index is negative once the card is off the page.
        EXPECT_EQ(cardIndex(*editor, QStringLiteral("b-file")) < 0, c.removes) << c.name;
    }
    // The hover must not outlive the card it pointed to.
    EXPECT_EQ(editor->hoveredBlock(), std::nullopt);
    editor->undoManager().undo();
    drainEvents();
    EXPECT_EQ(editor->storage().text(), before);
    EXPECT_GE(cardIndex(*editor, QStringLiteral("b-file")), 0);
}

TEST_F(PageClicks, TheLeftoversTakeATitleOntoThePageAndTickTheirBoxes)
{
    // Every child is listed under the page, none on it.
    Editor* editor = openPage({blockOf(QStringLiteral("b-text"), QStringLiteral("Plain words"))});
    app::PageTextView& leftovers = *editor->leftoversView();
    ASSERT_FALSE(leftovers.isHidden());
    const auto glyphOf = [&](const QString& text) {
        // The rectangle of the first character of the text's first occurrence.
        return leftovers.characterRect(int(leftovers.storage().text().indexOf(text)));
    };

    // 10 pixels past the inset is on the box, not on the title.
    click(leftovers, {app::PageTextView::insetX + 10, glyphOf(QStringLiteral("Buy eggs")).center().y()});
    EXPECT_TRUE(runUntil([&] { return !done(eggs); })) << "the box unticks";
    EXPECT_FALSE(leftovers.isHidden());

    const QRectF milkGlyph = glyphOf(QStringLiteral("milk"));
    const QPointF onTitle(milkGlyph.left() + 1, milkGlyph.center().y());
    // The caret's offset within "Buy milk", where "milk" begins 4 characters in. The same offset
    // is expected once the title is on the page.
    const int titleAt = leftovers.cursorForPosition(onTitle.toPoint()).position()
        - int(leftovers.storage().text().indexOf(QStringLiteral("Buy milk")));
    // At 0 the last check could not tell a kept offset from a caret put at the title's start.
    ASSERT_GT(titleAt, 0);
    click(leftovers, onTitle);
    // One click takes the whole list over, not just milk, so nothing is left to show.
    EXPECT_TRUE(leftovers.isHidden() || leftovers.storage().length() == 0);
    EXPECT_EQ(shape(*editor).front(), QStringLiteral("text:Plain words"));
    EXPECT_TRUE(editor->textView()->hasFocus());
    EXPECT_EQ(editor->textView()->selectedRange(),
        (kit::TextRange{int(editor->storage().text().indexOf(QStringLiteral("Buy milk"))) + titleAt, 0}));
}

TEST_F(PageClicks, AClickThatNoItemTakesInTheLeftoversOrOnTheEditorPutsTheCaretAtTheEnd)
{
    Editor* editor = openPage({blockOf(QStringLiteral("b-text"), QStringLiteral("Plain words"))});
    app::PageTextView& leftovers = *editor->leftoversView();
    // U+FFFC is the character that holds an attachment's place in the text, so this is the first
    // card.
    const QRectF card = leftovers.characterRect(int(leftovers.storage().text().indexOf(QChar(0xFFFC))));
    // Makes sure the rectangle is a card's and not that of a line of text.
    ASSERT_GT(card.height(), 30);
    const auto atTheEnd = [&] {
        // The end of the page is in the end view when that is shown, and in the text view
        // otherwise.
        app::PageTextView* end = editor->endView()->isHidden() ? editor->textView() : editor->endView();
        return end->hasFocus() && end->selectedRange() == kit::TextRange{end->storage().length(), 0};
    };
    // 3 pixels above the card, where no item takes the click.
    click(leftovers, {200, card.top() - 3});
    EXPECT_TRUE(atTheEnd());
    EXPECT_EQ(leftovers.selectedRange().length, 0) << "the leftovers select nothing of their own";

    // Moves focus and caret away from the end, so the second check cannot pass on the first
    // click's result.
    editor->textView()->setFocus();
    editor->textView()->setSelectedRange({0, 0});
    std::optional<QPoint> beside;
    // Searches upwards for a point that no child widget covers, because only there does the editor
    // itself get the click.
    for (int y = editor->height() - 1; y >= 0 && !beside; --y)
        if (!editor->childAt(200, y))
            beside = QPoint(200, y);
    ASSERT_TRUE(beside);
    QTest::mouseClick(editor, Qt::LeftButton, {}, *beside);
    drainEvents();
    EXPECT_TRUE(atTheEnd());
}

TEST_F(PageClicks, OnlyATickPlaysTheThemeSoundAndOnlyWithSoundsOn)
{
    RecordingSoundOutput sounds;
    ThemeSoundPlayer::shared().setOutput(&sounds);
    for (const bool on : {true, false}) {
        SettingRecord s = makeSetting(QStringLiteral("s-sounds"), account.userID);
        s.key = QStringLiteral("sounds");
        s.value = on ? QStringLiteral("true") : QStringLiteral("false");
        // The row keeps one id through both rounds: update reports whether it was there, and
        // insert covers the first time.
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, s))
                RowCoding::insert(h, s);
        });
        // Milk open and eggs done, so that the first click is a tick and the second an untick in
        // both rounds.
        model->engine().subtasks().setSubtask(milk, false);
        model->engine().subtasks().setSubtask(eggs, true);
        sounds.played.clear();
        Editor* editor = openPage();
        click(*editor->textView(), onLine(*editor, "milk", 12));
        EXPECT_TRUE(runUntil([&] { return done(milk); }));
        if (on) {
            EXPECT_TRUE(runUntil([&] { return sounds.played.size() == 1; }));
        }
        click(*editor->textView(), onLine(*editor, "eggs", 12));
        EXPECT_TRUE(runUntil([&] { return !done(eggs); }));
        // A sound that should not come cannot be waited for, so this gives a late one time to
        // arrive.
        QTest::qWait(100);
        // One with sounds on: milk's tick plays, and the untick of eggs adds nothing.
        EXPECT_EQ(sounds.played.size(), on ? 1U : 0U) << (on ? "sounds on" : "sounds off");
        delete editor;
    }
    // The shared player outlives this test and must not keep a pointer to the local output.
    ThemeSoundPlayer::shared().setOutput(nullptr);
}

TEST_F(PageClicks, APressWhileComposingTypesTheCompositionFirst)
{
    Editor* editor = openPage();
    app::PageTextView& view = *editor->textView();
    view.setFocus();
    // "words" has 5 letters, so the caret stands right after it.
    view.setSelectedRange({indexOf(*editor, "words") + 5, 0});
    // Preedit text without a commit: "ka" is shown but not yet part of the storage.
    QInputMethodEvent composing(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(&view, &composing);
    ASSERT_TRUE(view.isComposing());
    click(view, onLine(*editor, "milk", 12));
    EXPECT_FALSE(view.isComposing());
    // The composition goes in where it was being typed, not at the place of the click, which still
    // ticks the box.
    EXPECT_TRUE(editor->storage().text().contains(QStringLiteral("Plain wordska")));
    EXPECT_TRUE(runUntil([&] { return done(milk); }));
}

TEST_F(PageClicks, AVideosPosterPlaysItInPlaceAndWithoutOneTheTileIsTheCard)
{
    FileRecord video = file(QStringLiteral("F-V"), QStringLiteral("walk.mp4"));
    video.contentType = QStringLiteral("video/mp4");
    model->store().write([&](sql::Handle& h) { RowCoding::update(h, video); });
    Editor* editor = openPage({PageBlock::child(PageBlock::Kind::file, video.id, QStringLiteral("b-video"))});
    const QRectF card = cardOf(*editor, QStringLiteral("b-video"));
    // A point in the picture part of the card, 100 pixels down, well above the caption.
    const QPointF tile(card.right() - 80, card.top() + 100);

    click(*editor->textView(), tile);
    EXPECT_EQ(editor->playingVideo(), std::nullopt) << "no poster yet";
    EXPECT_EQ(editor->selectedBlock(), QStringLiteral("b-video"));

    // Pictures are stored under the item key, so the id F-V appears here in lower case.
    app::PageEditorTesting::setPicture(*editor, QStringLiteral("file:f-v"), QImage(64, 36, QImage::Format_RGB32));
    // The same point as before: only the poster turns selecting into playing.
    click(*editor->textView(), tile);
    EXPECT_EQ(editor->playingVideo(), QStringLiteral("file:f-v"));
}

TEST_F(PageClicks, TheLeftoversShowNoRemoveButtonAndGiveTheirTitlesPoints)
{
    Editor* editor = openPage({blockOf(QStringLiteral("b-text"), QStringLiteral("Plain words"))});
    app::PageTextView& leftovers = *editor->leftoversView();
    const QRectF card = leftovers.characterRect(int(leftovers.storage().text().indexOf(QChar(0xFFFC))));
    hover(leftovers, card.center());
    EXPECT_EQ(editor->hoveredBlock(), std::nullopt);

    const std::optional<QPointF> point = editor->leftoverLinePoint(QStringLiteral("Buy milk"));
    ASSERT_TRUE(point);
    // The point is in the text view's viewport, so it goes up to the editor and down again into
    // the leftovers' viewport.
    const QPointF inLeftovers = leftovers.viewport()->mapFrom(editor, editor->textView()->viewport()->mapTo(editor, *point));
    const std::optional<Editor::ItemHit> hit = editor->itemHit(inLeftovers, leftovers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->key, QStringLiteral("subtask:") + milk.toLower());
    // The hit's offset is measured across the line, and anything under the box's width would tick
    // instead.
    EXPECT_GE(hit->offset, app::PageTextView::subtaskBoxWidth) << "on the title, not the box";
    EXPECT_EQ(editor->leftoverLinePoint(QStringLiteral("Buy bread")), std::nullopt);
    EXPECT_EQ(editor->leftoverLinePoint(QStringLiteral("Plain words")), std::nullopt) << "the page is not searched";
}

TEST_F(PageClicks, AViewWhoseEditorIsGoneEditsTextOnly)
{
    Editor* editor = openPage();
    app::PageTextView& view = *editor->textView();
    const QPointF box = onLine(*editor, "milk", 12);
    // Cuts the view off from its editor; a click on the box then has nothing to tick and just
    // places the caret.
    view.editor = nullptr;
    click(view, box);
    drainEvents();
    EXPECT_FALSE(done(milk));
    EXPECT_EQ(view.selectedRange(), (kit::TextRange{view.cursorForPosition(box.toPoint()).position(), 0}));
    // Restored before the fixture tears the page down.
    view.editor = editor;
}

TEST_F(PageClicks, FocusTakenByAMenuOrAnotherWindowIsLeftAlone)
{
    Editor* editor = openPage();
    int refreshed = 0;
    QObject::connect(editor->textView(), &app::PageTextView::focusChanged, [&] { ++refreshed; });
    struct Case {
        Qt::FocusReason reason;
        // Plain signals is a macro in Qt's headers, so it would not do as a field name.
        int signals_;
    };
    // Losing focus to a popup or to another window sends no signal; losing it to a click elsewhere
    // sends exactly one.
    for (const Case& c : std::vector<Case>{
             {Qt::PopupFocusReason, 0}, {Qt::ActiveWindowFocusReason, 0}, {Qt::MouseFocusReason, 1}}) {
        refreshed = 0;
        QFocusEvent out(QEvent::FocusOut, c.reason);
        // Delivered before the call returns, so the count can be checked without draining events.
        QCoreApplication::sendEvent(editor->textView(), &out);
        EXPECT_EQ(refreshed, c.signals_) << c.reason;
    }
}

} // namespace
} // namespace tf::testing
