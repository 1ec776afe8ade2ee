#pragma once

#include "app/page/EmbedLook.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace tf::app {

struct Palette;

// The cards of a page's embeds, drawn onto a painter in Qt's top-down
// coordinates: one-line cards, picture tiles, the close mark of a hovered
// card and the subtask box with its tick motion.
namespace EmbedCardDrawing {

// A video tile's play badge, with its length when known.
struct Badge {
    std::optional<QString> length;
};

// A one-line card in `frame` (38 high; a divider 25), or a tile for a tile
// look. `progress` is the milliseconds of a done subtask's tick motion.
void drawEmbedCard(QPainter& painter, const EmbedLook& look, bool selected, const Palette& palette,
    const QImage* picture, const std::optional<Badge>& badge, const QRectF& frame, double progress);
// A tall card (222 high): a 190-high picture box and a caption under it.
void drawTileCard(QPainter& painter, const EmbedLook& look, bool selected, const Palette& palette,
    const QImage* picture, const std::optional<Badge>& badge, const QRectF& frame);
// The round close mark in a 24 by 24 square.
void drawCloseMark(QPainter& painter, const QRectF& square);
// `image` in `rect`, every painted pixel in `color`.
void drawTinted(QPainter& painter, const QImage& image, const QColor& color, const QRectF& rect);
// A subtask's 18 by 18 box: open, or ticked at `progress` ms of its motion.
void drawSubtaskBox(QPainter& painter, const QRectF& square, bool done, double progress, const Palette& palette);
// The symbol `name` at `side` pixels centred on `center` in `color`;
// nothing for a name without art.
void drawSymbol(QPainter& painter, const QString& name, double side, const QPointF& center, const QColor& color);

} // namespace EmbedCardDrawing
} // namespace tf::app
