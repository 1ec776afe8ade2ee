#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

class QMimeData;

// What a page takes from a drag: dragged to-dos, files or web addresses.
namespace tf::app::PageDrop {

// The task list's drag format: the to-do ids as UTF-8, one per line.
inline const QString tasksType = QStringLiteral("com.corvane.tallyforge.tasks");

QByteArray encodeTaskIDs(const QStringList& ids);
QStringList decodeTaskIDs(const QByteArray& payload);

// The formats pages and the detail pane accept: the to-do drag and URLs.
const QStringList& draggedTypes();

// At most one list is filled: to-do ids first, else local files, else web
// addresses (non-file URLs whose text is an acceptable link address).
struct Contents {
    QStringList taskIDs;
    std::vector<QUrl> files;
    std::vector<QUrl> addresses;

    bool isEmpty() const { return taskIDs.isEmpty() && files.empty() && addresses.empty(); }
    bool operator==(const Contents&) const = default;
};

Contents contents(const QMimeData& data);

} // namespace tf::app::PageDrop
