/*
 * Builds a row of the When popover from child widgets in one constructor; the row paints nothing
 * of its own. The switch, made last, is display only, and its state is left to the owner. The icon
 * is drawn in setIconTint, which the constructor also calls for the first picture.
 */
#include "app/due/WhenRow.h"

#include "app/due/DueAccessibility.h"
#include "app/due/WhenSwitch.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tf::app {

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Titles show as typed; a label left on its default would guess the format and might render a
    // title as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

WhenRow::WhenRow(const QString& symbol, const QString& title, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), tint_(kit::DesktopColors::label()), icon_(new QLabel(this)),
      label_(plainLabel(title, this)), valueLabel_(plainLabel(QString(), this)), toggle_(new WhenSwitch(this))
{
    installDueAccessibility();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);

    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon_->setFixedWidth(iconWidth);
    icon_->setAlignment(Qt::AlignCenter);
    setIconTint(tint_);

    // With its width ignored, a long value cannot widen the row's size hint.
    valueLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // While hidden, the line takes no space and the title centres alone. setValue() stores its
    // string without touching this label.
    valueLabel_->setHidden(true);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->setContentsMargins(0, 0, 0, 0);
    text->addWidget(label_, 0, Qt::AlignLeft);
    text->addWidget(valueLabel_, 0, Qt::AlignLeft);
    text->setAlignment(Qt::AlignVCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 10, 0);
    row->setSpacing(2);
    row->addWidget(icon_);
    row->addLayout(text, 1);
    // The row's spacing of 2 is added between text and switch as well, so the spacer holds 10 - 2
    // = 8 for a gap of 10.
    row->addSpacing(10 - row->spacing());
    row->addWidget(toggle_, 0, Qt::AlignVCenter);

    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WhenRow::setIconTint(const QColor& tint)
{
    tint_ = tint;
    // Twice the pixels, so the symbol stays sharp on dense screens too.
    const QPixmap art = kit::Symbols::pixmap(symbol_, QSize(symbolSize, symbolSize), tint_, 2.0);
    icon_->setPixmap(art);
}

QSize WhenRow::sizeHint() const
{
    return {QAbstractButton::sizeHint().width(), rowHeight};
}

// The base class leaves this method pure virtual, so it needs a body.
void WhenRow::paintEvent(QPaintEvent*) {}

} // namespace tf::app
