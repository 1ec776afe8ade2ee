#pragma once

#include "app/shell/Palette.h"

#include <QWidget>

namespace tf::app {

// The 16-pixel done box of a card or a comment's to-do; ticked in the
// theme's solid colour with its cross mark.
class ActivityCheckbox : public QWidget {
    Q_OBJECT

public:
    ActivityCheckbox(bool on, Palette palette, QWidget* parent = nullptr);

    bool isOn() const { return on_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_;
    Palette palette_;
};

} // namespace tf::app
