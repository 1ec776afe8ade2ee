#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QLabel;
class QWidget;

namespace tf::app {

// A label that shows names and addresses as typed, never as markup.
QLabel* plainLabel(const QString& text, QWidget* parent);
// `widget` drawn with `color` in `role` of its palette.
void tint(QWidget* widget, QPalette::ColorRole role, const QColor& color);

} // namespace tf::app
