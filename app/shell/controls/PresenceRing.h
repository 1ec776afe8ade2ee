#pragma once

#include <QColor>
#include <QWidget>

namespace tf::app {

// The ring round a present person's avatar: green while they are here,
// amber while they are idle.
class PresenceRing : public QWidget {
    Q_OBJECT

public:
    static const QColor& here();
    static const QColor& idle();

    explicit PresenceRing(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace tf::app
