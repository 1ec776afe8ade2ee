#pragma once

#include <QString>

#include <utility>
#include <vector>

class QWidget;

// Reads a row widget the way tests and the automation mode look at it: every
// child widget with an object name is a field, in creation order, with the
// text it shows ("title" → "Buy milk"; a checkable button → "on" or "off";
// anything else → its accessible name).
namespace tf::kit::RowFields {

std::vector<std::pair<QString, QString>> read(const QWidget* row);

// One field's value, empty when the row has no field of that name.
QString value(const QWidget* row, const QString& field);

// What assistive technology reads for a field: its accessible name when it
// has one (a chip showing "2/5" reads "2 of 5 subtasks done"), else what it
// shows; empty when the row has no field of that name.
QString accessibleText(const QWidget* row, const QString& field);

} // namespace tf::kit::RowFields
