#include "app/window/commandbar/CommandCheckbox.h"

#include "app/views/marks/ShapePaths.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::app {

CommandCheckbox::CommandCheckbox(bool on, QColor empty, QColor fill, QColor tick, QWidget* parent)
    : QWidget(parent), on_(on), empty_(empty), fill_(fill), tick_(tick)
{
    setFixedSize(16, 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The settled frame of the check motion: box at full scale and unturned,
// cross at full scale and opacity.
void CommandCheckbox::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const double radius = bounds.width() * 7 / 24;
    QPainterPath box;
    box.addRoundedRect(bounds, radius, radius);
    if (!on_) {
        painter.fillPath(box, empty_);
        return;
    }
    painter.fillPath(box, fill_);
    painter.fillPath(roundedCrossPath(bounds), tick_);
}

} // namespace tf::app
