#pragma once

#include <QColor>
#include <QWidget>

namespace tf::app {

// A rule one pixel thick, centred in the height it is given; as wide as its
// layout makes it.
class Hairline : public QWidget {
public:
    explicit Hairline(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override { return {0, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace tf::app
