#pragma once

#include "kit/drawing/DrawnImage.h"

#include <QAbstractButton>
#include <QColor>

namespace tf::app {
class HoverTracker;
}

namespace tf::app::detail {

// An image-only button that shows its `hover` image over a round highlight
// while the pointer is over it in the active window, and its `rest` image
// otherwise; the pointing hand over all of it.
class HoverSymbolButton : public QAbstractButton {
public:
    explicit HoverSymbolButton(QWidget* parent = nullptr);

    void setRest(const kit::DrawnImage& image);
    void setHover(const kit::DrawnImage& image);
    void setCircle(const QColor& color);
    const QColor& circle() const { return circle_; }
    bool hovering() const;

    // The image shown now.
    const kit::DrawnImage& shown() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    kit::DrawnImage rest_;
    kit::DrawnImage hover_;
    QColor circle_ = Qt::transparent;
    HoverTracker* tracker_ = nullptr;
};

} // namespace tf::app::detail
