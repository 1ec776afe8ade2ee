#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QRegularExpression;
class QTextDocument;
class QWidget;

// Hashtags in titles: "#" and letters, digits, "_" or "-" of any script,
// at the start of the text or after white space. Wherever a title shows,
// its tags have a colour of their own and can be clicked.
namespace tf::app {

struct TagRange {
    int start = 0; // UTF-16 offset of the "#"
    int length = 0;
    bool operator==(const TagRange&) const = default;
};

struct TagHit {
    QString tag; // with its "#"
    QRectF rect;
};

// The one pattern of the process; group 1 is the tag.
const QRegularExpression& hashtagPattern();

// The tags of a text, in order.
std::vector<TagRange> hashtagRanges(const QString& text);

// Gives every tag of the document the colour; nothing else changes.
void markHashtags(QTextDocument& text, const QColor& color);

// Where the tags of `text` are drawn when it is laid out across `field`'s
// width (at least 1) with 2 pixels of padding at each side and centred
// vertically in the field, in the coordinates of the field's parent (of
// its window when it has none). A tag broken over two lines gets the box of
// both parts.
std::vector<TagHit> hashtagRects(const QWidget& field, const QTextDocument& text);

// The same for a title drawn on one line from the field's left edge without
// padding, centred vertically, of which only `visibleWidth` shows (the rest
// gives way to an ellipsis): a tag past that edge has no box, a tag it cuts
// only its shown part.
std::vector<TagHit> hashtagRectsOnLine(const QWidget& field, const QTextDocument& text, double visibleWidth);

// The tag whose box holds `point`, if any.
std::optional<QString> hashtagAt(const std::vector<TagHit>& hits, const QPointF& point);

} // namespace tf::app
