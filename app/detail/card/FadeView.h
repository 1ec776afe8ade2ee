#pragma once

#include <QColor>
#include <QWidget>

namespace tf::app::detail {

// The colour behind the latest-comment bubble: what scrolls under it fades
// out over its top 28 pixels and is covered below. Clicks pass through.
class FadeView : public QWidget {
    Q_OBJECT

public:
    explicit FadeView(QWidget* parent = nullptr);

    const QColor& color() const { return color_; }
    void setColor(const QColor& color);

    // The height of the gradient.
    static constexpr int fadeHeight = 28;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_ = Qt::transparent;
};

} // namespace tf::app::detail
