/*
 * Packs dragged to-dos and sidebar items into mime data and reads them back. Both kinds travel as
 * UTF-8 text with one entry a line, each under its own type, and the readers share one parser that
 * takes the check for an entry as a parameter.
 */
#include "app/shell/TaskPasteboard.h"

#include "core/present/TaskLink.h"

#include <QMimeData>

namespace tf::app::TaskPasteboard {

namespace {

QByteArray joined(const QStringList& entries)
{
    return entries.join(QLatin1Char('\n')).toUtf8();
}

QStringList entries(const QMimeData* data, const QString& type, bool (*accepted)(const QString&))
{
    QStringList result;
    if (!data || !data->hasFormat(type)) {
        return result;
    }
    const QString text = QString::fromUtf8(data->data(type));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString entry = line.trimmed();
        // Entries that fail the check are dropped one by one and the rest still count. A repeated
        // entry keeps its first place.
        if (accepted(entry) && !result.contains(entry)) {
            result.append(entry);
        }
    }
    return result;
}

bool isTaskID(const QString& entry)
{
    return TaskLink::isUUID(entry);
}

bool isSidebarKey(const QString& entry)
{
    for (const QLatin1String prefix : {QLatin1String("list:"), QLatin1String("folder:")}) {
        if (entry.startsWith(prefix)) {
            // Only the part after the prefix is checked, but the entry is returned with its prefix
            // on.
            return TaskLink::isUUID(entry.mid(prefix.size()));
        }
    }
    return false;
}

// A title is one line of the plain text, whatever it holds.
QString oneLine(const QString& title)
{
    // Line breaks inside a title become single spaces, so "Buy\n milk" gives "Buy milk" and the
    // titles stay one to a line.
    return title.simplified();
}

} // namespace

QMimeData* tasksData(const std::vector<DraggedTask>& tasks)
{
    QStringList ids;
    QStringList titles;
    for (const DraggedTask& task : tasks) {
        ids.append(task.id);
        titles.append(oneLine(task.title));
    }
    // Made without a parent, so it belongs to the caller until handed on.
    auto* data = new QMimeData;
    data->setData(tasksType, joined(ids));
    data->setText(titles.join(QLatin1Char('\n')));
    return data;
}

QMimeData* sidebarItemData(const QStringList& keys)
{
    auto* data = new QMimeData;
    data->setData(sidebarItemType, joined(keys));
    return data;
}

bool hasTasks(const QMimeData* data)
{
    // Looks at the format alone; `taskIDs` may still come back empty when no entry passes its
    // check.
    return data && data->hasFormat(tasksType);
}

bool hasSidebarItems(const QMimeData* data)
{
    return data && data->hasFormat(sidebarItemType);
}

QStringList taskIDs(const QMimeData* data)
{
    return entries(data, tasksType, isTaskID);
}

QStringList sidebarItems(const QMimeData* data)
{
    return entries(data, sidebarItemType, isSidebarKey);
}

} // namespace tf::app::TaskPasteboard
