#pragma once

#include <QColor>
#include <QFont>

#include <functional>

namespace tf::app {

// What the cells of the non-task rows draw with, taken from the window's
// palette by the pane, and where their buttons send their actions.
struct RowCellColors {
    QColor primary;
    QColor secondary;
    QColor buttons;
    // The palette's font of a size and weight.
    std::function<QFont(double size, QFont::Weight weight)> font;
};

} // namespace tf::app
