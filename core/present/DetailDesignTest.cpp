/*
 * Holds the layout helpers to exact numbers and strings: vector outlines, attachment rows, the
 * comment spacer and bubble, title insets, the meta line and phone sizes. Most checks walk a table
 * of inputs and expected results, and a failed EXPECT lets the later rows still run. Expected
 * values are written out by hand, so changing a measurement means changing its number here as
 * well.
 */
#include "core/present/AttachmentGrid.h"
#include "core/present/CommentsFold.h"
#include "core/present/DetailDesign.h"
#include "core/present/PhoneDetail.h"
#include "core/present/RibbonPath.h"
#include "core/present/TestPrinting.h"

#include <gtest/gtest.h>

#include <limits>

namespace tf {
namespace {

using namespace PathSegment;

// NaN stands for a position that is not a number; it compares false with everything, so the
// helpers must still give a definite answer.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(RibbonPath, OutlineAndStarAsSvgText)
{
    // The text is compared character by character, so a change in number formatting fails here as
    // surely as a moved point.
    EXPECT_EQ(RibbonPath::svg(),
        QStringLiteral("M0 1.6Q0 0 1.6 0L24.4 0Q26 0 26 1.6L26 49.2Q26 51 24.4 50.4L13 46.1L1.6 50.4Q0 51 0 49.2Z"));
    EXPECT_EQ(RibbonPath::starSVG(),
        QStringLiteral("M13 21.2L14.56 25.26L18.9 25.48L15.52 28.22L16.64 32.42L13 30.05L9.36 32.42L10.48 28.22L7.1 "
                       "25.48L11.44 25.26Z"));
}

// One segment at a time shows the number format: negative zero loses its sign, 1e21 is written
// without an exponent, and 0.1 + 0.2 keeps all the digits needed to read back the same double.
TEST(RibbonPath, NumbersAreWholeOrShortestRoundTrip)
{
    struct Case {
        Segment segment;
        const char* text;
    } cases[] = {
        {Move{0, 1.6}, "M0 1.6"},
        {Line{-2.5, 3}, "L-2.5 3"},
        {Line{-0.0, 1e21}, "L0 1000000000000000000000"},
        {Quad{0.1 + 0.2, 1.0 / 3, 2, 2}, "Q0.30000000000000004 0.3333333333333333 2 2"},
        {Cubic{1, 2, 3, 4, 5, 6.25}, "C1 2 3 4 5 6.25"},
        {Close{}, "Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RibbonPath::svg({c.segment}), QString::fromLatin1(c.text));
}

// These outlines carry their own sizes: the row one is 24 wide with its notch at 34, the phone one
// 26 wide with its notch at 42.
TEST(RibbonPath, RowAndPhoneOutlines)
{
    EXPECT_EQ(RibbonPath::svg(RibbonPath::rowOutline()),
        QStringLiteral("M0 1C0 0 0.5 0 1 0L23 0C23.5 0 24 0 24 1L24 37C24 38.3333 23.3833 38.7433 22.15 38.23L12 34L1.85 "
                       "38.23C0.616667 38.7433 0 38.3333 0 37Z"));
    EXPECT_EQ(RibbonPath::svg(RibbonPath::phoneOutline()),
        QStringLiteral("M0 2Q0 0 2 0L24 0Q26 0 26 2L26 46Q26 48 24.18 47.16L13 42L1.82 47.16Q0 48 0 46Z"));
    EXPECT_DOUBLE_EQ(RibbonPath::rowStarStroke, RibbonPath::rowStarSide / 16);
}

TEST(AttachmentGrid, PairsAndAWideLastPreview)
{
    using Row = AttachmentGrid::Row;
    // Each row holds attachment indexes and a height. Five attachments give two pairs of 104 and a
    // last one alone at 130; a single attachment gets 170 instead. Zero and negative counts give
    // no rows.
    struct Case {
        int count;
        std::vector<Row> rows;
    } cases[] = {
        {-1, {}},
        {0, {}},
        {1, {Row{{0}, 170}}},
        {2, {Row{{0, 1}, 104}}},
        {3, {Row{{0, 1}, 104}, Row{{2}, 130}}},
        {4, {Row{{0, 1}, 104}, Row{{2, 3}, 104}}},
        {5, {Row{{0, 1}, 104}, Row{{2, 3}, 104}, Row{{4}, 130}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttachmentGrid::rows(c.count), c.rows) << c.count;
}

TEST(CommentsFold, SpacerAndBubble)
{
    // The spacer is the first value less the second, 300 - 120 = 180, and does not go below zero.
    EXPECT_EQ(CommentsFold::spacer(300, 120), 180);
    EXPECT_EQ(CommentsFold::spacer(100, 120), 0);
    EXPECT_EQ(CommentsFold::spacer(nan, 10), 0);

    // With comments present, the bubble shows once top reaches bottom less one: 499 passes against
    // 500, 498.5 does not. No comments, or NaN on either side, hides it.
    struct Case {
        int count;
        double top, bottom;
        bool shows;
    } cases[] = {
        {0, 900, 500, false},
        {3, 499, 500, true}, // one point of tolerance
        {3, 498.5, 500, false},
        {3, 600, 500, true},
        {3, nan, 500, false},
        {3, 600, nan, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommentsFold::bubbleShows(c.count, c.top, c.bottom), c.shows) << c.top << " " << c.bottom;
}

TEST(DetailDesign, TitleInsetsSubtaskBoxAndCommentMeta)
{
    EXPECT_EQ(DetailDesign::titleInset(TaskRecord::Kind::todo), 38);
    // Every kind listed here lacks the checkbox, so desktop and phone agree on 6; they differ for
    // a to-do, 38 against 40.
    for (auto kind : {TaskRecord::Kind::page, TaskRecord::Kind::link, TaskRecord::Kind::file}) {
        EXPECT_EQ(DetailDesign::titleInset(kind), 6);
        EXPECT_EQ(PhoneDetail::titleInset(kind), 6);
    }
    EXPECT_EQ(PhoneDetail::titleInset(TaskRecord::Kind::todo), 40);
    // The pair brackets the limit of 34, which is itself outside.
    EXPECT_TRUE(DetailDesign::isOnSubtaskBox(33.9));
    EXPECT_FALSE(DetailDesign::isOnSubtaskBox(34));

    struct Case {
        const char* author;
        const char* time;
        bool edited;
        const char* line;
    } cases[] = {
        {"Ann", "", false, "Ann"},
        {"Ann", "", true, "Ann \u00B7 edited"},
        {"Ann", "2m", true, "Ann \u00B7 2m \u00B7 edited"},
        {"", "2m", false, " \u00B7 2m"}, // the author comes first even when empty
    };
    // The same rows run through both versions, so the desktop and phone wording cannot drift apart
    // unnoticed.
    for (const Case& c : cases) {
        const QString author = QString::fromUtf8(c.author), time = QString::fromUtf8(c.time);
        EXPECT_EQ(DetailDesign::commentMetaText(author, time, c.edited), QString::fromUtf8(c.line));
        EXPECT_EQ(PhoneDetail::commentMetaText(author, time, c.edited), QString::fromUtf8(c.line));
    }
}

TEST(PhoneDetail, PaddingTilesAndBottomBar)
{
    // The flags act separately: each one that is set turns its own side from 12 to 4.
    EXPECT_EQ(PhoneDetail::subtaskPadding(false, false), (PhoneDetail::Padding{12, 12}));
    EXPECT_EQ(PhoneDetail::subtaskPadding(true, true), (PhoneDetail::Padding{4, 4}));
    EXPECT_EQ(PhoneDetail::subtaskPadding(true, false), (PhoneDetail::Padding{4, 12}));
    // The height follows the number of tiles, not the row's own height, which is 0 here: two tiles
    // give 132, one or three give 190.
    EXPECT_EQ(PhoneDetail::tileHeight(AttachmentGrid::Row{{0}, 0}), 190);
    EXPECT_EQ(PhoneDetail::tileHeight(AttachmentGrid::Row{{0, 1}, 0}), 132);
    EXPECT_EQ(PhoneDetail::tileHeight(AttachmentGrid::Row{{0, 1, 2}, 0}), 190);
    EXPECT_EQ(PhoneDetail::navSideFor(true), 9);
    EXPECT_EQ(PhoneDetail::navSideFor(false), 16);
    // The result falls by the inset passed in, 28 - 34 = -6, and may go negative.
    EXPECT_EQ(PhoneDetail::navBottom(34), -6);
    EXPECT_EQ(PhoneDetail::navBottom(0), 28);
    EXPECT_EQ(PhoneDetail::starTarget, (PhoneDetail::Size{42, 52}));
}

} // namespace
} // namespace tf
