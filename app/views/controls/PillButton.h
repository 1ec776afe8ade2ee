#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tf::app {

// A button drawn as a capsule 26 pixels tall in `fill`, its icon and title
// centred on it.
class PillButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int intrinsicHeight = 26;

    explicit PillButton(QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    void setFill(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

} // namespace tf::app
