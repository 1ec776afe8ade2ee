#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

#include <optional>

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
    // Where the ring may be painted, in the ring's coordinates; none: all of it.
    const std::optional<QPainterPath>& cutOut() const { return cutOut_; }
    void setCutOut(const std::optional<QPainterPath>& shape);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    std::optional<QPainterPath> cutOut_;
};

} // namespace tf::app
