#pragma once

#include <QColor>
#include <QWidget>

namespace tf::app {

// A rounded card grouping one section of the When popover; what it holds is
// cut to its rounded shape.
class WhenCard : public QWidget {
    Q_OBJECT

public:
    static constexpr double radius = 12;

    explicit WhenCard(QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    void setFill(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor fill_ = Qt::white;
};

} // namespace tf::app
