#pragma once

#include "kit/drawing/FillLayer.h"

#include <QAbstractButton>

namespace tf::app {

class HoverTracker;

// A borderless button that shows only its icon, on a soft rounded
// background that grows stronger while the pointer is over it; a pointing
// hand over the whole button.
class IconButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit IconButton(QWidget* parent = nullptr);

    bool hovering() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HoverTracker* hover_;
    // The soft background, kept for its size and colour.
    kit::FillLayer washLayer_;
};

} // namespace tf::app
