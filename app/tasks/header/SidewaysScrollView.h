#pragma once

#include <QScrollArea>

namespace tf::app {

// The one-line strip that holds the filter pills: no scroll bars, and a
// classic mouse wheel's vertical turns scroll it sideways. Precise vertical
// scrolling, or a wheel with nothing to scroll, goes on to the list below.
class SidewaysScrollView : public QScrollArea {
    Q_OBJECT

public:
    explicit SidewaysScrollView(QWidget* parent = nullptr);

    // QScrollArea::setWidget makes the widget fill its background with the
    // window colour; the strip stays see-through over the header instead.
    void setStrip(QWidget* strip);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace tf::app
