/*
 * Turns one event into frames and a row height: a stack of cards for kinds that list to-dos, a
 * title with a comment bubble for kinds that quote one. Both builders track the lowest edge placed
 * so far and pass it through the same bottom padding, so the height follows from the parts. The
 * day titles and the contrast check for the link colour stand apart from this and share no state
 * with it.
 */
#include "app/settings/ActivityLayout.h"

#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "kit/desktop/DesktopColors.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tf::app::ActivityLayout {

namespace {

// Free functions have no class to take a translation context from, so it is named here.
QString tr(const char* text)
{
    return QCoreApplication::translate("ActivityLayout", text);
}

// The content's right edge sits 20 in from the row's.
double contentWidth(double width)
{
    return width - 20;
}

double bottomPadding(double contentBottom)
{
    return contentBottom + 16 - 3;
}

// Cards are 38 high with gaps of 2. Three of them start at 25, 65 and 105 and end at 143, which
// makes a row of 156; a link below adds 19, for 175.
Event cardsEvent(const ActivityFeed::Event& source, const std::vector<ActivityFeed::Line>& lines, double width)
{
    const double w = contentWidth(width);
    Event laid;
    double y = 25;
    // Where the content ends when there are no cards; such a row is 18 + 13 = 31 high.
    double bottom = 18;
    for (const ActivityFeed::Line& line : lines) {
        laid.cards.push_back({line, QRectF(56, y, w - 56, 38)});
        bottom = y + 38;
        y += 38 + 2;
    }
    if (source.more >= 1) {
        // The source keeps only its own lines, so being handed more than those means the row is
        // expanded: 3 own and 7 given offers "Show less".
        const bool expanded = source.lines.size() < lines.size();
        Link link;
        link.symbol = expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
        link.text = expanded ? tr("Show less") : tr("Show %1 more").arg(source.more);
        link.frame = QRectF(66, bottom + 6, w - 56 - 10, 13);
        link.action = Link::Action::toggle;
        laid.link = link;
        bottom += 19;
    }
    laid.height = bottomPadding(bottom);
    return laid;
}

// At a width of 408, t is 305. A one-line title of 16 puts the bubble at 54, and a one-line
// comment of 17 makes it 37 high, so the row ends at 91 + 13 = 104.
Event referenceEvent(const ActivityFeed::Event& source, const std::vector<ActivityFeed::Line>& lines, double width,
    const Measure& measure)
{
    const double t = contentWidth(width) - 83;
    // Room for one line at least and two at most, whatever the measure returns.
    const double titleHeight = std::clamp(std::ceil(measure(source.place, Text::title, t)), 16.0, 32.0);
    const double bubbleTop = 28 + titleHeight + 10;
    const QString comment = lines.empty() ? QString() : lines.front().text;
    // Cut at 51, three lines of 17, before the bubble's own 20 of padding is added.
    const double bubbleHeight = std::min(std::ceil(measure(comment, Text::comment, t - 20)), 51.0) + 20;

    Reference reference;
    reference.box = QRectF(57, 29, 16, 16);
    reference.title = QRectF(83, 28, t, titleHeight);
    const double fromY = reference.box.bottom() + 6;
    const double midX = reference.box.center().x();
    // Runs from 6 below the box, at its centre, to 18.5 below the bubble's top, and stops 4.5
    // short of the bubble. With the bubble at 54 that is 51 to 72.5.
    reference.connector = QRectF(midX, fromY, 78.5 - midX, (bubbleTop + 10 + 8.5) - fromY);
    reference.bubble = QRectF(83, bubbleTop, t, bubbleHeight);

    Event laid;
    laid.reference = reference;
    double bottom = reference.bubble.bottom();
    if (source.comments >= 1) {
        Link link;
        link.symbol = QStringLiteral("bubble.left");
        link.text = source.comments == 1 ? tr("1 comment") : tr("%1 comments").arg(source.comments);
        link.trailing = QStringLiteral("chevron.right");
        link.frame = QRectF(93, bottom + 6, t - 10, 13);
        link.action = Link::Action::open;
        laid.link = link;
        bottom += 19;
    }
    laid.height = bottomPadding(bottom);
    return laid;
}

// Undoes the sRGB gamma, since luminance may only be summed from linear components.
double linear(double component)
{
    return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

} // namespace

Event event(const ActivityFeed::Event& source, const std::vector<ActivityFeed::Line>& lines, double width,
    const Measure& measure)
{
    using Kind = ActivityItem::Kind;
    // Without a default label, a compiler can warn when a new kind is left out. The last two kinds
    // get a bare row whose lines and counts are ignored.
    switch (source.kind) {
    case Kind::created:
    case Kind::completed:
    case Kind::assigned:
    case Kind::deleted:
    case Kind::changed: return cardsEvent(source, lines, width);
    case Kind::commented:
    case Kind::mentioned: return referenceEvent(source, lines, width, measure);
    case Kind::joined:
    case Kind::invited: break;
    }
    Event laid;
    laid.height = bottomPadding(18);
    return laid;
}

QString dayTitle(const ActivityFeed::Day& day)
{
    switch (day.label) {
    case ActivityFeed::Day::Label::today: return tr("Today");
    case ActivityFeed::Day::Label::yesterday: return tr("Yesterday");
    case ActivityFeed::Day::Label::date: break;
    }
    // The locale supplies the names; the order of weekday, month and day is fixed by the pattern.
    return QLocale().toString(day.start.date(), QStringLiteral("dddd, MMMM d"));
}

// The WCAG contrast ratio, with the lighter of the two on top, so it never falls below 1 whichever
// way round they are.
double contrastAgainstGround(const QColor& color, bool dark)
{
    const QColor rgb = color.toRgb();
    const double luminance =
        0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
    const double ground = dark ? 0.024515013703524748 : 0.9114075004063535;
    return (std::max(luminance, ground) + 0.05) / (std::min(luminance, ground) + 0.05);
}

QColor readableLinkColor(const Palette& palette)
{
    const QColor link = themeColor(palette.colors.link);
    // Validity is tested first because an invalid colour reads as black, which would pass on a
    // light ground.
    if (!link.isValid() || contrastAgainstGround(link, palette.colors.dark) < 3) {
        return kit::DesktopColors::secondaryLabel();
    }
    return link;
}

} // namespace tf::app::ActivityLayout
