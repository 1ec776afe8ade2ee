#pragma once

#include <QColor>
#include <QWidget>

namespace tf::app {

// The drawn on/off mark: a 20-pixel track centred in any height and a white
// knob at the end of its state. It takes no input; its owner sets it.
class WhenSwitch : public QWidget {
    Q_OBJECT

public:
    static constexpr int trackHeight = 20;
    static constexpr int knob = 16;
    static constexpr int knobInset = 2;

    explicit WhenSwitch(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    QColor fill() const { return fill_; }
    void setFill(const QColor& color);

    QSize sizeHint() const override { return {36, trackHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The knob's rectangle in the current size and state.
    QRectF knobRect() const;
    QRectF trackRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
    QColor fill_ = Qt::transparent;
};

} // namespace tf::app
