/*
 * Checks the preview card together with the fill view, video badge and inline player. The fixture
 * places one card at the top of a shown window; the card tests fill it through show, then read
 * back its children, size, cursor or player. A fill lists, in order, the picture, document page,
 * mark text, meta line, video key and video length. Tests refill the same card several times, so
 * they also check that nothing from the last fill lingers. The fill view and badge are tested
 * alone, by drawing them to an image and sampling pixels.
 */
#include "app/detail/previews/ItemPreview.h"

#include "app/detail/previews/FillImageView.h"
#include "app/views/video/VideoBadgeView.h"
#include "app/views/video/InlineVideoView.h"
#include "kit/desktop/VideoSurface.h"
#include "kit/drawing/ZoomCursor.h"
#include "testing/app/Gallery.h"
#include "testing/app/TestClips.h"
#include "testing/app/WidgetPixels.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QMediaPlayer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::app::detail;

namespace {

QImage solid(QSize size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The layout makes window the card's parent, so window deletes the card and the raw pointer needs
// no cleanup.
struct CardFixture : ::testing::Test {
    QWidget window;
    ItemPreview* card = new ItemPreview;
    Palette palette = Palette::make(Appearance::defaultAppearance(), false);
    int clicks = 0;
    QTemporaryDir dir;

    CardFixture()
    {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(card);
        // The stretch takes the spare height, so the card keeps its own height at the top and the
        // fixed points the tests click stay valid.
        column->addStretch();
        window.resize(360, 260);
        card->onClick = [this] { ++clicks; };
        window.show();
    }

    // Each call writes the clip again under the same name in this test's own temporary directory,
    // which is removed with the fixture.
    QString clip()
    {
        const QString path = dir.filePath(QStringLiteral("clip.avi"));
        tf::testing::writeVideoClip(path, QSize(32, 24), 20, 1, 10);
        return path;
    }
};

} // namespace

TEST_F(CardFixture, HeightFollowsTheMetaLine)
{
    card->show({solid({40, 30}, Qt::red), std::nullopt, std::nullopt, QString(), std::nullopt, std::nullopt}, palette);
    // With an empty meta text only the 170-high box counts, and the gap goes too, so no blank
    // strip is left below it.
    EXPECT_EQ(card->heightForWidth(360), 170);
    EXPECT_EQ(card->metaGap(), 0);
    EXPECT_TRUE(card->meta()->isHidden());
    card->show({solid({40, 30}, Qt::red), std::nullopt, std::nullopt, QStringLiteral("photo.png · 2 MB"), std::nullopt, std::nullopt}, palette);
    // The meta line adds a gap of 6 and a height of 16, which makes 192.
    EXPECT_EQ(card->heightForWidth(360), 170 + 6 + 16);
    EXPECT_EQ(card->meta()->text(), QStringLiteral("photo.png · 2 MB"));
    EXPECT_EQ(card->accessibleName(), QStringLiteral("photo.png · 2 MB"));
}

TEST_F(CardFixture, BadgeMarkAndDocumentFollowTheRefill)
{
    // One fill with the children it should leave visible and the length the badge should hold.
    struct Case {
        ItemPreview::Fill fill;
        bool picture, badge, mark, document;
        std::optional<QString> length;
    };
    const QImage pic = solid({40, 30}, Qt::blue);
    const QImage page = solid({190, 240}, Qt::white);
    // The badge needs both a picture and a video key: the second row has a key but no picture, so
    // it stays hidden though it still holds 0:10. In the third row 9:99 comes without a key and is
    // dropped. The fifth row has both a picture and a page, and the picture wins.
    std::vector<Case> cases{
        {{pic, std::nullopt, std::nullopt, QStringLiteral("a.mov"), QStringLiteral("v1"), QStringLiteral("0:10")}, true, true, false, false, QStringLiteral("0:10")},
        {{std::nullopt, std::nullopt, std::nullopt, QStringLiteral("a.mov"), QStringLiteral("v1"), QStringLiteral("0:10")}, false, false, false, false, QStringLiteral("0:10")},
        {{pic, std::nullopt, QStringLiteral("example.com"), QStringLiteral("link"), std::nullopt, QStringLiteral("9:99")}, true, false, true, false, std::nullopt},
        {{std::nullopt, page, std::nullopt, QStringLiteral("report.pdf"), std::nullopt, std::nullopt}, false, false, false, true, std::nullopt},
        {{pic, page, std::nullopt, QStringLiteral("both"), std::nullopt, std::nullopt}, true, false, false, false, std::nullopt},
        {{std::nullopt, std::nullopt, QStringLiteral("<b>&amp;</b>"), QString(), std::nullopt, std::nullopt}, false, false, true, false, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        card->show(c.fill, palette);
        // isHidden tells whether the child itself was hidden, whatever the state of its parents,
        // which isVisible would mix in. The row index is printed on failure.
        EXPECT_EQ(!card->picture()->isHidden(), c.picture) << i;
        EXPECT_EQ(!card->badge()->isHidden(), c.badge) << i;
        EXPECT_EQ(!card->mark()->isHidden(), c.mark) << i;
        EXPECT_EQ(!card->documentView()->isHidden(), c.document) << i;
        EXPECT_EQ(card->badge()->length(), c.length) << i;
        EXPECT_EQ(card->bordered(), c.picture) << i;
    }
    EXPECT_EQ(card->mark()->text(), QStringLiteral("<b>&amp;</b>"));
    // Automatic format detection would take this text for markup and show a bold ampersand instead
    // of the characters.
    EXPECT_EQ(card->mark()->textFormat(), Qt::PlainText);
}

TEST_F(CardFixture, ClicksCountOnlyInsideTheBox)
{
    card->show({std::nullopt, std::nullopt, std::nullopt, QStringLiteral("file.bin"), std::nullopt, std::nullopt}, palette);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(100, 80));
    EXPECT_EQ(clicks, 1);
    // The card is 192 high here, so y 180 is still on the card but below the 170-high box, in the
    // meta line. The count must stay at 1.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 180));
    EXPECT_EQ(clicks, 1);

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("file.bin"));
    ASSERT_NE(face->actionInterface(), nullptr);
    // Pressing through the accessibility interface must reach the same onClick as the mouse, so
    // the count goes from 1 to 2.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 2);
}

TEST_F(CardFixture, CursorSaysWhatAClickDoes)
{
    // A still picture or a document page zooms; a video key or opensLink turns the cursor into the
    // pointing hand.
    struct Case {
        ItemPreview::Fill fill;
        bool opensLink;
        bool zooms;
    };
    const QImage pic = solid({40, 30}, Qt::blue);
    const std::vector<Case> cases{
        {{pic, std::nullopt, std::nullopt, QStringLiteral("a.png"), std::nullopt, std::nullopt}, false, true},
        {{std::nullopt, pic, std::nullopt, QStringLiteral("a.pdf"), std::nullopt, std::nullopt}, false, true},
        {{pic, std::nullopt, std::nullopt, QStringLiteral("a.mov"), QStringLiteral("v"), std::nullopt}, false, false},
        {{pic, std::nullopt, std::nullopt, QStringLiteral("site"), std::nullopt, std::nullopt}, true, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        card->opensLink = cases[i].opensLink;
        card->show(cases[i].fill, palette);
        const std::optional<QCursor> cursor = card->boxCursor();
        ASSERT_TRUE(cursor) << i;
        EXPECT_EQ(kit::ZoomCursor::isZoomIn(*cursor), cases[i].zooms) << i;
        // The zoom cursor is made from a pixmap, so Qt reports its shape as BitmapCursor.
        EXPECT_EQ(cursor->shape(), cases[i].zooms ? Qt::BitmapCursor : Qt::PointingHandCursor) << i;
    }

    // The pointer shows it over the box only, not over the meta line. On a
    // real display the pointer moves a moment later.
    card->opensLink = false;
    // The last row of the loop left opensLink true, so it is reset before the plain picture is
    // shown again.
    card->show(cases[0].fill, palette);
    const auto zooms = [&] { return kit::ZoomCursor::isZoomIn(card->cursor()); };
    QTest::mouseMove(card, QPoint(100, 80));
    EXPECT_TRUE(QTest::qWaitFor(zooms, 2000));
    // A pixmap with another ratio than the card's would show at the wrong size or blurred on a
    // scaled display.
    EXPECT_EQ(card->cursor().pixmap().devicePixelRatio(), card->devicePixelRatioF());
    QTest::mouseMove(card, QPoint(20, 180));
    // Qt sets this attribute in setCursor and clears it in unsetCursor, so its absence shows that
    // the card gave up its own cursor instead of setting a different one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !card->testAttribute(Qt::WA_SetCursor); }, 2000));
    QTest::mouseMove(card, QPoint(100, 80));
    EXPECT_TRUE(QTest::qWaitFor(zooms, 2000));
}

TEST_F(CardFixture, PlayerIsKeptForItsOwnKeyAndStoppedForAnother)
{
    const QImage pic = solid({40, 30}, Qt::blue);
    const QString path = clip();
    card->show({pic, std::nullopt, std::nullopt, QStringLiteral("clip.avi"), QStringLiteral("v1"), QStringLiteral("0:02")}, palette);
    // The key given to play matches the video key of the current fill, and later fills are
    // compared with it.
    card->play(QUrl::fromLocalFile(path), QStringLiteral("v1"));
    ASSERT_NE(card->player(), nullptr);
    EXPECT_TRUE(card->badge()->isHidden());
    // While the player is there, the box offers no cursor of its own.
    EXPECT_FALSE(card->boxCursor());
    InlineVideoView* player = card->player();

    card->show({pic, std::nullopt, std::nullopt, QStringLiteral("clip.avi"), QStringLiteral("v1"), QStringLiteral("0:02")}, palette);
    // Comparing the pointer proves that the same player survived the refill; a new one would start
    // the clip over.
    EXPECT_EQ(card->player(), player);
    EXPECT_EQ(card->playing(), QStringLiteral("v1"));
    EXPECT_TRUE(card->badge()->isHidden());

    // A fill with another key removes the player, and the badge returns over the picture.
    card->show({pic, std::nullopt, std::nullopt, QStringLiteral("other.avi"), QStringLiteral("v2"), QStringLiteral("0:05")}, palette);
    EXPECT_EQ(card->player(), nullptr);
    EXPECT_FALSE(card->playing());
    EXPECT_FALSE(card->badge()->isHidden());

    // The same file is played under a new key. The fill that follows has no video key at all,
    // which must end playback as well.
    card->play(QUrl::fromLocalFile(path), QStringLiteral("v2"));
    card->show({pic, std::nullopt, std::nullopt, QStringLiteral("photo"), std::nullopt, std::nullopt}, palette);
    EXPECT_EQ(card->player(), nullptr);
}

TEST_F(CardFixture, APlayerThatLeavesItsWindowPauses)
{
    InlineVideoView player(QUrl::fromLocalFile(clip()), 10, &window);
    EXPECT_EQ(player.accessibleName(), QStringLiteral("clip.avi"));
    player.play();
    // Playback starts asynchronously, so the test polls for up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 3000));
    player.setParent(nullptr);
    // There is no wait here: the pause has to happen within setParent itself.
    EXPECT_FALSE(player.isPlaying());
}

TEST(FillImageView, CoversTheViewAtAnyAspect)
{
    struct Case {
        QSizeF image;
        QRectF expected;
    };
    const QRectF bounds(0, 0, 300, 170);
    // The scale is the larger of the two side ratios and the overflow is split evenly. For 100 by
    // 100 it is max(3, 1.7) = 3, giving 300 by 300 with its top at (170 - 300) / 2 = -65. An image
    // with a zero side gives an empty rectangle.
    for (const Case& c : std::vector<Case>{{{600, 170}, {-150, 0, 600, 170}}, {{100, 100}, {0, -65, 300, 300}},
                                           {{300, 170}, {0, 0, 300, 170}}, {{0, 50}, {}}, {{50, 0}, {}}}) {
        EXPECT_EQ(FillImageView::fillRect(c.image, bounds), c.expected);
    }
    FillImageView view;
    view.resize(300, 170);
    // A 40 by 10 image needs a scale of max(7.5, 17) = 17 and becomes 680 by 170, so opposite
    // corners of the view must both be green.
    view.setImage(solid({40, 10}, Qt::green));
    const QImage shown = tf::testing::drawn(view);
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(299, 169), QColor(Qt::green));

    // Rounded corners fade out over partly covered pixels, not in steps of whole ones.
    view.setCornerRadius(10);
    const QImage rounded = tf::testing::drawn(view);
    EXPECT_EQ(rounded.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(rounded.pixelColor(150, 85), QColor(Qt::green));
    // Counts the pixels of the top left 10 by 10 corner that are neither clear nor opaque. A hard
    // clip would give none, and the low limit of 5 leaves room for differences in rasterising.
    int partial = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const int alpha = rounded.pixelColor(x, y).alpha();
            partial += alpha > 0 && alpha < 255;
        }
    }
    EXPECT_GE(partial, 5);

    view.setImage(QImage());
    // Clearing the image must also clear the drawing, not leave the last picture behind.
    EXPECT_EQ(tf::testing::drawn(view).pixelColor(150, 85).alpha(), 0);
    // An invalid size tells layouts that the view has no preferred size.
    EXPECT_EQ(view.sizeHint(), QSize(-1, -1));
}

TEST(VideoBadgeView, PillSitsAtTheBottomRightAndClicksPassThrough)
{
    VideoBadgeView badge;
    badge.resize(300, 170);
    EXPECT_TRUE(badge.testAttribute(Qt::WA_TransparentForMouseEvents));
    // The pill spans x 256 to 292 and y 142 to 162, which leaves 8 pixels to the right and bottom
    // edges.
    EXPECT_EQ(VideoBadgeView::pillRect(QRectF(0, 0, 300, 170), 23.2), QRectF(300 - 8 - 36, 170 - 28, 36, 20));
    const QImage bare = tf::testing::drawn(badge);
    // This point lies inside the pill's rectangle, so without a length no pill may be drawn.
    EXPECT_EQ(bare.pixelColor(280, 152).alpha(), 0);
    badge.setLength(QStringLiteral("1:05"));
    const QImage pill = tf::testing::drawn(badge);
    EXPECT_GT(pill.pixelColor(285, 145).alpha(), 100);
    // The centre of the view lies far outside the pill, yet it is painted too once a length is
    // set.
    EXPECT_GT(pill.pixelColor(150, 85).alpha(), 100);
}

// Saves the card in each of its states, light and dark, for looking at; the checks cover the
// saving and the waits, not the look.
TEST_F(CardFixture, Pictures)
{
    const tf::testing::Gallery gallery(QStringLiteral("detail-preview"));
    QImage photo(400, 200, QImage::Format_ARGB32_Premultiplied);
    photo.fill(QColor(0x3a, 0x7b, 0xd5));
    for (const bool dark : {false, true}) {
        palette = Palette::make(Appearance::defaultAppearance(), dark);
        const QString shade = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        card->show({photo, std::nullopt, std::nullopt, QStringLiteral("beach.jpg · 1.2 MB"), std::nullopt, std::nullopt}, palette);
        EXPECT_TRUE(gallery.save(*card, QStringLiteral("picture") + shade));
        card->show({photo, std::nullopt, std::nullopt, QStringLiteral("trip.mov · 8 MB"), QStringLiteral("v"), QStringLiteral("1:05")}, palette);
        EXPECT_TRUE(gallery.save(*card, QStringLiteral("video-still") + shade));
        card->show({std::nullopt, solid({190, 240}, Qt::white), std::nullopt, QStringLiteral("report.pdf · 90 KB"), std::nullopt, std::nullopt}, palette);
        EXPECT_TRUE(gallery.save(*card, QStringLiteral("document") + shade));
        card->show({std::nullopt, std::nullopt, QStringLiteral("example.com"), QStringLiteral("https://example.com/a"), std::nullopt, std::nullopt}, palette);
        EXPECT_TRUE(gallery.save(*card, QStringLiteral("mark") + shade));

        const ItemPreview::Fill still{photo, std::nullopt, std::nullopt, QStringLiteral("clip.avi · 4 KB"), QStringLiteral("v"), QStringLiteral("0:02")};
        card->show(still, palette);
        card->play(QUrl::fromLocalFile(clip()), QStringLiteral("v"));
        // Before the first decoded frame arrives the saved picture would have no video in it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return card->player()->video()->frame().isValid(); }, 3000));
        // Pausing holds one frame still while the following pictures are taken.
        card->player()->pause();
        EXPECT_TRUE(gallery.save(*card, QStringLiteral("playing") + shade));
        card->player()->setFullScreen(true);
        EXPECT_TRUE(gallery.save(*card, QStringLiteral("playing-full-screen") + shade));
        if (!dark) {
            QWidget* stage = card->player()->stage();
            // The window system may resize the stage some time after the request, so the picture
            // waits until it fills the screen.
            EXPECT_TRUE(QTest::qWaitFor([&] { return stage->size() == stage->screen()->size(); }, 2000));
            EXPECT_TRUE(gallery.save(*stage, QStringLiteral("full-screen-window")));
        }
        // Ends playback before the next pass refills the card and clip writes to the same path
        // again.
        card->stopVideo();
    }
}
