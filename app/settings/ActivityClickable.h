#pragma once

#include <QWidget>

#include <functional>

namespace tf::app {

// What a card, bubble or link of the feed clicks through: a press is taken
// and goes no further, a release inside runs `onClick` once. Without
// `onClick` it keeps the plain cursor and ignores clicks.
class ActivityClickable : public QWidget {
    Q_OBJECT

public:
    explicit ActivityClickable(QWidget* parent = nullptr);

    const std::function<void()>& onClick() const { return onClick_; }
    void setOnClick(std::function<void()> onClick);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onClick_;
};

} // namespace tf::app
