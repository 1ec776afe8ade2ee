#pragma once

#include "core/activity/ActivityFeed.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tf::app {

struct Palette;

// Where everything of one feed row goes, worked out before any view exists:
// the table asks for heights first, and the feed's size is their sum. Frames
// count from the row's top-left corner. Pure: every text height comes from
// the measuring function handed in, so that the screen uses the fonts' real
// lines and a table of cases can pin them.
namespace ActivityLayout {

// The rows are always laid out this wide.
inline constexpr double rowWidth = 408;

struct Card {
    ActivityFeed::Line line;
    QRectF frame;

    bool operator==(const Card&) const = default;
};

struct Link {
    enum class Action { open, toggle };

    QString symbol;
    QString text;
    std::optional<QString> trailing;
    QRectF frame;
    Action action = Action::open;

    bool operator==(const Link&) const = default;
};

// The to-do a comment or mention is about, with the comment under it.
struct Reference {
    QRectF box;
    QRectF title;
    QRectF connector;
    QRectF bubble;

    bool operator==(const Reference&) const = default;
};

struct Event {
    std::vector<Card> cards;
    std::optional<Reference> reference;
    std::optional<Link> link;
    double height = 0;

    bool operator==(const Event&) const = default;
};

// The two texts a layout measures: a to-do's title (13 px, its font's own
// lines) and a comment (13 px, lines of 17).
enum class Text { title, comment };
// The height of `text` wrapped at `width`, from the top of its first line.
using Measure = std::function<double(const QString& text, Text kind, double width)>;

// `lines` are the event's own lines, or all of them while it is expanded.
Event event(const ActivityFeed::Event& event, const std::vector<ActivityFeed::Line>& lines, double width,
    const Measure& measure);

// Rows other than events.
inline constexpr double invitationHeight(bool first) { return first ? 50 : 40; }
inline constexpr double dayHeight(bool first) { return first ? 42 : 33; }
inline constexpr double emptyHeight = 120;

// "Today", "Yesterday", else the weekday, month and day in the locale.
QString dayTitle(const ActivityFeed::Day& day);

// The theme's link colour where it stands out enough from the feed's ground
// (a contrast of 3), else the secondary label colour.
QColor readableLinkColor(const Palette& palette);
// The contrast of a colour against the ground of a dark or light feed.
double contrastAgainstGround(const QColor& color, bool dark);

} // namespace ActivityLayout
} // namespace tf::app
