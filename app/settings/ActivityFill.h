#pragma once

#include <QColor>
#include <QWidget>

namespace tf::app {

// A rectangle of one colour: the header's divider, the line joining a day's
// events.
class ActivityFill : public QWidget {
    Q_OBJECT

public:
    explicit ActivityFill(QWidget* parent = nullptr);

    const QColor& color() const { return color_; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace tf::app
