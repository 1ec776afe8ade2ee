/*
 * Paints the cards that stand for embedded blocks on a page: one-line rows, dividers, subtasks,
 * and tall tiles with a picture or symbol and a caption. drawEmbedCard is the way in and hands
 * tiles to drawTileCard; both build on the small helpers for rounded shapes, elided text and
 * tinted symbols. Painter state is saved and restored around changes, so a caller's pen, clip and
 * hints survive. Two static tables, one of known symbols and one of rendered ones, outlive each
 * call and have no lock, so drawing has to stay on one thread.
 */
#include "app/page/EmbedCardDrawing.h"

#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "app/views/marks/ShapePaths.h"
#include "app/views/video/VideoBadgeView.h"
#include "core/present/ActionMotion.h"
#include "kit/desktop/Symbols.h"

#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tf::app::EmbedCardDrawing {
namespace {

constexpr double cardRadius = 12;
constexpr double ringRadius = 11;
constexpr double boxSide = 18;
// 18 * 7 / 24 gives a radius of 5.25, in proportion to the box side.
constexpr double boxRadius = boxSide * 7 / 24;
constexpr double tileHeight = 190;

QColor color(const QString& token)
{
    return themeColor(token);
}

// Looks each name up once and remembers misses as well as hits.
bool hasArt(const QString& name)
{
    static QHash<QString, bool> known;
    const auto found = known.constFind(name);
    if (found != known.constEnd())
        return *found;
    return *known.insert(name, !kit::Symbols::icon(name).isNull());
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& fill)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, fill);
}

void strokeRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& ink, double width)
{
    painter.save();
    painter.setPen(QPen(ink, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void strokeRing(QPainter& painter, const QRectF& rect, const Palette& palette)
{
    strokeRounded(painter, rect.adjusted(1, 1, -1, -1), ringRadius, color(palette.colors.buttons), 2);
}

// One line of text in `rect`, cut with "…" where it does not fit.
void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& ink,
    bool strike = false)
{
    QFont drawn = font;
    drawn.setStrikeOut(strike);
    const QFontMetricsF metrics(drawn);
    painter.save();
    painter.setFont(drawn);
    painter.setPen(ink);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        metrics.elidedText(text, Qt::ElideRight, rect.width()));
    painter.restore();
}

double textWidth(const QString& text, const QFont& font)
{
    // Rounded up so that a line given exactly this width is not cut with "…" for a fraction of a
    // pixel.
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

double lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

// Room for a line of `font` centred on `midY`.
QRectF centredLine(double x, double width, double midY, const QFont& font)
{
    const double height = lineHeight(font);
    return {x, midY - height / 2, std::max(0.0, width), height};
}

void drawTitleAndDetail(QPainter& painter, const EmbedLook& look, const Palette& palette, const QRectF& frame,
    double midY)
{
    const kit::TextDisplay title = look.attributedTitle(palette);
    // 38 on the left for the icon and 12 on the right. In a frame 300 wide the title gets 250; if
    // it is 100 wide, the detail runs from 146 to 288.
    const double room = std::max(0.0, frame.width() - 50);
    drawLine(painter, centredLine(frame.left() + 38, room, midY, title.font), look.title, title.font, title.color,
        title.strike);
    if (!look.detail || look.detail->isEmpty())
        return;
    // A title too long for its room is cut, so its drawn width counts here and not its full one.
    const double start = frame.left() + 38 + std::min(textWidth(look.title, title.font), room) + 8;
    const double end = frame.right() - 12;
    // A sliver of 20 or less would show little but "…", so the detail is left out. In a frame 300
    // wide that happens once the title reaches 222.
    if (end - start <= 20)
        return;
    const QFont small = palette.font(12, QFont::Normal);
    drawLine(painter, centredLine(start, end - start, midY, small), *look.detail, small,
        color(palette.colors.fgSecondary));
}

void drawPicture(QPainter& painter, const QImage& picture, const QRectF& card)
{
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(card, cardRadius, cardRadius);
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The larger scale fills the card and lets the excess be clipped. A 400 by 100 picture on a
    // 300 by 190 card scales by 1.9 to 760 by 190, losing 230 on each side. Both picture sides
    // must be above zero, which drawTileCard checks first.
    const double scale = std::max(card.width() / picture.width(), card.height() / picture.height());
    QRectF drawn(0, 0, picture.width() * scale, picture.height() * scale);
    drawn.moveCenter(card.center());
    painter.drawImage(drawn, picture);
    painter.restore();
}

// The symbol of a tile without its picture, a link's words under it.
void drawTileMark(QPainter& painter, const EmbedLook& look, const Palette& palette, const QRectF& card)
{
    const bool link = look.kind == PageBlock::Kind::link;
    const QString name = link ? QStringLiteral("globe") : look.symbol;
    // Without art the caption is dropped too, leaving the tile blank.
    if (!hasArt(name))
        return;
    const double side = link ? 32 : 55;
    const QFont font = palette.font(12, QFont::Medium);
    const QString caption = link ? (look.detail && !look.detail->isEmpty() ? *look.detail : look.title) : QString();
    const double captionHeight = link ? lineHeight(font) : 0;
    // Symbol, gap and caption are centred as one block. With a caption 15 high a link's block is
    // 32 + 6 + 15 = 53, so it starts 26.5 above the card's middle.
    const double block = side + (link ? 6 + captionHeight : 0);
    const double top = card.center().y() - block / 2;
    const QColor ink = color(palette.colors.fgTertiary);
    drawSymbol(painter, name, side, {card.center().x(), top + side / 2}, ink);
    if (!link)
        return;
    const double width = std::min(textWidth(caption, font), card.width() - 24);
    drawLine(painter, {card.center().x() - width / 2, top + side + 6, std::max(0.0, width), captionHeight}, caption, font,
        ink);
}

QString tileCaption(const EmbedLook& look)
{
    // Empty parts are skipped, so the dot appears only between two texts. Only a file adds its
    // detail.
    QStringList parts;
    if (!look.title.isEmpty())
        parts << look.title;
    if (look.kind == PageBlock::Kind::file && look.detail && !look.detail->isEmpty())
        parts << *look.detail;
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace

void drawSymbol(QPainter& painter, const QString& name, double side, const QPointF& center, const QColor& ink)
{
    // Rendered in device pixels to stay sharp: side 15 at a ratio of 1.5 is 22.5, rounded up to
    // 23.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(side * ratio)), int(std::ceil(side * ratio)));
    // A page draws the same few symbols on every frame: each is drawn
    // from its art once per size.
    static QHash<QString, QImage> drawn;
    // The ink is not part of the key, because the tint is applied afresh on every draw.
    const QString key = name + u'/' + QString::number(pixels.width());
    auto found = drawn.constFind(key);
    if (found == drawn.constEnd()) {
        const QIcon icon = kit::Symbols::icon(name);
        // Clearing the whole table keeps it bounded at 65 entries. `found` is set again by the
        // insert below, so no iterator from before the clear is used.
        if (drawn.size() > 64)
            drawn.clear();
        // A missing symbol is stored as a null image, which spares looking it up again on the next
        // frame.
        found = drawn.insert(key, icon.isNull() ? QImage() : icon.pixmap(pixels).toImage());
    }
    if (found->isNull())
        return;
    drawTinted(painter, *found, ink, {center.x() - side / 2, center.y() - side / 2, side, side});
}

void drawTinted(QPainter& painter, const QImage& image, const QColor& ink, const QRectF& rect)
{
    if (image.isNull() || rect.isEmpty())
        return;
    // The tint needs a layer of its own. SourceAtop colours whatever is already opaque, so used
    // directly on the page it would fill the whole rectangle over the background.
    QImage layer(image.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the layer is drawn as an image.
        QPainter tint(&layer);
        tint.drawImage(QPointF(0, 0), image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        tint.fillRect(layer.rect(), ink);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, layer);
    painter.restore();
}

void drawSubtaskBox(QPainter& painter, const QRectF& square, bool done, double progress, const Palette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An open box is a plain fill, and `progress` plays no part in it.
    if (!done) {
        fillRounded(painter, square, boxRadius, color(palette.colors.fillBase));
        painter.restore();
        return;
    }
    const ActionMotion motion(progress);
    QPainterPath box;
    box.addRoundedRect(square, boxRadius, boxRadius);
    transformAroundCenter(box, motion.boxScale(), motion.boxTurn());
    painter.fillPath(box, color(palette.colors.solidBase));
    QPainterPath cross = roundedCrossPath(square);
    transformAroundCenter(cross, motion.crossScale(), 0);
    // The cross fades in as progress goes from 75 to 131, fast at first and then slowing. At 75 u
    // is 1 and the cross is invisible; at 103 u is 0.5 and the opacity 1 - 0.125 = 0.875; from 131
    // on it is full.
    const double u = 1 - std::clamp((progress - 75) / 56, 0.0, 1.0);
    QColor ink = color(palette.colors.onSolid);
    ink.setAlphaF(float(ink.alphaF() * (1 - u * u * u)));
    painter.fillPath(cross, ink);
    painter.restore();
}

void drawEmbedCard(QPainter& painter, const EmbedLook& look, bool selected, const Palette& palette,
    const QImage* picture, const std::optional<Badge>& badge, const QRectF& frame, double progress)
{
    if (look.tile) {
        drawTileCard(painter, look, selected, palette, picture, badge, frame);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF r = frame.adjusted(0, 1, 0, -1);
    if (look.kind == PageBlock::Kind::divider) {
        // The rule is 1.5 high, hence 0.75 up from the middle. It starts 7 in from the left and
        // ends 2 short of the right edge.
        painter.fillRect(QRectF(r.left() + 7, r.center().y() - 0.75, std::max(0.0, r.width() - 9), 1.5),
            color(palette.colors.pageRule));
        if (selected)
            strokeRing(painter, r, palette);
        painter.restore();
        return;
    }
    const bool subtask = look.kind == PageBlock::Kind::subtask;
    // A subtask has no background of its own; the widening only gives its selection ring more
    // room.
    if (subtask)
        r.adjust(-3, 0, 3, 0);
    else
        fillRounded(painter, r, cardRadius, color(palette.colors.bgBase));
    if (selected)
        strokeRing(painter, r, palette);
    // Measured from `frame`, not `r`, so a subtask's widening doesn't shift its box out of line
    // with other icons. The 18 matches the title's middle when the frame is 38 high.
    const QPointF icon(frame.left() + 16, r.top() + 18);
    if (subtask) {
        drawSubtaskBox(painter, {icon.x() - boxSide / 2, icon.y() - boxSide / 2, boxSide, boxSide}, look.completed,
            progress, palette);
    } else {
        drawSymbol(painter, look.symbol, 15, icon,
            color(look.kind == PageBlock::Kind::link ? palette.colors.link : palette.colors.fgSecondary));
    }
    drawTitleAndDetail(painter, look, palette, frame, r.center().y());
    painter.restore();
}

void drawTileCard(QPainter& painter, const EmbedLook& look, bool selected, const Palette& palette,
    const QImage* picture, const std::optional<Badge>& badge, const QRectF& frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(frame.left(), frame.top() + 1, frame.width(), tileHeight);
    fillRounded(painter, card, cardRadius, color(palette.colors.bgBase));
    // An empty picture counts as none, which also keeps drawPicture from dividing by zero. The
    // badge is drawn only over a real picture.
    if (picture && picture->width() > 0 && picture->height() > 0) {
        drawPicture(painter, *picture, card);
        if (badge)
            VideoBadgeView::draw(painter, card, badge->length);
    } else {
        drawTileMark(painter, look, palette, card);
    }
    // Drawn after the picture so that its edge is outlined too; the inset of half the line's width
    // keeps the line within the card.
    strokeRounded(painter, card.adjusted(0.25, 0.25, -0.25, -0.25), cardRadius, QColor::fromRgbF(0, 0, 0, 0.14f), 0.5);
    if (selected)
        strokeRing(painter, card, palette);
    // The caption starts 6 below the 190-high card and is 18 high, so with the 1 above the card a
    // tile needs a frame 215 high. The selection ring leaves the caption out.
    drawLine(painter, {card.left() + 7, card.top() + 196, std::max(0.0, card.width() - 14), 18}, tileCaption(look),
        palette.font(12, QFont::Normal), color(palette.colors.fgSecondary));
    painter.restore();
}

// The colours are fixed rather than taken from the palette, so the mark looks the same in every
// theme.
void drawCloseMark(QPainter& painter, const QRectF& square)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.92f));
    painter.drawEllipse(square);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.1f), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(square.adjusted(0.25, 0.25, -0.25, -0.25));
    // The 8 on each side leaves an 8 by 8 cross in a square of 24. The square must be larger than
    // 16 for any cross to remain.
    const QRectF inner = square.adjusted(8, 8, -8, -8);
    QPainterPath cross;
    cross.moveTo(inner.topLeft());
    cross.lineTo(inner.bottomRight());
    cross.moveTo(inner.bottomLeft());
    cross.lineTo(inner.topRight());
    painter.setPen(QPen(QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(cross);
    painter.restore();
}

} // namespace tf::app::EmbedCardDrawing
