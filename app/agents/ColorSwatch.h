#pragma once

#include <QToolButton>

namespace tf::app {

// One of an agent's colours as a toggle button; assistive technology reads
// the row of them as radio buttons, the agent's own colour checked.
class ColorSwatch : public QToolButton {
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget* parent = nullptr);
};

} // namespace tf::app
