/*
 * Builds one picker row as a checkable button: face, name with an optional owner, then checkmark.
 * Texts, colours and the mark are set once in the constructor, so a new theme or assignee needs a
 * new row. The children let the mouse through to the button; HoverTracker requests a repaint when
 * hover changes, and paintEvent() fills the background only while hovering.
 */
#include "app/detail/assign/AssignRow.h"

#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "app/views/controls/HoverTracker.h"
#include "app/views/people/AvatarView.h"
#include "kit/desktop/Symbols.h"
#include "kit/text/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tf::app::detail {

namespace {

kit::ElidedLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new kit::ElidedLabel(parent);
    label->setText(text);
    label->setFont(font);
    // Presses on the text land on the row itself.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a button a child takes the button's text role unless told.
    label->setForegroundRole(QPalette::WindowText);
    QPalette ink = label->palette();
    ink.setColor(QPalette::WindowText, color);
    label->setPalette(ink);
    return label;
}

} // namespace

AssignRow::AssignRow(AppModel& model, const QString& id, const QString& name, bool selected, const Palette& palette,
    const std::optional<MemberName>& member, QWidget* parent)
    : QAbstractButton(parent), id_(id)
{
    setCheckable(true);
    setChecked(selected);
    setFixedHeight(rowHeight);
    setFocusPolicy(Qt::NoFocus);
    hoverFill_ = themeColor(palette.colors.bgBase);
    tracker_ = new HoverTracker(this, HoverTracker::Scope::activeWindow, [this](bool) { update(); });

    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 0, 10, 0);
    line->setSpacing(10);
    // An empty id means "Unassign": no face here, and the danger colour for the name below.
    if (!id.isEmpty()) {
        auto* face = new AvatarView(model, 24, this);
        face->setUserID(id);
        face->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(face);
    }
    const QFont font = palette.font(13, QFont::Normal);
    const QColor ink = themeColor(id.isEmpty() ? palette.colors.fgDanger : palette.colors.fgPrimary);
    // With a member its bare name is shown, since the owner gets a label of its own.
    name_ = plainLabel(member ? member->name : name, font, ink, this);
    // An agent's owner follows its name one space apart.
    auto* names = new QHBoxLayout();
    names->setSpacing(QFontMetrics(font).horizontalAdvance(QLatin1Char(' ')));
    names->addWidget(name_);
    if (member && member->owner) {
        owner_ = plainLabel(*member->owner, font, themeColor(palette.colors.fgSecondary), this);
        names->addWidget(owner_);
    }
    // Takes the spare width, which keeps the names left and the checkmark at the right margin.
    names->addStretch(1);
    line->addLayout(names, 1);
    check_ = new QLabel(this);
    check_->setAttribute(Qt::WA_TransparentForMouseEvents);
    check_->setPixmap(
        kit::Symbols::pixmap(QStringLiteral("checkmark"), QSize(14, 14), themeColor(palette.colors.buttons), devicePixelRatioF()));
    check_->setAccessibleName(selected ? tr("Assigned") : QString());
    // Follows the constructor argument only; toggling the button later does not move the mark.
    check_->setVisible(selected);
    line->addWidget(check_);
    setAccessibleName(member ? member->spoken : name);
}

bool AssignRow::hovering() const
{
    return tracker_->hovering();
}

QSize AssignRow::sizeHint() const
{
    return {240 - 12, rowHeight};
}

void AssignRow::paintEvent(QPaintEvent*)
{
    // QAbstractButton paints nothing itself, so without hover the parent's background shows
    // through.
    if (!hovering()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, hoverFill_);
}

} // namespace tf::app::detail
