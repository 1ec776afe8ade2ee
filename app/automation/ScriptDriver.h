#pragma once

#include "core/model/records/TaskRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QWidget;

namespace tf::app {

// Small routines the steps and the report share. Each walks its input in
// order and answers none or an empty list rather than failing.
namespace ScriptDriver {

// The first view whose object name (its identifier) is `identifier`.
QWidget* firstView(const QString& identifier, const QList<QWidget*>& views);
// The starred to-dos, order kept.
std::vector<TaskRecord> starredOnly(const std::vector<TaskRecord>& tasks);
// The to-dos titled one of `titles`, in the to-dos' order.
std::vector<TaskRecord> tasksTitledAnyOf(const std::vector<TaskRecord>& tasks, const QStringList& titles);
// The menu items that are not separators.
QList<QAction*> nonSeparatorItems(const QList<QAction*>& items);
// The views of which at most one pixel of height is cut off from sight.
QList<QWidget*> fullyVisibleViews(const QList<QWidget*>& views);

} // namespace ScriptDriver
} // namespace tf::app
