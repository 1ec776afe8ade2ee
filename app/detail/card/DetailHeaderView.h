#pragma once

#include <QColor>
#include <QWidget>

namespace tf::app::detail {

// The detail pane's fixed header: a plain fill whose top two corners are
// rounded, so it sits flush inside the card's rounded top.
class DetailHeaderView : public QWidget {
    Q_OBJECT

public:
    explicit DetailHeaderView(QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    void setFill(const QColor& color);
    double cornerRadius() const { return radius_; }
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = Qt::transparent;
    double radius_ = 15;
};

} // namespace tf::app::detail
