/*
 * Puts a month title and two arrows over a MonthGrid and keeps them on the same month. The arrows
 * go through stepMonth() and the grid's own browsing through onBrowse; both set the shown month
 * and end in refresh(), which fills the grid, the title and the size. setDay() and setShown() only
 * store their value, so refresh() must follow them.
 */
#include "app/due/ReminderDayPicker.h"

#include "app/due/DayCell.h"
#include "app/due/MonthGrid.h"
#include "app/shell/ThemeColor.h"
#include "app/views/controls/HoverImageButton.h"
#include "core/present/DatePattern.h"
#include "core/present/When.h"
#include "core/present/WhenKey.h"
#include "kit/desktop/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tf::app {

ReminderDayPicker::ReminderDayPicker(Palette palette, int firstWeekday, QString today, QWidget* parent)
    : QWidget(parent), palette_(std::move(palette)), firstWeekday_(firstWeekday), today_(std::move(today)),
      monthTitle_(new QLabel(this)), grid_(new MonthGrid(this))
{
    monthTitle_->setTextFormat(Qt::PlainText);
    previous_ = arrow(QStringLiteral("chevron.left"), tr("Previous month"), -1);
    next_ = arrow(QStringLiteral("chevron.right"), tr("Next month"), +1);

    auto* header = new QHBoxLayout;
    header->setSpacing(2);
    header->setContentsMargins(11, 0, 6, 0);
    header->addWidget(monthTitle_);
    header->addStretch(1);
    header->addWidget(previous_);
    header->addWidget(next_);

    auto* headerBox = new QWidget(this);
    headerBox->setLayout(header);
    headerBox->setFixedHeight(headerHeight);

    // Days before this one are refused by the grid.
    grid_->setEarliest(today_);
    grid_->setFixedWidth(gridWidth);
    // The grid's callbacks hold a guarded pointer, which turns null when the picker is destroyed,
    // so a late call does nothing.
    QPointer<ReminderDayPicker> self(this);
    grid_->onPick = [self](const QString& picked) {
        if (self && self->onPick) {
            self->onPick(picked);
        }
    };
    // The grid has moved to another month by itself, for instance by keyboard; the title and the
    // size have to follow.
    grid_->onBrowse = [self](const QString& month) {
        if (self) {
            self->shown_ = month;
            self->refresh();
        }
    };

    auto* body = new QVBoxLayout(this);
    body->setSpacing(0);
    body->setContentsMargins(6, 4, 6, 6);
    body->addWidget(headerBox);
    body->addWidget(grid_);
    // The layout holds the picker at its size hint, so its height changes with the number of
    // weeks.
    body->setSizeConstraint(QLayout::SetFixedSize);
    // No month is set yet; refresh() takes over the one the grid settles on.
    refresh();
}

HoverImageButton* ReminderDayPicker::arrow(const QString& symbol, const QString& name, int step)
{
    auto* button = new HoverImageButton(this);
    button->setRest(QIcon(kit::Symbols::pixmap(symbol, QSize(11, 11), themeColor(palette_.colors.fgPrimary), 2.0)));
    button->setIconSize(QSize(11, 11));
    button->setFixedHeight(24);
    button->setAccessibleName(name);
    button->setFixedWidth(24);
    connect(button, &QAbstractButton::clicked, this, [this, step] { stepMonth(step); });
    return button;
}

QString ReminderDayPicker::title(const QString& month)
{
    // A key that cannot be read is returned as it came, so the title shows the raw text rather
    // than nothing.
    const auto first = When::readKey(When::month(month, 0));
    if (!first) {
        return month;
    }
    // Noon in UTC, formatted in UTC as well, so that the user's time zone cannot push the first
    // day into the month before.
    const QDateTime noon(*first, QTime(12, 0), QTimeZone::utc());
    return DatePattern::localized(u"MMMMyyyy", QLocale(), noon, QTimeZone::utc());
}

void ReminderDayPicker::refresh()
{
    grid_->setFirstWeekday(firstWeekday_);
    // An empty day means that none is chosen, which the grid takes as nullopt.
    grid_->show(shown_, day_.isEmpty() ? std::nullopt : std::optional<QString>(day_), today_, palette_);
    // Read back from the grid, so that the title and the next step start from the month really on
    // screen.
    shown_ = grid_->shownMonth();

    QFont font = palette_.font(titleSize, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, DayCell::kern);
    monthTitle_->setFont(font);
    QPalette colours = monthTitle_->palette();
    colours.setColor(QPalette::WindowText, themeColor(palette_.colors.fgPrimary));
    monthTitle_->setPalette(colours);
    monthTitle_->setText(title(shown_));

    // The layout must take in the new title and grid before adjustSize() asks for the size.
    layout()->activate();
    adjustSize();
}

void ReminderDayPicker::stepMonth(int months)
{
    shown_ = When::month(shown_, months);
    refresh();
}

QSize ReminderDayPicker::sizeHint() const
{
    return layout()->sizeHint();
}

} // namespace tf::app
