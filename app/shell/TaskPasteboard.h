#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QMimeData;

namespace tf::app {

// What a drag of to-dos or of sidebar rows carries. Several dragged items
// travel as one payload: their ids (or row keys) one per line, in drag
// order, beside the to-dos' titles as plain text for other programs.
// Readers take only entries of the right form, so a payload written by
// anything else names no record by accident.
namespace TaskPasteboard {

inline const QString tasksType = QStringLiteral("com.corvane.tallyforge.tasks");
inline const QString sidebarItemType = QStringLiteral("com.corvane.tallyforge.sidebar-item");

struct DraggedTask {
    QString id;
    QString title;
};

// A new payload; the caller (or the drag it is given to) owns it.
QMimeData* tasksData(const std::vector<DraggedTask>& tasks);
QMimeData* sidebarItemData(const QStringList& keys);

bool hasTasks(const QMimeData* data);
bool hasSidebarItems(const QMimeData* data);
// The dragged to-do ids in drag order, each once; entries that are no id
// are skipped.
QStringList taskIDs(const QMimeData* data);
// The dragged row keys ("list:" or "folder:" and an id), each once.
QStringList sidebarItems(const QMimeData* data);

} // namespace TaskPasteboard
} // namespace tf::app
