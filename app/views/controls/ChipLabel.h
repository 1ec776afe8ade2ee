#pragma once

#include <QColor>
#include <QLabel>

namespace tf::app {

// A one-line label on a rounded chip 22 pixels tall (corner radius 11), its
// plain text centred, 7 pixels of room either side. Owners set the text,
// its colour and the chip's `fill`.
class ChipLabel : public QLabel {
    Q_OBJECT

public:
    static constexpr int intrinsicHeight = 22;
    static constexpr double cornerRadius = 11;

    explicit ChipLabel(QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    void setFill(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = Qt::transparent;
};

} // namespace tf::app
