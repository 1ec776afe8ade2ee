/*
 * Paints one picture centred in a rounded square well, from whichever image or symbol was set
 * last. The setters only store state and ask for a repaint; painting takes its rectangle from
 * drawnRect, so the placement a caller can query is the one that is drawn.
 */
#include "app/capture/CapturePicture.h"

#include "kit/desktop/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::app {

CapturePicture::CapturePicture(QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    setAccessibleName(tr("Link preview"));
}

void CapturePicture::showImage(const QImage& image, Shows kind)
{
    shows_ = kind;
    image_ = image;
    // Image and symbol replace each other, so the content no longer shown is emptied.
    symbol_.clear();
    update();
}

void CapturePicture::showSymbol(const QString& name)
{
    shows_ = Shows::symbol;
    image_ = QImage();
    symbol_ = name;
    update();
}

void CapturePicture::setWell(const QColor& color)
{
    well_ = color;
    update();
}

void CapturePicture::setTint(const QColor& color)
{
    tint_ = color;
    update();
}

QRect CapturePicture::drawnRect() const
{
    QSize size;
    switch (shows_) {
    case Shows::nothing: return {};
    case Shows::symbol: size = QSize(symbolSide, symbolSide); break;
    // Fits the longer side to the square, enlarging if need be: 112 by 56 becomes 56 by 28, drawn
    // at (0, 14).
    case Shows::pageImage: size = image_.size().scaled(side, side, Qt::KeepAspectRatio); break;
    case Shows::siteIcon:
        size = image_.size();
        // Only an icon too large is scaled; one of 32 by 32 keeps its size and lands at (12, 12).
        if (size.width() > side || size.height() > side)
            size = size.scaled(side, side, Qt::KeepAspectRatio);
        break;
    }
    return QRect(QPoint((side - size.width()) / 2, (side - size.height()) / 2), size);
}

void CapturePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()), 8, 8);
    painter.setClipPath(well);
    painter.fillPath(well, well_);
    if (shows_ == Shows::symbol)
        kit::Symbols::paint(painter, drawnRect(), symbol_, tint_);
    else if (shows_ != Shows::nothing)
        painter.drawImage(drawnRect(), image_);
}

} // namespace tf::app
