#pragma once

#include <QColor>
#include <QWidget>

namespace tf::app {

// The thin line from a comment's to-do box down its left edge, turning with
// a rounded corner into its bottom edge towards the bubble.
class ActivityConnector : public QWidget {
    Q_OBJECT

public:
    explicit ActivityConnector(QWidget* parent = nullptr);

    const QColor& color() const { return color_; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace tf::app
