/*
 * Drives a LatestCommentBubble and the FadeView behind it as real widgets and checks the strings,
 * geometry, pixels and clicks that come out. content() builds the input comment, the LatestBubble
 * fixture holds the model and a picture cache of its own, and the tests fill a bubble and read the
 * result back through its accessors or a rendered image. A face is looked up by the comment's
 * author ID, so people whose picture or hexagon matters are written to the store before fill()
 * runs. The author line comes from the arguments of content() instead, so the text tests store
 * nobody.
 */
#include "app/detail/card/FadeView.h"
#include "app/detail/thread/LatestCommentBubble.h"

#include "app/shell/ThemeColor.h"
#include "app/views/people/AvatarPictures.h"
#include "app/views/people/AvatarView.h"
#include "core/media/FileCache.h"
#include "core/model/rules/AgentColor.h"
#include "core/present/AgentAvatar.h"
#include "core/present/CommentText.h"
#include "core/store/RowCoding.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/Gallery.h"
#include "testing/app/WidgetPixels.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::detail::FadeView;
using app::detail::LatestCommentBubble;

// Without an explicit authorID the ID follows `mine`: u-ann when true, u-bo when false. The name
// is not consulted, so a comment by "Helper" with no ID still carries u-bo, and the face is then
// asked for under that ID.
CommentContent content(const QString& text, const QString& author, std::optional<QString> owner, bool mine,
    std::optional<QString> authorID = std::nullopt)
{
    CommentRecord comment = makeComment(QStringLiteral("c-1"), QStringLiteral("t-1"), QStringLiteral("l-1"));
    comment.text = text;
    comment.authorID = authorID.value_or(mine ? QStringLiteral("u-ann") : QStringLiteral("u-bo"));
    return CommentContent(comment, author, std::move(owner), mine, QStringLiteral("now"));
}

// Clicks through the window, so the click lands on whatever is on top there.
void clickInWindow(QWidget& window, const QPoint& at)
{
    // The event goes to the native window and Qt finds the child under the point, so a child that
    // swallowed the press would show up as a missing click. windowHandle() is null until the
    // window has been created natively, so the window must be on screen first.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    drainEvents();
}

// The cache and the picture table are reached through static calls and so outlive a test. The
// constructor swaps in fresh ones and the destructor takes them away again, which keeps a picture
// stored under "k-ann" from turning up in the next test.
class LatestBubble : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    QTemporaryDir pictures;

    LatestBubble()
    {
        FileCache::setShared(FileCache::create(pictures.filePath(QStringLiteral("cache"))));
        app::AvatarPictures::clear();
    }
    ~LatestBubble() override
    {
        // The model is shut down before the shared cache goes away, and both happen in the
        // destructor body, while the temporary directory, a member, still exists.
        blockOn(model->shutdown());
        FileCache::setShared(nullptr);
        app::AvatarPictures::clear();
    }

    void putUser(const UserRecord& user)
    {
        // The row goes straight into the store, so the model has to be told of it; draining then
        // lets the work queued by that notice finish before the test goes on.
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, user); });
        model->noteStoreChange();
        drainEvents();
    }
    // Ann with a picture of one colour, held as a downloaded one would be.
    void annWithPicture(const QColor& colour)
    {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = pictures.filePath(QStringLiteral("ann.png"));
        // A failed ASSERT leaves this helper only, not the calling test, which would then go on
        // without Ann's picture.
        ASSERT_TRUE(image.save(path, "PNG"));
        // The key has to equal ann.avatarKey below, since that is what ties the loaded picture to
        // the user.
        ASSERT_TRUE(app::AvatarPictures::picture(QStringLiteral("k-ann"), path));
        UserRecord ann = makeUser(account.userID);
        ann.name = QStringLiteral("Ann Lee");
        ann.avatarKey = QStringLiteral("k-ann");
        putUser(ann);
    }
    // Bo's agent, in teal.
    void helperOfBo()
    {
        // Bo is stored before the agent, whose ownerID points at him.
        UserRecord bo = makeUser(QStringLiteral("u-bo"));
        bo.name = QStringLiteral("Bo");
        putUser(bo);
        UserRecord bot = makeUser(QStringLiteral("u-bot"));
        bot.name = QStringLiteral("Helper");
        bot.kind = QStringLiteral("agent");
        bot.agentColor = QStringLiteral("teal");
        bot.ownerID = QStringLiteral("u-bo");
        putUser(bot);
    }
    static CommentContent ownComment(const QString& text)
    {
        return content(text, QStringLiteral("Ann Lee"), std::nullopt, true);
    }
    static CommentContent agentComment(const QString& text)
    {
        // The explicit u-bot matters: the default would be u-bo, and the face would be a person's
        // instead of the agent's hexagon.
        return content(text, QStringLiteral("Helper"), QStringLiteral("Bo"), false, QStringLiteral("u-bot"));
    }
};

// Every channel may be off by at most 23 and the pixel must be nearly opaque. Against (30, 30,
// 220), a red of 53 passes and a red of 54 does not. The alpha of `want` is not looked at.
bool closeTo(const QColor& got, const QColor& want)
{
    return got.alpha() > 200 && qAbs(got.red() - want.red()) < 24 && qAbs(got.green() - want.green()) < 24
        && qAbs(got.blue() - want.blue()) < 24;
}

TEST_F(LatestBubble, AuthorLinesAndOneLineOfText)
{
    struct Case {
        const char* name;
        CommentContent latest;
        QString line;
        QString who;
    };
    // Each line break turns into one space and runs are not collapsed, so "Done\n\nall" keeps two
    // spaces. Markdown marks are dropped. An own comment reads "You" even when an owner is given.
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
        // The bubble is never shown here: the strings and the accessible name are there as soon as
        // fill() returns, whether or not anything is painted.
        LatestCommentBubble bubble(*model);
        bubble.resize(300, 46);
        bubble.fill(c.latest, 0, model->palette());
        EXPECT_EQ(bubble.line(), c.line) << c.name;
        EXPECT_EQ(bubble.who(), c.who) << c.name;
        EXPECT_EQ(bubble.avatar().userID(), c.latest.comment.authorID) << c.name;
        EXPECT_EQ(bubble.accessibleName(),
            QStringLiteral("Latest comment: ") + CommentText::plain(c.latest.comment.text))
            << c.name;
    }
}

TEST_F(LatestBubble, TheFaceIsTheOwnPictureAnAgentsHexagonOrInitials)
{
    const QColor own(30, 30, 220);
    annWithPicture(own);
    helperOfBo();
    const QColor teal = app::themeColor(AgentColor(AgentColor::teal).hex(false));
    // `picture` and `hexagon` exclude each other; both false, as in the last case, stands for the
    // initials.
    struct Case {
        const char* name;
        CommentContent latest;
        QString who;
        bool picture;
        bool hexagon;
        QString spoken;
    };
    const Case cases[] = {
        {"my own, with my picture", ownComment(QStringLiteral("Painted")), QStringLiteral("You"), true, false,
            QStringLiteral("Ann Lee")},
        {"an agent's", agentComment(QStringLiteral("Ordered the paint")), QStringLiteral("Helper Bo"), false, true,
            AgentAvatar::label(QStringLiteral("Helper"), QStringLiteral("Bo"), std::nullopt)},
        {"a person without a picture", content(QStringLiteral("Nice"), QStringLiteral("Bo"), std::nullopt, false),
            QStringLiteral("Bo"), false, false, QStringLiteral("Bo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // Made before window.show(), so it becomes visible together with its parent; a child added
        // to a window already shown would stay hidden until shown itself.
        auto* bubble = new LatestCommentBubble(*model, &window);
        bubble->setGeometry(0, 0, 300, 46);
        window.resize(300, 46);
        window.show();
        bubble->fill(c.latest, 1, model->palette());
        drainEvents();
        app::AvatarView& face = bubble->avatar();
        EXPECT_EQ(bubble->who(), c.who);
        EXPECT_EQ(face.hasPicture(), c.picture);
        EXPECT_EQ(face.accessibleName(), c.spoken);
        const QImage drawnFace = drawn(face);
        // One pixel is enough for the picture, which is a single flat colour. The hexagon is
        // searched for over the whole face, so its exact outline need not be known.
        EXPECT_EQ(closeTo(drawnFace.pixelColor(12, 12), own), c.picture);
        const QRect body = pixelBounds(drawnFace, [&](const QColor& p) { return closeTo(p, teal); });
        EXPECT_EQ(!body.isEmpty(), c.hexagon);
    }
}

TEST_F(LatestBubble, ALongCommentStaysOnItsOneLine)
{
    LatestCommentBubble bubble(*model);
    bubble.resize(260, 46);
    // Six repeats make 198 characters with six line breaks, so both a break that survives and a
    // line that runs on would put ink outside lineRect().
    bubble.fill(content(QString(QStringLiteral("a long comment that does not fit\n")).repeated(6), QStringLiteral("Bo"),
                    std::nullopt, false),
        2, model->palette());
    const QImage image = drawn(bubble);
    const QColor ink = app::themeColor(model->palette().colors.fgPrimary);
    // Ink is recognised by the primary text colour, so the bounds below hold only while nothing
    // else in the bubble is drawn in that colour.
    const QRect inked = pixelBounds(image, [&](const QColor& c) {
        return c.alpha() > 200 && qAbs(c.red() - ink.red()) < 30 && qAbs(c.green() - ink.green()) < 30
            && qAbs(c.blue() - ink.blue()) < 30;
    });
    // Without any ink the edges compared below would mean nothing, so this stops the test first.
    ASSERT_FALSE(inked.isEmpty());
    EXPECT_GE(inked.top(), bubble.lineRect().top());
    EXPECT_LE(inked.bottom(), bubble.lineRect().bottom());
    EXPECT_LE(inked.right(), bubble.lineRect().right());
}

TEST_F(LatestBubble, TheCountBoxHidesAtZeroAndGrowsWithItsDigits)
{
    LatestCommentBubble bubble(*model);
    bubble.resize(300, 46);
    // isVisible() on the box is false as long as its window is not shown, whatever fill() decided.
    bubble.show();
    struct Case {
        int others;
        bool shown;
        QString text;
    };
    // One bubble is refilled for all the cases, so going from 0 to 3 also shows that a hidden box
    // comes back.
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
        // The box is at least as wide as it is high. Text 12 wide would need 22 and gets 24; text
        // 50 wide gets 60.
        EXPECT_EQ(box.width(), qMax(24, textWidth + 10)) << c.others;
        EXPECT_EQ(box.height(), 24);
        // QRect::right() is the last column inside, hence the + 1: the outer edge sits at 289, 11
        // short of the bubble's 300.
        EXPECT_EQ(box.geometry().right() + 1, 300 - 11);
        // A box 24 high centred in 46 covers rows 11 to 34, and QRect::center() rounds 22.5 down
        // to 22, which is 46 / 2 - 1.
        EXPECT_EQ(box.geometry().center().y(), 46 / 2 - 1);
        // The text gives way to the box.
        EXPECT_LE(bubble.lineRect().right() + 1, box.x() - 8);
    }
    // After the longest count this proves that the digits, not the minimum of 24, set the width at
    // least once.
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
    // Points in the bubble's own coordinates. The last two lie at opposite corners, (299, 45)
    // being the very last pixel of 300 by 46, so the whole rectangle has to react.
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
        // The bubble sits at (10, 10), so the place (1, 1) is clicked at (11, 11) in the window.
        clickInWindow(window, bubble->mapTo(&window, place));
        EXPECT_EQ(clicks, before + 1) << place.x() << "," << place.y();
    }
    // Outside the bubble, which covers columns 10 to 309 and rows 10 to 55, so the count stays at
    // the six places above.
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
    // Draining after the seventh click gives a second, unwanted run the chance to show itself.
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
    auto* fade = new FadeView(&window);
    fade->setGeometry(0, 20, 200, 80);
    LatestCommentBubble bubble(*model);
    bubble.setFade(fade);
    bubble.fill(content(QStringLiteral("Hi"), QStringLiteral("Bo"), std::nullopt, false), 0, model->palette());
    EXPECT_EQ(fade->color(), app::themeColor(model->palette().colors.bgRaised));
    // An opaque colour, so the alpha read back below comes from the gradient alone.
    fade->setColor(QColor(200, 0, 0));

    const QImage image = drawn(*fade);
    // A linear ramp over 28 rows has an alpha of about 255 * y / 28: near 0 at the top, 128 at row
    // 14 and 237 at row 26. From row 28 on the colour is unmixed.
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
    clickInWindow(window, {100, 60});
    EXPECT_EQ(pressed, 1);
}

TEST_F(LatestBubble, ReviewPictures)
{
    const Gallery gallery(QStringLiteral("comments"));
    annWithPicture(QColor(40, 120, 200));
    helperOfBo();
    struct Variant {
        const char* name;
        CommentContent latest;
        int others;
    };
    // The first variant gives no author ID, so its face is asked for as u-bo although the line
    // reads "Helper Bo"; the last one has the agent's own ID.
    const Variant variants[] = {
        {"bubble", content(QStringLiteral("The newest comment, long enough that it ends in an ellipsis somewhere"),
                       QStringLiteral("Helper"), QStringLiteral("Bo"), false),
            12},
        {"bubble-own", ownComment(QStringLiteral("Bought the white paint, two tins")), 0},
        {"bubble-agent", agentComment(QStringLiteral("Ordered the paint for Saturday")), 3},
    };
    for (const Variant& v : variants) {
        for (const bool dark : {false, true}) {
            // The palette is made here instead of taken from the model, so both looks can be drawn
            // without touching the stored settings.
            const app::Palette palette = app::Palette::make(Appearance::defaultAppearance(), dark);
            QWidget sheet;
            fillBackdrop(sheet, app::themeColor(palette.colors.bgBase));
            sheet.resize(340, 130);
            // Made before the bubble, because among siblings the later one is stacked on top.
            auto* fade = new FadeView(&sheet);
            fade->setGeometry(0, 20, 340, 110);
            auto* bubble = new LatestCommentBubble(*model, &sheet);
            bubble->setFade(fade);
            bubble->setGeometry(10, 50, 320, 46);
            bubble->fill(v.latest, v.others, palette);
            drainEvents();
            const QString name = QString::fromUtf8(v.name) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            // Only the saving is checked; how the pictures look is left to whoever opens them.
            EXPECT_TRUE(gallery.save(sheet, name)) << name.toStdString();
        }
    }
}

} // namespace
} // namespace tf::testing
