/*
 * Exercises a comment's view from outside: its menu, its link clicks, the layout of face, text and
 * meta line, and the swapping of its body. The fixture builds views that show at 320 wide and
 * switches copying to an in-memory pasteboard. Link clicks end in the recording workspace, in a
 * question to the scripted prompter, or, while TF_SNAPSHOT is set, in the static list
 * CommentTextField::clickedLinks(). That list and the environment variable outlive a single view,
 * so tests compare the list's size before and after, and the fixture clears the variable at the
 * end.
 */
#include "app/detail/thread/CommentTextField.h"
#include "app/detail/thread/CommentView.h"

#include "app/detail/card/DetailText.h"
#include "app/detail/thread/MetaLineLabel.h"
#include "app/sharing/ClosureMenuItem.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/shell/ThemeColor.h"
#include "app/views/people/AvatarView.h"
#include "kit/actions/MenuInk.h"
#include "kit/desktop/AppPasteboard.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/Gallery.h"
#include "testing/app/WidgetPixels.h"
#include "testing/desktop/RecordingWorkspace.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::detail::CommentTextField;
using app::detail::CommentView;

// The menu as a person reads it: titles, "-" for a separator.
QStringList titles(const QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out.push_back(QStringLiteral("-"));
        } else if (auto* item = qobject_cast<app::ClosureMenuItem*>(action)) {
            out.push_back(item->plainTitle());
        } else {
            // An ordinary Qt action may carry a mnemonic mark and a shortcut after a tab:
            // "&Copy\tCtrl+C" is read as "Copy", so titles compare equal whatever keys the
            // platform adds.
            out.push_back(action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
        }
    }
    return out;
}

// Looks only at ClosureMenuItem actions, so an item of Qt's standard text menu is not found even
// when its title matches. The result is null when nothing matches, and the tests use it unchecked:
// ask only for titles the menu must hold.
QAction* item(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        auto* closure = qobject_cast<app::ClosureMenuItem*>(action);
        if (closure && closure->plainTitle() == title) {
            return action;
        }
    }
    return nullptr;
}

// Plain words around one link in `color`.
std::unique_ptr<QTextDocument> linkedText(const QString& href, const QColor& color)
{
    auto body = std::make_unique<QTextDocument>();
    QTextCursor cursor(body.get());
    // These four characters put the link at positions 4 to 19, which clickLink relies on when it
    // aims at position 6. Change the words here and that position must change too.
    cursor.insertText(QStringLiteral("See "));
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(href);
    link.setForeground(color);
    cursor.insertText(QStringLiteral("the linked page"), link);
    // The empty format ends the link. Without it the cursor would go on inserting in the link's
    // format, and " soon" would be clickable as well.
    cursor.insertText(QStringLiteral(" soon"), QTextCharFormat());
    return body;
}

// The setup shared by these tests: a running model, a workspace that notes what was opened, and
// helpers that build a filled view or click its link.
class CommentViews : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    RecordingWorkspace workspace;

    // Copy Text is checked by reading the pasteboard back, so it is switched to memory before a
    // test body runs.
    CommentViews() { app::ProgramPasteboard::useMemory(); }
    ~CommentViews() override
    {
        // The variable belongs to the whole process. Left set, it would make the link clicks of a
        // later test be recorded instead of opened.
        qunsetenv("TF_SNAPSHOT");
        // Waits for the shutdown to finish while the model still exists; the member itself is
        // destroyed only after this body.
        blockOn(model->shutdown());
    }

    // Makes a shown view with no parent; the caller owns it. Text and meta line are set before the
    // height is asked for, because no layout manages the view and nothing here would resize it
    // afterwards.
    std::unique_ptr<CommentView> comment(const QString& text)
    {
        auto view = std::make_unique<CommentView>(*model);
        view->text().setBody(app::detail::commentBodyText(text, model->palette()));
        view->setMeta(QStringLiteral("Bo · 2 min"));
        view->resize(320, view->heightForWidth(320));
        view->show();
        return view;
    }

    static ReportPrompt reportOfBo()
    {
        // The result of make is dereferenced without a check, so the arguments have to be ones it
        // accepts.
        return *ReportPrompt::make(ReportTarget::comment(QStringLiteral("c-1")), QStringLiteral("u-bo"),
            QStringLiteral("Bo"), QStringLiteral("u-ann"), false);
    }

    // Clicks the middle of the link's first word.
    static void clickLink(CommentTextField& field)
    {
        // Position 6 falls after "See th", inside the link's first word, so the caret's rectangle
        // there lies on the link and not at its edge.
        QTextCursor at(field.document());
        at.setPosition(6);
        const QRect rect = field.cursorRect(at);
        // cursorRect answers in viewport coordinates, and the viewport is also the widget that
        // receives the mouse, so the point needs no mapping.
        QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, rect.center());
    }
};

// Checks the exact menu for each kind of comment. Setting the edit and delete callbacks or the
// report prompt is what makes the matching items appear; Copy Text is there in all three cases.
TEST_F(CommentViews, MenuItemsOrderSeparatorsAndTint)
{
    struct Case {
        const char* name;
        bool own;
        bool report;
        QStringList menu;
    };
    const Case cases[] = {
        {"own", true, false, {"Copy Text", "Edit Comment…", "Delete Comment"}},
        {"another's with a report", false, true, {"Copy Text", "-", "Report Comment…"}},
        {"another's without a report", false, false, {"Copy Text"}},
    };
    for (const Case& c : cases) {
        auto view = comment(QStringLiteral("**Bold** words and `code`"));
        int edits = 0;
        int deletes = 0;
        if (c.own) {
            view->setEdit([&] { ++edits; });
            view->setDelete([&] { ++deletes; });
        }
        if (c.report) {
            view->setReport(reportOfBo());
        }
        std::unique_ptr<QMenu> menu = view->makeMenu();
        EXPECT_EQ(titles(*menu), c.menu) << c.name;
        for (QAction* action : menu->actions()) {
            EXPECT_TRUE(action->shortcut().isEmpty()) << c.name;
        }
        if (c.own) {
            // Only the destructive item is tinted: Delete Comment carries the palette's danger
            // colour, while Edit Comment… has no ink at all.
            const auto tint = kit::MenuInk::of(*item(*menu, QStringLiteral("Delete Comment")));
            // Stops the test here if there is no tint, since the next line dereferences it.
            ASSERT_TRUE(tint.has_value());
            EXPECT_EQ(*tint, app::themeColor(model->palette().colors.fgDanger));
            EXPECT_FALSE(kit::MenuInk::of(*item(*menu, QStringLiteral("Edit Comment…"))).has_value());
            item(*menu, QStringLiteral("Edit Comment…"))->trigger();
            item(*menu, QStringLiteral("Delete Comment"))->trigger();
            EXPECT_EQ(edits, 1);
            EXPECT_EQ(deletes, 1);
        }
        item(*menu, QStringLiteral("Copy Text"))->trigger();
        // The copy holds the words as shown, without markup: "**Bold** words and `code`" arrives
        // as "Bold words and code".
        EXPECT_EQ(app::ProgramPasteboard::shared().text(), QStringLiteral("Bold words and code")) << c.name;
    }
}

// The menu is owned by the caller and can outlive the view, for example when a comment disappears
// while its menu is open.
TEST_F(CommentViews, MenuItemsOfADeletedViewDoNothing)
{
    auto view = comment(QStringLiteral("Gone soon"));
    int edits = 0;
    view->setEdit([&] { ++edits; });
    std::unique_ptr<QMenu> menu = view->makeMenu();
    // From here on the items must not touch the view. The edit callback stays uncalled, while Copy
    // Text still delivers the words, so it cannot depend on reading them from the view when
    // triggered.
    view.reset();
    item(*menu, QStringLiteral("Edit Comment…"))->trigger();
    item(*menu, QStringLiteral("Copy Text"))->trigger();
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(app::ProgramPasteboard::shared().text(), QStringLiteral("Gone soon"));
}

// With a selection the field shows its own text menu followed by the comment's items. Copy Text is
// left out there, as the text menu already has a Copy.
TEST_F(CommentViews, TheSelectionMenuTakesTheCommentItemsWithoutASecondCopy)
{
    struct Case {
        const char* name;
        bool own;
        QStringList tail; // after the text's own items
    };
    const Case cases[] = {
        {"own", true, {"-", "Edit Comment…", "Delete Comment"}},
        {"another's with a report", false, {"-", "Report Comment…"}},
    };
    for (const Case& c : cases) {
        auto view = comment(QStringLiteral("Some words to select"));
        if (c.own) {
            view->setEdit([] {});
            view->setDelete([] {});
        } else {
            view->setReport(reportOfBo());
        }
        CommentTextField& field = view->text();
        // Without a selection a right click shows the comment's menu.
        EXPECT_EQ(titles(*field.menuAt({2, 2})), titles(*view->makeMenu())) << c.name;

        QTextCursor all(field.document());
        all.select(QTextCursor::Document);
        field.setTextCursor(all);
        // The caller owns a standard context menu, hence the unique_ptr. Taking the expected head
        // from Qt itself keeps the test independent of which items the platform's menu has.
        const QStringList own = titles(*std::unique_ptr<QMenu>(field.createStandardContextMenu({2, 2})));
        const QStringList merged = titles(*field.menuAt({2, 2}));
        EXPECT_EQ(merged, own + c.tail) << c.name;
        EXPECT_FALSE(merged.contains(QStringLiteral("Copy Text"))) << c.name;
        // Exactly one Copy: the text's own. The check compares whole titles, so "Copy Text" would
        // not be counted here, which is why it is ruled out separately.
        EXPECT_EQ(merged.count(QStringLiteral("Copy")), 1) << c.name;
    }
    // Copy Text alone: the text's menu as it is, no separator added.
    auto plain = comment(QStringLiteral("Nothing else"));
    QTextCursor all(plain->text().document());
    all.select(QTextCursor::Document);
    plain->text().setTextCursor(all);
    const QStringList own = titles(*std::unique_ptr<QMenu>(plain->text().createStandardContextMenu({2, 2})));
    EXPECT_EQ(titles(*plain->text().menuAt({2, 2})), own);
}

// Each case clicks a link and checks three outcomes together: whether a question was asked,
// whether the workspace opened the address, and whether the click was recorded.
TEST_F(CommentViews, LinkClicksOpenThroughTheWorkspaceOrAskOrAreRecorded)
{
    struct Case {
        const char* href;
        bool automation;
        const char* answer; // none: no question
        bool opens;
    };
    // Web and mail addresses open without a question, while file and smb addresses ask first and
    // open only on "Open". With automation on, even a file address is just recorded, with neither
    // a question nor an opening.
    const Case cases[] = {
        {"http://example.org/a", false, nullptr, true},
        {"https://example.org/b?c=d", false, nullptr, true},
        {"mailto:bo@example.org", false, nullptr, true},
        {"file:///home/bo/notes.txt", false, "Open", true},
        {"smb://server/share", false, "Cancel", false},
        {"https://example.org/recorded", true, nullptr, false},
        {"file:///recorded/too", true, nullptr, false},
    };
    for (const Case& c : cases) {
        if (c.automation) {
            qputenv("TF_SNAPSHOT", "shot.png");
        } else {
            // Needed in each case, because the loop would otherwise carry a setting over from an
            // earlier one.
            qunsetenv("TF_SNAPSHOT");
        }
        if (c.answer) {
            // The answer has to be queued before the click, as the question may be asked while the
            // click is being handled.
            prompter.answer(QString::fromLatin1(c.answer));
        }
        workspace.opened.clear();
        // Questions and recorded links pile up over the cases, so only the growth since this point
        // is compared.
        const std::size_t askedBefore = prompter.asked().size();
        const qsizetype recordedBefore = CommentTextField::clickedLinks().size();
        auto view = std::make_unique<CommentView>(*model);
        view->text().setBody(linkedText(QString::fromLatin1(c.href), Qt::red));
        view->resize(320, view->heightForWidth(320));
        view->show();
        clickLink(view->text());
        drainEvents();
        const QUrl url(QString::fromLatin1(c.href));
        EXPECT_EQ(prompter.asked().size() - askedBefore, c.answer ? 1U : 0U) << c.href;
        // An assertion and not an expectation, because front() on an empty list below would be
        // undefined.
        ASSERT_EQ(workspace.opened.size(), c.opens ? 1U : 0U) << c.href;
        if (c.opens) {
            EXPECT_EQ(workspace.opened.front(), url);
        }
        if (c.automation) {
            ASSERT_EQ(CommentTextField::clickedLinks().size(), recordedBefore + 1) << c.href;
            EXPECT_EQ(CommentTextField::clickedLinks().back(), QString::fromLatin1(c.href));
        } else {
            EXPECT_EQ(CommentTextField::clickedLinks().size(), recordedBefore) << c.href;
        }
    }
    // Both queued answers, "Open" and "Cancel", were used up by a real question.
    EXPECT_EQ(prompter.pending(), 0U);
}

// Paints a fully selected text and looks for colours by pixel. Highlight and link colours are
// chosen far apart, so that blended glyph edges cannot be taken for the wrong one.
TEST_F(CommentViews, SelectedTextKeepsTheLinkColourOverTheHighlight)
{
    CommentView view(*model);
    view.text().setBody(linkedText(QStringLiteral("https://example.org"), QColor(220, 0, 0)));
    view.resize(320, view.heightForWidth(320));
    QPalette highlight = view.text().palette();
    highlight.setColor(QPalette::Highlight, QColor(0, 0, 230));
    highlight.setColor(QPalette::HighlightedText, Qt::white);
    view.text().setPalette(highlight);
    QTextCursor all(view.text().document());
    all.select(QTextCursor::Document);
    view.text().setTextCursor(all);
    const QImage image = drawn(view.text());
    // The bounds are loose since antialiasing mixes the link's (220, 0, 0) with the highlight's
    // (0, 0, 230) at the edges of letters.
    const auto reddish = [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 120; };
    const auto blue = [](const QColor& c) { return c.blue() > 200 && c.red() < 40 && c.green() < 40; };
    const auto white = [](const QColor& c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; };
    // Proves that the selection was painted. Without this, red letters on an unselected background
    // would satisfy the next check too.
    EXPECT_FALSE(pixelBounds(image, blue).isEmpty());
    EXPECT_FALSE(pixelBounds(image, reddish).isEmpty());
    // White is the HighlightedText colour set above, so finding none means that the selection
    // recolours neither the link nor the plain words around it.
    EXPECT_TRUE(pixelBounds(image, white).isEmpty());
}

// Pins the layout in numbers: the face spans x 6 to 26, the text starts 8 further right at 34 and
// takes the remaining 286 of 320.
TEST_F(CommentViews, TheTextTakesTheWidthRightOfTheFaceAndGrowsWithIt)
{
    auto shortOne = comment(QStringLiteral("Short"));
    auto longOne = comment(QString(QStringLiteral("many words in a long comment ")).repeated(12));
    for (CommentView* view : {shortOne.get(), longOne.get()}) {
        EXPECT_EQ(view->avatar().geometry(), QRect(6, 0, 20, 20));
        EXPECT_EQ(view->text().geometry().left(), 34);
        EXPECT_EQ(view->text().geometry().width(), 320 - 34);
        EXPECT_EQ(view->text().geometry().top(), -1);
        // QRect::bottom() is the last row inside the rectangle, so + 1 gives the edge below it and
        // + 2 is the gap to the meta line.
        EXPECT_EQ(view->meta().geometry().top(), view->text().geometry().bottom() + 1 + 2);
        // The meta line ends flush with the view, which shows that heightForWidth counted every
        // part and left no spare rows.
        EXPECT_EQ(view->meta().geometry().bottom() + 1, view->height());
        EXPECT_EQ(view->meta().textFormat(), Qt::PlainText);
    }
    EXPECT_GT(longOne->height(), shortOne->height() + 40);
    // Narrower, the long text takes more lines.
    EXPECT_GT(longOne->heightForWidth(200), longOne->heightForWidth(320));
}

// Measuring a text at some width means laying it out at that width. The test makes sure that such
// a measure does not remain as the layout that is drawn or clicked.
TEST_F(CommentViews, AMeasureAtAnotherWidthLeavesTheShownTextAtItsOwn)
{
    auto view = comment(QString(QStringLiteral("words that wrap in a comment ")).repeated(6));
    CommentTextField& field = view->text();
    const int shown = field.height();
    const int narrow = field.heightForWidth(120);
    EXPECT_GT(narrow, shown) << "narrower, more lines";
    const QColor ink = app::themeColor(model->palette().colors.fgPrimary);
    // Finds the area covered by letters: nearly opaque pixels within 40 of the text colour in each
    // channel, which lets slightly blended edges count.
    const QRect inked = pixelBounds(drawn(field), [&](const QColor& c) {
        return c.alpha() > 200 && qAbs(c.red() - ink.red()) < 40 && qAbs(c.green() - ink.green()) < 40
            && qAbs(c.blue() - ink.blue()) < 40;
    });
    // A text still laid out for 120 could not cover more than 120 across, so anything above 200
    // must come from the field's own width.
    EXPECT_GT(inked.width(), 200) << "drawn at its own width, not the one measured";
    EXPECT_LE(inked.bottom(), shown);
    // Asked again, both widths answer as before.
    EXPECT_EQ(field.heightForWidth(120), narrow);
    EXPECT_EQ(field.heightForWidth(field.width()), shown);

    // After a measure, a click on the text as drawn reaches its link.
    qputenv("TF_SNAPSHOT", "1");
    auto linked = std::make_unique<CommentView>(*model);
    linked->text().setBody(linkedText(QStringLiteral("https://example.org/far"), Qt::red));
    linked->resize(320, linked->heightForWidth(320));
    linked->show();
    // At 20 wide the words would wrap onto many lines, so a layout left over from this measure
    // would put the link somewhere other than where it is drawn.
    linked->text().heightForWidth(20);
    drawn(linked->text());
    const qsizetype before = CommentTextField::clickedLinks().size();
    clickLink(linked->text());
    ASSERT_EQ(CommentTextField::clickedLinks().size(), before + 1);
    EXPECT_EQ(CommentTextField::clickedLinks().back(), QStringLiteral("https://example.org/far"));
}

TEST_F(CommentViews, ANewBodyReplacesTheOldOneWhichIsFreed)
{
    auto view = comment(QStringLiteral("First words"));
    CommentTextField& field = view->text();
    // QPointer turns null when the document is deleted, so it shows the release without keeping
    // the document alive.
    const QPointer<QTextDocument> first = field.document();
    field.setBody(app::detail::commentBodyText(QStringLiteral("Second words"), model->palette()));
    EXPECT_FALSE(first) << "a field shown for long keeps no earlier texts";
    EXPECT_EQ(field.toPlainText(), QStringLiteral("Second words"));
    // A second check on the same rule: only the current document remains as a direct child of the
    // field.
    EXPECT_EQ(field.findChildren<QTextDocument*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

// Renders three typical comments in the light and the dark palette and saves a picture of each
// sheet. Apart from the saving itself nothing is asserted; the result is meant for the eye.
TEST_F(CommentViews, ReviewPictures)
{
    const Gallery gallery(QStringLiteral("comments"));
    for (const bool dark : {false, true}) {
        const app::Palette palette = app::Palette::make(Appearance::defaultAppearance(), dark);
        QWidget sheet;
        fillBackdrop(sheet, app::themeColor(palette.colors.bgRaised));
        sheet.resize(340, 200);
        struct Shown {
            const char* text;
            const char* meta;
            std::optional<kit::TextRange> owner;
        };
        // The range {7, 3} marks "Ann" in "Helper Ann · now": it starts after the seven characters
        // of "Helper " and is three long.
        const Shown shown[] = {
            {"My own comment with **bold** and a link https://example.org", "You · 2 min · edited", std::nullopt},
            {"Someone else's comment\nover two lines", "Bo · 5 min", std::nullopt},
            {"An agent wrote `code` here", "Helper Ann · now", kit::TextRange{7, 3}},
        };
        int y = 8;
        for (const Shown& s : shown) {
            // The sheet owns the views as their parent and deletes them when it goes out of scope
            // at the end of each round.
            auto* view = new CommentView(*model, &sheet);
            view->text().setBody(app::detail::commentBodyText(QString::fromUtf8(s.text), palette));
            view->setMeta(QString::fromUtf8(s.meta), s.owner);
            // The pane colours the meta line.
            QPalette meta = view->meta().palette();
            meta.setColor(QPalette::WindowText, app::themeColor(palette.colors.fgTertiary));
            view->meta().setPalette(meta);
            // Placed by hand, as the sheet has no layout: each view is as tall as its text needs
            // at 330, and the next one starts 14 below it.
            view->setGeometry(0, y, 330, view->heightForWidth(330));
            y += view->height() + 14;
        }
        EXPECT_TRUE(gallery.save(sheet, dark ? QStringLiteral("comments-dark") : QStringLiteral("comments-light")));
    }
}

} // namespace
} // namespace tf::testing
