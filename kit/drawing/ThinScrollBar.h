#pragma once

#include <QScrollBar>

namespace tf::kit {

// A thin vertical bar for views with no gutter for a full one: a rounded
// translucent handle over nothing, from a style sheet. A tall handle's fill
// has more rows than the 96 spans from which Qt 6.4's raster engine hands a
// fill to its global pool, and the window's thread waits for every piece;
// the bar draws nothing but its handle, so it is drawn again for each band
// of a few rows of the handle, clipped to the band: the same picture on the
// painting thread.
class ThinScrollBar : public QScrollBar {
public:
    explicit ThinScrollBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tf::kit
