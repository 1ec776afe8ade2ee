/*
 * Lays out and paints a chip whose glyph and texts are child widgets, while the button itself
 * draws only the rounded fill. One call to update() carries a whole state: it stores the fill,
 * restyles the labels, swaps symbol and avatar, and asks for a new layout and repaint.
 * paintEvent() then combines the stored fill with the hover flag. Before the first update() the
 * fill is transparent and the texts are empty.
 */
#include "app/views/people/ChipButton.h"

#include "app/shell/ThemeColor.h"
#include "app/views/people/AvatarView.h"
#include "kit/desktop/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tf::app {

namespace {

// Across, a chip is inset, glyph, gap, text, inset: with a symbol and a text 90 wide that is 6 +
// 16 + 6 + 90 + 10 = 128. The two left insets put either glyph's centre at x = 14: 6 + 16 / 2 for
// the symbol, 5 + 18 / 2 for the avatar.
constexpr int spacing = 6;
constexpr int rightInset = 10;
constexpr int symbolInset = 6;
constexpr int avatarInset = 5;
constexpr double fontSize = 13;
constexpr double radius = 8;

} // namespace

ChipButton::ChipButton(const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), icon_(new QLabel(this)), label_(new QLabel(this)), owner_(new QLabel(this)),
      stack_(new QHBoxLayout(this))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    icon_->setFixedSize(symbolSide, symbolSide);
    for (QLabel* text : {label_, owner_}) {
        text->setTextFormat(Qt::PlainText);
        // Inside a button a label would take the button's text role, which
        // update() leaves alone.
        text->setForegroundRole(QPalette::WindowText);
    }
    owner_->hide();
    for (QWidget* child : {static_cast<QWidget*>(icon_), static_cast<QWidget*>(label_), static_cast<QWidget*>(owner_)}) {
        passClicks(child);
    }
    stack_->setSpacing(spacing);
    stack_->setContentsMargins(symbolInset, 0, rightInset, 0);
    stack_->addWidget(icon_);
    stack_->addWidget(label_);
    stack_->addWidget(owner_);
    stack_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFixedHeight(chipHeight);
    setSymbolTint(palette().color(QPalette::WindowText));
}

// Mouse events skip the child and reach the chip, so a child added later, as the avatar is, needs
// this call too.
void ChipButton::passClicks(QWidget* child)
{
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ChipButton::setSymbolTint(const QColor& tint)
{
    icon_->setPixmap(kit::Symbols::pixmap(symbol_, QSize(symbolSide, symbolSide), tint, devicePixelRatioF()));
}

int ChipButton::leftInset() const
{
    return stack_->contentsMargins().left();
}

// This overload hides QWidget::update(), so a plain repaint has to be asked for by its qualified
// name.
void ChipButton::update(const QString& title, bool on, bool alert, const Palette& palette, AppModel* model,
    const std::optional<QString>& userID, const std::optional<MemberName>& member)
{
    const ColorSet::Colors& c = palette.colors;
    fill_ = themeColor(on ? c.pillsTint : c.bgBase);
    // Alert wins over the person colour, and the person colour over the plain one.
    const QColor text = themeColor(alert ? c.fgDanger : model ? c.fgPrimary : c.pills);
    const auto paint = [](QLabel* label, const QColor& colour, const QFont& font) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
        label->setFont(font);
    };
    if (member) {
        label_->setText(member->name);
        paint(label_, text, palette.font(fontSize, QFont::DemiBold));
        owner_->setVisible(member->owner.has_value());
        owner_->setText(member->owner.value_or(QString()));
        paint(owner_, themeColor(c.fgSecondary), palette.font(fontSize, QFont::Normal));
    } else {
        label_->setText(title);
        paint(label_, text, palette.font(fontSize, on ? QFont::DemiBold : QFont::Normal));
        owner_->hide();
    }
    setSymbolTint(themeColor(alert ? c.fgDanger : c.pills));

    QMargins insets = stack_->contentsMargins();
    if (model) {
        // Built on first need and afterwards only hidden, so going back and forth keeps one
        // avatar. The model is handed over only here; later calls pass on just the user id.
        if (!avatar_) {
            avatar_ = new AvatarView(*model, avatarSide, this);
            passClicks(avatar_);
            stack_->insertWidget(0, avatar_);
        }
        avatar_->setUserID(userID);
        avatar_->show();
        icon_->hide();
        insets.setLeft(avatarInset);
    } else {
        if (avatar_) {
            avatar_->hide();
        }
        icon_->show();
        insets.setLeft(symbolInset);
    }
    stack_->setContentsMargins(insets);
    setAccessibleName(member ? member->spoken : title);
    // The size hint depends on the texts and the glyph, so the parent's layout must ask again.
    updateGeometry();
    QWidget::update();
}

QSize ChipButton::sizeHint() const
{
    // The stack counts the shown glyph, the insets, the spacing and the texts.
    return {std::max(chipHeight, stack_->sizeHint().width()), chipHeight};
}

QSize ChipButton::minimumSizeHint() const
{
    return sizeHint();
}

bool ChipButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void ChipButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = fill_;
    if (hovering_) {
        // Hover scales red, green and blue and keeps alpha: a channel at 0.5 becomes 0.485, black
        // stays black and a transparent fill stays invisible.
        const double keep = 0.97;
        colour = QColor::fromRgbF(static_cast<float>(fill_.redF() * keep), static_cast<float>(fill_.greenF() * keep),
            static_cast<float>(fill_.blueF() * keep), fill_.alphaF());
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, colour);
}

void ChipButton::setHovering(bool hovering)
{
    if (hovering_ != hovering) {
        hovering_ = hovering;
        QWidget::update();
    }
}

void ChipButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void ChipButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

// A chip moved to another parent may get no leave event, so the flag is cleared on both sides of
// the move.
bool ChipButton::event(QEvent* event)
{
    if (event->type() == QEvent::ParentAboutToChange || event->type() == QEvent::ParentChange) {
        setHovering(false);
    }
    return QAbstractButton::event(event);
}

} // namespace tf::app
