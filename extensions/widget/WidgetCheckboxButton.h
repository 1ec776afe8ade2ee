#pragma once

#include <QAbstractButton>

namespace tf::widget {

// What a screen reader finds over a painted checkbox: a button named
// "Complete <title>" that ticks the to-do when pressed. It paints nothing
// and lets the mouse through to the window, which paints and hit-tests
// the scene itself.
class WidgetCheckboxButton final : public QAbstractButton {
    Q_OBJECT

public:
    WidgetCheckboxButton(const QString& accessibleName, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tf::widget
