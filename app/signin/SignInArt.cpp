#include "app/signin/SignInArt.h"

#include "app/shell/ThemeColor.h"
#include "app/signin/ProgramIcon.h"
#include "app/signin/SignInInk.h"
#include "kit/desktop/SystemFonts.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tf::app {
namespace {

constexpr int iconSide = 150;
constexpr int taglineWidth = 300;

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

} // namespace

SignInArt::SignInArt(QWidget* parent)
    : QWidget(parent), stack_(new QWidget(this)), icon_(new QLabel(stack_)), name_(new QLabel(stack_)),
      tagline_(new QLabel(stack_))
{
    // The glows reach past the edges; what lies outside is cut off.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    icon_->setFixedSize(iconSide, iconSide);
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
    tagline_->setFixedWidth(taglineWidth);

    auto* column = new QVBoxLayout(stack_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    column->addSpacing(18 - 10);
    column->addWidget(name_, 0, Qt::AlignHCenter);
    column->addWidget(tagline_, 0, Qt::AlignHCenter);
    stack_->hide();
    placeStack();
}

void SignInArt::setThemePalette(std::optional<Palette> palette)
{
    palette_ = std::move(palette);
    stack_->setVisible(palette_.has_value());
    if (!palette_) {
        return;
    }
    const SignInInk ink = SignInInk::make(*palette_);
    setTextColor(name_, themeColor(palette_->colors.fgPrimary));
    setTextColor(tagline_, ink.tagline);
    auto* shadow = new QGraphicsDropShadowEffect(icon_);
    shadow->setColor(ink.iconShadow);
    shadow->setBlurRadius(28);
    // Downwards, as the light falls from above.
    shadow->setOffset(0, 16);
    icon_->setGraphicsEffect(shadow);
    update();
}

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
    for (const double at : {0.0, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9, 1.0}) {
        QColor stop = color;
        stop.setAlphaF(float(color.alphaF() * (1 - at) * (1 - at)));
        gradient.setColorAt(at, stop);
    }
    painter.save();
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
    const SignInInk ink = SignInInk::make(*palette_);
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.fillRect(rect(), ink.paper);
    const Glows at = glows(size(), palette_->colors.dark);
    glow(painter, ink.glow, at.center, at.glowRadius, 1.15);
    glow(painter, ink.highlight, at.center, at.highlightRadius, 1.1);
}

void SignInArt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeStack();
}

void SignInArt::placeStack()
{
    const QSize wanted = stack_->sizeHint();
    stack_->setGeometry(QRect(QPoint((width() - wanted.width()) / 2, (height() - wanted.height()) / 2 + 4), wanted));
}

} // namespace tf::app
