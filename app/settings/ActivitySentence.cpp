/*
 * Lays out an event's sentence as two or three labels side by side. The constructor fills them
 * with runs, bold for the name and client, regular for the rest, and every resize places them from
 * left to right. Changing a label's text later does not move its neighbours until the next resize.
 */
#include "app/settings/ActivitySentence.h"

#include "app/settings/ActivityFont.h"
#include "app/settings/ActivityText.h"
#include "kit/desktop/DesktopColors.h"

#include <algorithm>

namespace tf::app {

ActivitySentence::ActivitySentence(const QString& name, const std::optional<QString>& owner,
    const std::optional<QString>& via, double size, const QString& verb, const QString& place, QWidget* parent)
    : QWidget(parent), name_(new ActivityText(this)), verb_(new ActivityText(this))
{
    const QFont bold = activityFont(size, QFont::DemiBold);
    const QFont regular = activityFont(size);
    const QColor label = kit::DesktopColors::label();
    const QColor secondary = kit::DesktopColors::secondaryLabel();
    std::vector<ActivityText::Run> who{{name, bold, label, QColor()}};
    // The spaces that part the runs belong to the text, since runs are drawn with no gap between
    // them.
    if (owner) {
        who.push_back({QStringLiteral(" ") + *owner, regular, secondary, QColor()});
    }
    if (via) {
        who.push_back({QStringLiteral(" via ") + *via, bold, label, QColor()});
    }
    name_->setRuns(std::move(who));
    verb_->setRuns({{verb, regular, secondary, QColor()}});
    if (!place.isEmpty()) {
        place_ = new ActivityText(place, regular, label, this);
    }
}

void ActivitySentence::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    double x = 0;
    // `place_` is null when the event has no place, and is then skipped.
    for (ActivityText* label : {name_, verb_, place_}) {
        if (!label) {
            continue;
        }
        const double room = std::max(0.0, width() - x);
        const double w = std::min<double>(label->fittingWidth(), room);
        label->setGeometry(static_cast<int>(x), 0, static_cast<int>(w), height());
        // The fitting width includes an inset of 2 on both sides; taking off 4 leaves 3.5 between
        // the texts themselves. A first label 60 wide puts the next at 59.5, drawn from 59.
        x += w - 4 + 3.5;
    }
}

} // namespace tf::app
