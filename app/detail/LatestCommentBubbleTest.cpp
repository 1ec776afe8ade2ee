/*
 * Tests the bubble that previews the newest comment and the fade that goes with it: its texts,
 * one-line drawing, count box, clicks and gradient. The tests fill a bubble with a CommentContent
 * from content() and compare its state or its drawn pixels. Those that click first activate a real
 * window, because the click is sent to the window and not to a widget. The last test draws light
 * and dark pictures and checks only that they were saved.
 */
#include "app/detail/FadeView.h"
#include "app/detail/LatestCommentBubble.h"

#include "app/shell/ThemeColor.h"
#include "app/window/AvatarView.h"
#include "core/present/CommentText.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/Gallery.h"
#include "testing/app/WidgetPixels.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::detail::FadeView;
using app::detail::LatestCommentBubble;

// The flag for my own comment also picks the author's id, u-ann or u-bo, while the shown name is
// passed separately. An owner marks the author as an agent; nullopt stands for a person.
CommentContent content(const QString& text, const QString& author, std::optional<QString> owner, bool mine)
{
    CommentRecord comment = makeComment(QStringLiteral("c-1"), QStringLiteral("t-1"), QStringLiteral("l-1"));
    comment.text = text;
    comment.authorID = mine ? QStringLiteral("u-ann") : QStringLiteral("u-bo");
    return CommentContent(comment, author, std::move(owner), mine, QStringLiteral("now"));
}

// Clicks through the window, so the click lands on whatever is on top there.
void clickInWindow(QWidget& window, const QPoint& at)
{
    // windowHandle() is null until the window has a native window, so a test has to show it first.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    drainEvents();
}

class LatestBubble : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    // Waits for the shutdown here because members are destroyed after the destructor's body, so
    // the model is still alive.
    ~LatestBubble() override { blockOn(model->shutdown()); }
};

TEST_F(LatestBubble, AuthorLinesAndOneLineOfText)
{
    struct Case {
        const char* name;
        CommentContent latest;
        QString line;
        QString who;
    };
    // Each newline becomes one space and runs are not collapsed, so the blank line in the last
    // case leaves two spaces. The Markdown stars vanish from the first. My own comments read You,
    // even when an owner is given.
    const Case cases[] = {
        {"own", content(QStringLiteral("First line\nsecond **line**"), QStringLiteral("Ann"), std::nullopt, true),
            QStringLiteral("First line second line"), QStringLiteral("You")},
        {"own agent's owner is not shown for me",
            content(QStringLiteral("Mine"), QStringLiteral("Ann"), QStringLiteral("Ann"), true), QStringLiteral("Mine"),
            QStringLiteral("You")},
        {"a person", content(QStringLiteral("Hello"), QStringLiteral("Bo"), std::nullopt, false),
            QStringLiteral("Hello"), QStringLiteral("Bo")},
        {"an agent", content(QStringLiteral("Done\n\nall"), QStringLiteral("Helper"), QStringLiteral("Bo"), false),
            QStringLiteral("Done  all"), QStringLiteral("Helper Bo")},
    };
    for (const Case& c : cases) {
        // A new bubble for each case, so nothing left from the previous fill can make a check
        // pass.
        LatestCommentBubble bubble(*model);
        bubble.resize(300, 46);
        bubble.fill(c.latest, 0, model->palette());
        EXPECT_EQ(bubble.line(), c.line) << c.name;
        EXPECT_EQ(bubble.who(), c.who) << c.name;
        EXPECT_EQ(bubble.avatar().userID(), c.latest.comment.authorID) << c.name;
        // The spoken name is checked against the comment's plain text, not against the single line
        // that is drawn.
        EXPECT_EQ(bubble.accessibleName(),
            QStringLiteral("Latest comment: ") + CommentText::plain(c.latest.comment.text))
            << c.name;
    }
}

TEST_F(LatestBubble, ALongCommentStaysOnItsOneLine)
{
    LatestCommentBubble bubble(*model);
    bubble.resize(260, 46);
    // Six copies make 198 characters with newlines among them, so both wrapping and running over
    // the edge would show at 260 pixels.
    bubble.fill(content(QString(QStringLiteral("a long comment that does not fit\n")).repeated(6), QStringLiteral("Bo"),
                    std::nullopt, false),
        2, model->palette());
    const QImage image = drawn(bubble);
    const QColor ink = app::themeColor(model->palette().colors.fgPrimary);
    // Counts nearly opaque pixels within 30 of the primary text colour in each channel. The
    // tolerance takes in slightly blended glyph pixels while leaving out clearly different
    // colours.
    const QRect inked = pixelBounds(image, [&](const QColor& c) {
        return c.alpha() > 200 && qAbs(c.red() - ink.red()) < 30 && qAbs(c.green() - ink.green()) < 30
            && qAbs(c.blue() - ink.blue()) < 30;
    });
    // Without any matching pixel the bounds would say nothing about where the text was drawn.
    ASSERT_FALSE(inked.isEmpty());
    EXPECT_GE(inked.top(), bubble.lineRect().top());
    EXPECT_LE(inked.bottom(), bubble.lineRect().bottom());
    EXPECT_LE(inked.right(), bubble.lineRect().right());
}

TEST_F(LatestBubble, TheCountBoxHidesAtZeroAndGrowsWithItsDigits)
{
    LatestCommentBubble bubble(*model);
    bubble.resize(300, 46);
    // isVisible() is false for a child of a hidden widget, so the box could not count as shown
    // without this.
    bubble.show();
    struct Case {
        int others;
        bool shown;
        QString text;
    };
    // The same bubble goes through all cases, so the box must appear after being hidden and widen
    // from one fill to the next.
    const Case cases[] = {{0, false, {}}, {3, true, "+3"}, {12, true, "+12"}, {123456, true, "+123456"}};
    for (const Case& c : cases) {
        bubble.fill(content(QStringLiteral("Hi"), QStringLiteral("Bo"), std::nullopt, false), c.others,
            model->palette());
        QLabel& box = bubble.countBox();
        EXPECT_EQ(box.isVisible(), c.shown) << c.others;
        if (!c.shown) {
            continue;
        }
        EXPECT_EQ(box.text(), c.text);
        const int textWidth = box.fontMetrics().horizontalAdvance(c.text);
        // Five pixels on each side of the text, but at least 24 in all: a text 12 wide gives 24,
        // one 40 wide gives 50.
        EXPECT_EQ(box.width(), qMax(24, textWidth + 10)) << c.others;
        EXPECT_EQ(box.height(), 24);
        // QRect's right() is the last pixel inside, hence the + 1; the box ends at 289, 11 pixels
        // short of the bubble's edge.
        EXPECT_EQ(box.geometry().right() + 1, 300 - 11);
        // A box 24 high centred in 46 covers rows 11 to 34, and QRect rounds their centre down to
        // 22.
        EXPECT_EQ(box.geometry().center().y(), 46 / 2 - 1);
        // The text gives way to the box.
        EXPECT_LE(bubble.lineRect().right() + 1, box.x() - 8);
    }
    // The box still holds +123456 from the last case, which proves that the width can exceed its
    // minimum.
    EXPECT_GT(bubble.countBox().width(), 24);
}

TEST_F(LatestBubble, AClickAnywhereRunsOnClickOnceAndItIsOneButton)
{
    QWidget window;
    window.resize(340, 80);
    auto* bubble = new LatestCommentBubble(*model, &window);
    bubble->setGeometry(10, 10, 300, 46);
    bubble->fill(content(QStringLiteral("Hi"), QStringLiteral("Bo"), std::nullopt, false), 4, model->palette());
    int clicks = 0;
    bubble->onClick = [&] { ++clicks; };
    ASSERT_TRUE(activate(window));
    // Covers the child areas and two points near opposite corners; 299, 45 is the last pixel
    // inside a 300 by 46 bubble.
    const QPoint places[] = {
        bubble->avatar().geometry().center(),
        bubble->lineRect().center(),
        bubble->whoRect().center(),
        bubble->countBox().geometry().center(),
        {1, 1},
        {299, 45},
    };
    for (const QPoint& place : places) {
        const int before = clicks;
        // The places are in the bubble's coordinates, so 1, 1 becomes 11, 11 in the window.
        clickInWindow(window, bubble->mapTo(&window, place));
        EXPECT_EQ(clicks, before + 1) << place.x() << "," << place.y();
    }
    // Lies left of and below the bubble, so the count stays at the six clicks made above.
    clickInWindow(window, {5, 70});
    EXPECT_EQ(clicks, 6);
    EXPECT_EQ(bubble->cursor().shape(), Qt::PointingHandCursor);

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(bubble);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Latest comment: Hi"));
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // An assistive press shows the button down for a moment first.
    EXPECT_TRUE(runUntil([&] { return clicks == 7; }));
    // Runs what is still queued, so a press that counted twice would show up as 8.
    drainEvents();
    EXPECT_EQ(clicks, 7);
}

TEST_F(LatestBubble, TheFadeIsAGradientOver28PixelsThenSolidAndClicksPassThrough)
{
    QWidget window;
    window.resize(200, 120);
    auto* under = new QPushButton(QStringLiteral("Under"), &window);
    under->setGeometry(0, 0, 200, 120);
    int pressed = 0;
    QObject::connect(under, &QPushButton::clicked, [&] { ++pressed; });
    // Created after the button and therefore stacked above it, so the click at the end has to pass
    // through the fade.
    auto* fade = new FadeView(&window);
    fade->setGeometry(0, 20, 200, 80);
    LatestCommentBubble bubble(*model);
    bubble.setFade(fade);
    bubble.fill(content(QStringLiteral("Hi"), QStringLiteral("Bo"), std::nullopt, false), 0, model->palette());
    // Filling the bubble also colours its fade, from the palette's raised background.
    EXPECT_EQ(fade->color(), app::themeColor(model->palette().colors.bgRaised));
    // Replaces the theme's colour with a known one for the pixel checks.
    fade->setColor(QColor(200, 0, 0));

    const QImage image = drawn(*fade);
    // Opacity grows with the row: 0 at the top, 14 / 28 of 255 or about 128 halfway, and about 237
    // at row 26. From row 28 on, the colour must match exactly.
    EXPECT_LT(image.pixelColor(100, 0).alpha(), 20);
    EXPECT_NEAR(image.pixelColor(100, 14).alpha(), 128, 20);
    EXPECT_GT(image.pixelColor(100, 26).alpha(), 230);
    for (const int y : {28, 50, 79}) {
        EXPECT_EQ(image.pixelColor(100, y), QColor(200, 0, 0)) << y;
    }
    // A fade shorter than the gradient is all gradient.
    fade->resize(200, 10);
    EXPECT_LT(drawn(*fade).pixelColor(100, 9).alpha(), 255);

    ASSERT_TRUE(activate(window));
    // Row 60 is inside the fade, which covers rows 20 to 99 of the window.
    clickInWindow(window, {100, 60});
    EXPECT_EQ(pressed, 1);
}

TEST_F(LatestBubble, ReviewPictures)
{
    const Gallery gallery(QStringLiteral("comments"));
    for (const bool dark : {false, true}) {
        // The palette is made here rather than taken from the model, so both appearances are drawn
        // whatever the model uses.
        const app::Palette palette = app::Palette::make(Appearance::defaultAppearance(), dark);
        QWidget sheet;
        fillBackdrop(sheet, app::themeColor(palette.colors.bgBase));
        sheet.resize(340, 130);
        auto* fade = new FadeView(&sheet);
        fade->setGeometry(0, 20, 340, 110);
        // Made after the fade so that it lies on top of it.
        auto* bubble = new LatestCommentBubble(*model, &sheet);
        bubble->setFade(fade);
        bubble->setGeometry(10, 50, 320, 46);
        bubble->fill(content(QStringLiteral("The newest comment, long enough that it ends in an ellipsis somewhere"),
                         QStringLiteral("Helper"), QStringLiteral("Bo"), false),
            12, palette);
        EXPECT_TRUE(gallery.save(sheet, dark ? QStringLiteral("bubble-dark") : QStringLiteral("bubble-light")));
    }
}

} // namespace
} // namespace tf::testing
