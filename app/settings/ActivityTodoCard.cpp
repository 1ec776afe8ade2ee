/*
 * Builds a to-do card from a checkbox and one label of up to two runs, title and detail, over a
 * painted card ground. The done state is fixed at construction and decides the colours, the strike
 * and the ground. Without a title neither child is made, so `checkbox()` and `label()` return null
 * and resizing has nothing to place.
 */
#include "app/settings/ActivityTodoCard.h"

#include "app/settings/ActivityCheckbox.h"
#include "app/settings/ActivityColors.h"
#include "app/settings/ActivityFont.h"
#include "app/settings/ActivityText.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/text/PlainToolTip.h"

#include <QPainter>

namespace tf::app {

ActivityTodoCard::ActivityTodoCard(bool done, Palette palette, QWidget* parent)
    : ActivityClickable(parent), done_(done), palette_(std::move(palette))
{
}

ActivityTodoCard::ActivityTodoCard(const QString& title, bool done, Palette palette,
    const std::optional<QString>& detail, bool showsCheckbox, QWidget* parent)
    : ActivityTodoCard(done, std::move(palette), parent)
{
    if (title.isEmpty()) {
        return;
    }
    // Uses `palette_`, as the parameter has already been moved from.
    checkbox_ = new ActivityCheckbox(done_, palette_, this);
    checkbox_->setGeometry(10, 11, 16, 16);
    // A hidden box keeps its place, so titles line up with or without one.
    checkbox_->setVisible(showsCheckbox);

    const QFont font = activityFont(13);
    const QColor secondary = kit::DesktopColors::secondaryLabel();
    // An invalid colour means no strike; only a done title gets one, its detail does not.
    std::vector<ActivityText::Run> runs{
        {title, font, done_ ? secondary : kit::DesktopColors::label(), done_ ? secondary : QColor()}};
    if (detail && !detail->isEmpty()) {
        runs.push_back({QStringLiteral("  ") + *detail, font, secondary, QColor()});
    }
    label_ = new ActivityText(this);
    label_->setRuns(std::move(runs));
    label_->setToolTip(kit::plainToolTip(detail ? title + QStringLiteral(": ") + *detail : title));
    // The width stays 0 until the first resize sets it.
    label_->setGeometry(32, 10, 0, 17);
}

void ActivityTodoCard::resizeEvent(QResizeEvent* event)
{
    ActivityClickable::resizeEvent(event);
    // The text starts at 34, 2 inside the label at 32, and the 2 added back is that inset. A card
    // 300 wide gives a label of 258, ending at 290.
    if (label_) {
        // The label ends 10 before the card's right edge.
        label_->resize(std::max(0, width() - 34 - 10 + 2), label_->height());
    }
}

void ActivityTodoCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawActivityCard(painter, rect(), done_);
}

} // namespace tf::app
