#pragma once

#include <QColor>
#include <QWidget>

namespace tf::kit {

// Dims a whole window while a floating panel is open over it: a rounded
// rectangle (radius 12) of the scrim colour over the window's content. A
// click on it is reported, not passed on.
class Scrim : public QWidget {
    Q_OBJECT

public:
    Scrim(QWidget* window, QColor color);

    QColor color() const { return color_; }
    void setColor(QColor color);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QColor color_;
};

} // namespace tf::kit
