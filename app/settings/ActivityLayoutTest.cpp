/*
 * Pins the layout's numbers with a table of cases and a text measure that depends on no font, so
 * the results are the same on every machine. Each case builds an event and its lines, lays them
 * out 408 wide and compares cards, link, reference and height. The remaining tests cover the fixed
 * row heights, the day titles and the choice of link colour.
 */
#include "app/settings/ActivityLayout.h"

#include "app/shell/Palette.h"
#include "kit/desktop/DesktopColors.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

using namespace tf;
using namespace tf::app;

namespace {

// Every character 7 wide; titles in lines of 16, comments in lines of 17.
double pinned(const QString& text, ActivityLayout::Text kind, double width)
{
    // Ten characters take 70 and fit one line. Four hundred take 2800, which is ten lines at the
    // title's 305 and also at the comment's 285, well past both limits. Empty text still counts as
    // one line.
    const double lines = std::max(1.0, std::ceil(text.size() * 7.0 / width));
    return lines * (kind == ActivityLayout::Text::title ? 16 : 17);
}

// Lines with different numbers differ in every field set here, so a swapped or repeated card
// cannot compare equal.
ActivityFeed::Line line(int n)
{
    ActivityFeed::Line made;
    made.taskID = QStringLiteral("t-%1").arg(n);
    made.text = QStringLiteral("To-do %1").arg(n);
    made.id = made.text;
    return made;
}

std::vector<ActivityFeed::Line> lines(int count)
{
    std::vector<ActivityFeed::Line> made;
    for (int n = 0; n < count; ++n) {
        made.push_back(line(n));
    }
    return made;
}

// One row of the table: the inputs down to commentLength, then the expected results.
struct Case {
    const char* name;
    ActivityItem::Kind kind;
    int own;       // the event's own lines
    // More than `own` stands for an expanded event.
    int given;     // the lines laid out
    std::int64_t more;
    std::int64_t comments;
    // Lengths in characters; the texts are filled in by the loop.
    int placeLength;
    int commentLength;
    // Only the tops vary from card to card; x and size are checked against constants.
    std::vector<double> cardTops;
    std::optional<ActivityLayout::Link> link;
    std::optional<ActivityLayout::Reference> reference;
    double height;
};

ActivityLayout::Link link(const char* text, const char* symbol, QRectF frame, ActivityLayout::Link::Action action,
    std::optional<QString> trailing = std::nullopt)
{
    return {QString::fromUtf8(symbol), QString::fromUtf8(text), std::move(trailing), frame, action};
}

using Action = ActivityLayout::Link::Action;
using Kind = ActivityItem::Kind;

// What a title and a comment of one line each give; four cases share it. The connector starts at
// the box's centre, 57 + 8 = 65, and the bubble's 37 is one line of 17 plus 20.
const ActivityLayout::Reference oneLineComment{
    QRectF(57, 29, 16, 16), QRectF(83, 28, 305, 16), QRectF(65, 51, 13.5, 21.5), QRectF(83, 54, 305, 37)};

TEST(ActivityLayout, EventRowsTakeTheirGeometryFromKindLinesAndCounts)
{
    // The heights follow from the lowest edge plus 13. Seven cards end at 303, their link at 322,
    // so the row is 335. A link without cards sits at 18 + 6 = 24 and gives 50. The long texts
    // stop at 32 and 51, so the bubble runs from 70 to 141 and the row is 154. The joined case has
    // counts above zero to show that they add nothing.
    const std::vector<Case> cases{
        {"three cards", Kind::created, 3, 3, 0, 0, 10, 0, {25, 65, 105}, std::nullopt, std::nullopt, 156},
        {"collapsed with four more", Kind::completed, 3, 3, 4, 0, 10, 0, {25, 65, 105},
            link("Show 4 more", "chevron.down", QRectF(66, 149, 322, 13), Action::toggle), std::nullopt, 175},
        {"expanded to all seven", Kind::assigned, 3, 7, 4, 0, 10, 0, {25, 65, 105, 145, 185, 225, 265},
            link("Show less", "chevron.up", QRectF(66, 309, 322, 13), Action::toggle), std::nullopt, 335},
        {"no lines", Kind::deleted, 0, 0, 0, 0, 10, 0, {}, std::nullopt, std::nullopt, 31},
        {"only the link", Kind::changed, 0, 0, 2, 0, 10, 0, {},
            link("Show 2 more", "chevron.down", QRectF(66, 24, 322, 13), Action::toggle), std::nullopt, 50},
        {"one-line comment", Kind::commented, 1, 1, 0, 0, 10, 10, {}, std::nullopt, oneLineComment, 104},
        {"two comments", Kind::mentioned, 1, 1, 0, 2, 10, 10, {},
            link("2 comments", "bubble.left", QRectF(93, 97, 295, 13), Action::open, QStringLiteral("chevron.right")),
            oneLineComment, 123},
        {"one comment", Kind::commented, 1, 1, 0, 1, 10, 10, {},
            link("1 comment", "bubble.left", QRectF(93, 97, 295, 13), Action::open, QStringLiteral("chevron.right")),
            oneLineComment, 123},
        // Three lines of 17 at most, two lines of title at most.
        {"long comment and title", Kind::commented, 1, 1, 0, 0, 400, 400, {}, std::nullopt,
            ActivityLayout::Reference{QRectF(57, 29, 16, 16), QRectF(83, 28, 305, 32), QRectF(65, 51, 13.5, 37.5),
                QRectF(83, 70, 305, 71)},
            154},
        {"comment given no line", Kind::commented, 0, 0, 0, 0, 10, 0, {}, std::nullopt, oneLineComment, 104},
        {"joined", Kind::joined, 1, 1, 3, 2, 10, 0, {}, std::nullopt, std::nullopt, 31},
        {"invited", Kind::invited, 0, 0, 0, 0, 10, 0, {}, std::nullopt, std::nullopt, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActivityFeed::Event event;
        event.kind = c.kind;
        event.lines = lines(c.own);
        event.more = c.more;
        event.comments = c.comments;
        event.place = QString(c.placeLength, QLatin1Char('p'));
        std::vector<ActivityFeed::Line> given = lines(c.given);
        // A length of 0 keeps the line's own text. With no line at all the comment is empty, which
        // still measures as one line and so gives the same frames as a short one.
        if (!given.empty() && c.commentLength) {
            given.front().text = QString(c.commentLength, QLatin1Char('c'));
        }
        const ActivityLayout::Event laid = ActivityLayout::event(event, given, 408, pinned);
        std::vector<double> tops;
        for (const ActivityLayout::Card& card : laid.cards) {
            tops.push_back(card.frame.y());
            // The width is 408 less the 20 on the right and the 56 on the left.
            EXPECT_EQ(card.frame.size(), QSizeF(332, 38));
            EXPECT_EQ(card.frame.x(), 56);
        }
        EXPECT_EQ(tops, c.cardTops);
        // Comparing the optionals whole also catches a link or reference that appears where none
        // is expected.
        EXPECT_EQ(laid.link, c.link);
        EXPECT_EQ(laid.reference, c.reference);
        EXPECT_DOUBLE_EQ(laid.height, c.height);
    }
}

// The event's own lines stay unset, so the cards can only have come from the lines passed in, in
// the same order.
TEST(ActivityLayout, CardsCarryTheLinesTheyShow)
{
    ActivityFeed::Event event;
    event.kind = Kind::created;
    const std::vector<ActivityFeed::Line> given = lines(2);
    const ActivityLayout::Event laid = ActivityLayout::event(event, given, 408, pinned);
    ASSERT_EQ(laid.cards.size(), 2U);
    EXPECT_EQ(laid.cards[0].line, given[0]);
    EXPECT_EQ(laid.cards[1].line, given[1]);
}

TEST(ActivityLayout, RowHeightsAndDayTitles)
{
    EXPECT_EQ(ActivityLayout::invitationHeight(true), 50);
    EXPECT_EQ(ActivityLayout::invitationHeight(false), 40);
    EXPECT_EQ(ActivityLayout::dayHeight(true), 42);
    EXPECT_EQ(ActivityLayout::dayHeight(false), 33);

    // The date case is formatted with the default locale, so that is set here instead of taken
    // from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ActivityFeed::Day day;
    // All three cases share this start, which shows that the label alone decides between the fixed
    // words and the date.
    day.start = QDateTime(QDate(2026, 12, 17), QTime(0, 0), QTimeZone::utc());
    const struct {
        ActivityFeed::Day::Label label;
        QString title;
    } cases[] = {{ActivityFeed::Day::Label::today, QStringLiteral("Today")},
        {ActivityFeed::Day::Label::yesterday, QStringLiteral("Yesterday")},
        {ActivityFeed::Day::Label::date, QStringLiteral("Thursday, December 17")}};
    for (const auto& c : cases) {
        day.label = c.label;
        EXPECT_EQ(ActivityLayout::dayTitle(day), c.title);
    }
}

// The blue has a contrast of about 4.7 on the light ground but 2.8 on the dark one, just under the
// limit of 3. The pale yellow is the reverse: about 1.1 on light and 11 on dark.
TEST(ActivityLayout, TheJoinColourIsTheLinkColourOnlyWhereItStandsOut)
{
    const QColor fallback = kit::DesktopColors::secondaryLabel();
    const struct {
        const char* link;
        bool dark;
        QColor expected;
    } cases[] = {
        {"#0a60ff", false, QColor(0x0a, 0x60, 0xff)},
        {"#0a60ff", true, fallback},        // too dark on a dark ground
        {"#ffe680", false, fallback},       // too pale on a light ground
        {"#ffe680", true, QColor(0xff, 0xe6, 0x80)},
        {"not a colour", false, QColor()},  // the label colour, black on light
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // The palette is an ordinary one with two fields replaced, the only two that
        // readableLinkColor reads itself.
        Palette palette = Palette::make(Appearance::defaultAppearance(), c.dark);
        palette.colors.link = QString::fromUtf8(c.link);
        palette.colors.dark = c.dark;
        const QColor picked = ActivityLayout::readableLinkColor(palette);
        // An invalid expected colour marks the case that is judged by its contrast instead of an
        // exact value.
        if (c.expected.isValid()) {
            EXPECT_EQ(picked.rgba(), c.expected.rgba());
        } else {
            EXPECT_GE(ActivityLayout::contrastAgainstGround(picked, c.dark), 3) << qPrintable(picked.name());
        }
    }
    // White against the light ground and black against the dark one.
    EXPECT_NEAR(ActivityLayout::contrastAgainstGround(Qt::white, false), 1.05 / 0.9614075004063535, 1e-9);
    // Black has a luminance of 0, so the ratio comes down to the ground plus 0.05 over 0.05, about
    // 1.49. Here the ground is the lighter side; in the white case it is the darker, so both
    // orders are covered.
    EXPECT_NEAR(ActivityLayout::contrastAgainstGround(Qt::black, true), 0.074515013703524748 / 0.05, 1e-9);
}

} // namespace
