#pragma once

#include <QColor>
#include <QFont>

#include <functional>

class QWidget;

namespace tf::app {

// What the cells of the non-task rows draw with, taken from the window's
// palette by the pane, and where their buttons send their actions.
struct RowCellColors {
    QColor primary;
    QColor secondary;
    QColor buttons;
    // The palette's font of a size and weight.
    std::function<QFont(double size, QFont::Weight weight)> font;

    // Gives a label or button its text colour; a style sheet, since a
    // palette set on a row's label does not survive the application's
    // palette changes. Unchanged colours leave the widget alone.
    static void setInk(QWidget* widget, const QColor& color);
};

} // namespace tf::app
