/*
 * Paints the sign-in window's art in two layers: a costly background kept as an image, and
 * ordinary labels on top of it. A new palette recolours the labels and drops the background, a
 * resize drops it and centres the labels again, and the next paint event rebuilds it. Rebuilding
 * lays down paper, two radial glows and the icon's blurred shadow, in that order. The last result
 * is also shared between all instances through a static cache, keyed by look, size and pixel
 * ratio. The shadow's place is derived from the icon label, so the labels must be laid out before
 * the background is drawn.
 */
#include "app/signin/SignInArt.h"

#include "app/shell/ThemeColor.h"
#include "app/signin/ProgramIcon.h"
#include "app/signin/SignInInk.h"
#include "app/signin/TextInk.h"
#include "kit/desktop/SystemFonts.h"

#include <QCoreApplication>
#include <QPainterPath>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tf::app {
namespace {

constexpr int iconSide = 150;
constexpr int taglineWidth = 300;

} // namespace

SignInArt::SignInArt(QWidget* parent)
    : QWidget(parent), stack_(new QWidget(this)), icon_(new QLabel(stack_)), name_(new QLabel(stack_)),
      tagline_(new QLabel(stack_))
{
    // The glows reach past the edges; what lies outside is cut off.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    icon_->setFixedSize(iconSide, iconSide);
    // Fits the pixmap to the fixed label whatever its own pixel count is.
    icon_->setScaledContents(true);
    icon_->setPixmap(QPixmap::fromImage(programIcon(iconSide, 2.0)));
    icon_->setAccessibleName(QCoreApplication::translate("SignInArt", "Tallyforge"));

    name_->setTextFormat(Qt::PlainText);
    name_->setText(QStringLiteral("Tallyforge"));
    name_->setFont(kit::SystemFonts::plain(34, QFont::ExtraBold));
    name_->setAlignment(Qt::AlignCenter);

    tagline_->setTextFormat(Qt::PlainText);
    tagline_->setText(QCoreApplication::translate(
        "SignInArt", "To-do lists for you and the people\nyou share them with.\nFree and run by volunteers."));
    tagline_->setFont(kit::SystemFonts::plain(14, QFont::Normal));
    tagline_->setAlignment(Qt::AlignCenter);
    tagline_->setWordWrap(true);
    // With word wrap on, the label's height depends on its width. Fixing the width gives
    // placeStack() a dependable size hint.
    tagline_->setFixedWidth(taglineWidth);

    auto* column = new QVBoxLayout(stack_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    // Adds to the column's own spacing of 10, which makes 18 pixels between icon and name.
    column->addSpacing(18 - 10);
    column->addWidget(name_, 0, Qt::AlignHCenter);
    column->addWidget(tagline_, 0, Qt::AlignHCenter);
    stack_->hide();
    placeStack();
}

// Without a palette the labels are hidden and paintEvent() draws nothing. A palette that draws the
// same as the current one is stored, but the finished background is kept.
void SignInArt::setThemePalette(std::optional<Palette> palette)
{
    // Must be worked out before the move below, which overwrites the old palette and empties the
    // argument.
    const bool same = palette_ && palette && palette_->drawnKey() == palette->drawnKey();
    palette_ = std::move(palette);
    stack_->setVisible(palette_.has_value());
    if (!palette_ || same) {
        return;
    }
    const SignInInk ink = SignInInk::make(*palette_);
    setTextInk(name_, themeColor(palette_->colors.fgPrimary));
    setTextInk(tagline_, ink.tagline);
    ground_ = QImage();
    update();
}

// The visible square inside the icon label, in this widget's coordinates. The label's side of 150
// loses 15 on each edge, which leaves 120.
QRectF SignInArt::iconSquare() const
{
    const QRectF icon(icon_->mapTo(this, QPoint()), icon_->size());
    // The drawn icon leaves a tenth of its side free on every edge.
    return icon.adjusted(icon.width() * 0.1, icon.height() * 0.1, -icon.width() * 0.1, -icon.height() * 0.1);
}

// Needs a palette, since it is dereferenced unchecked; paintEvent() returns before this point when
// there is none.
QImage SignInArt::paintGround(double pixelRatio) const
{
    const SignInInk ink = SignInInk::make(*palette_);
    // Opaque: the paper covers everything, and an image without alpha is
    // copied rather than blended.
    QImage image((QSizeF(size()) * pixelRatio).toSize(), QImage::Format_RGB32);
    // Set before the painter starts, so all drawing below uses widget coordinates and is scaled up
    // to the image's pixels.
    image.setDevicePixelRatio(pixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), ink.paper);
    const Glows at = glows(size(), palette_->colors.dark);
    glow(painter, ink.glow, at.center, at.glowRadius, 1.15);
    glow(painter, ink.highlight, at.center, at.highlightRadius, 1.1);
    // Its side of 120 gives the shadow a corner radius of 120 * 0.18 / 0.8 = 27.
    const QRectF square = iconSquare();
    // The icon's shadow: blur radius 28, 16 pixels down.
    const QImage shade = softShadow(square.size().toSize(), square.width() * 0.18 / 0.8, ink.iconShadow, 28, pixelRatio);
    // The shadow image is 28 larger than the square on each side, so -28 brings the two into line
    // and +16 moves the shadow down.
    painter.drawImage(square.topLeft() + QPointF(-28, -28 + 16), shade);
    return image;
}

// Both radii follow the longer side. A light 400 by 500 widget has its centre at (200, 185) and
// radii of 330 and 170; in dark they are 390 and 180.
SignInArt::Glows SignInArt::glows(const QSize& size, bool dark)
{
    const double side = std::max(size.width(), size.height());
    return {QPointF(size.width() / 2.0, size.height() * 0.37), side * (dark ? 0.78 : 0.66), side * (dark ? 0.36 : 0.34)};
}

void SignInArt::glow(QPainter& painter, const QColor& color, QPointF center, double radius, double stretch)
{
    if (radius <= 0) {
        return;
    }
    QRadialGradient gradient(center, radius);
    // The alpha falls with the square of the distance left, so at 0.3 of the radius 0.49 of it
    // remains. The stops approximate that curve, as the gradient is linear between them.
    for (const double at : {0.0, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9, 1.0}) {
        QColor stop = color;
        stop.setAlphaF(float(color.alphaF() * (1 - at) * (1 - at)));
        gradient.setColorAt(at, stop);
    }
    painter.save();
    // Moving the centre to the origin and back keeps it in place while the x axis is stretched.
    painter.translate(center);
    painter.scale(stretch, 1);
    painter.translate(-center);
    painter.fillRect(QRectF(center.x() - radius, center.y() - radius, radius * 2, radius * 2), gradient);
    painter.restore();
}

void SignInArt::paintEvent(QPaintEvent*)
{
    if (!palette_) {
        return;
    }
    QPainter painter(this);
    const double pixelRatio = painter.device()->devicePixelRatioF();
    // The glows cost far more than a frame allows: drawn once per look, size
    // and pixel ratio.
    if (ground_.isNull() || ground_.devicePixelRatio() != pixelRatio || ground_.size() != (QSizeF(size()) * pixelRatio).toSize()) {
        // Every sign-in window of a run looks the same: the last ground is
        // kept for the next one.
        static QImage last;
        static QString lastKey;
        // Names everything the picture depends on. Instances share the cache, so a factor left out
        // here would show one window the background of another.
        const QString key = palette_->drawnKey() + QStringLiteral("/%1x%2@%3").arg(width()).arg(height()).arg(pixelRatio);
        if (key != lastKey) {
            last = paintGround(pixelRatio);
            lastKey = key;
        }
        // QImage shares its pixels, so keeping this reference costs no copy, and it stays valid
        // when another window replaces the cached one.
        ground_ = last;
    }
    painter.drawImage(QPointF(0, 0), ground_);
}

void SignInArt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ground_ = QImage();
    placeStack();
}

QImage SignInArt::softShadow(QSize square, double corner, const QColor& color, int blur, double pixelRatio)
{
    // Three box blurs of a third of the radius each come close to a
    // Gaussian; done on the alpha alone, then tinted.
    const int margin = blur;
    // The margin leaves room for the blur to fade out. A 120 square with a blur of 28 at ratio 2
    // gives (120 + 56) * 2 = 352 pixels a side.
    const QSize size = ((QSizeF(square) + QSizeF(2 * margin, 2 * margin)) * pixelRatio).toSize();
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pixelRatio, pixelRatio);
        QPainterPath body;
        body.addRoundedRect(QRectF(QPointF(margin, margin), QSizeF(square)), corner, corner);
        painter.fillPath(body, Qt::black);
    }
    // In device pixels: a blur of 28 at ratio 2 gives 56 / 3, rounded to 19. The minimum of 1
    // keeps the passes from doing nothing.
    const int radius = std::max(1, int(std::lround(blur * pixelRatio / 3.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(mask, radius, true);
        boxBlur(mask, radius, false);
    }
    QImage tinted(size, QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(pixelRatio);
    tinted.fill(Qt::transparent);
    // The tint depends on the mask's alpha alone, so 256 precomputed colours serve all pixels.
    // They are premultiplied to match the image format.
    QRgb shades[256];
    for (int a = 0; a < 256; ++a) {
        QColor c = color;
        c.setAlphaF(float(color.alphaF() * a / 255.0));
        shades[a] = qPremultiply(c.rgba());
    }
    for (int y = 0; y < size.height(); ++y) {
        const uchar* from = mask.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            to[x] = shades[from[x]];
        }
    }
    return tinted;
}

void SignInArt::boxBlur(QImage& mask, int radius, bool horizontal)
{
    uchar* bits = mask.bits();
    const qsizetype stride = mask.bytesPerLine();
    const int lines = horizontal ? mask.height() : mask.width();
    const int length = horizontal ? mask.width() : mask.height();
    const qsizetype step = horizontal ? 1 : stride;
    // The results overwrite the mask in place, so the sum has to read from a copy of the old
    // values.
    std::vector<int> line(static_cast<std::size_t>(length));
    const int span = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        uchar* first = horizontal ? bits + l * stride : bits + l;
        for (int i = 0; i < length; ++i) {
            line[std::size_t(i)] = first[i * step];
        }
        // Starts with the window of pixel 0, of which only the right half lies inside the line.
        int sum = 0;
        for (int i = 0; i <= radius && i < length; ++i) {
            sum += line[std::size_t(i)];
        }
        for (int i = 0; i < length; ++i) {
            first[i * step] = uchar(sum / span);
            const int out = i - radius;
            const int in = i + radius + 1;
            sum -= out >= 0 ? line[std::size_t(out)] : 0;
            sum += in < length ? line[std::size_t(in)] : 0;
        }
    }
}

// Centres the labels at their preferred size, 4 pixels below the exact middle.
void SignInArt::placeStack()
{
    const QSize wanted = stack_->sizeHint();
    stack_->setGeometry(QRect(QPoint((width() - wanted.width()) / 2, (height() - wanted.height()) / 2 + 4), wanted));
}

} // namespace tf::app
