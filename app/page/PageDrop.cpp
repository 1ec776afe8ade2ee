#include "app/page/PageDrop.h"

#include "core/model/records/LinkRecord.h"

#include <QMimeData>

namespace tf::app::PageDrop {

QByteArray encodeTaskIDs(const QStringList& ids)
{
    return ids.join(QLatin1Char('\n')).toUtf8();
}

QStringList decodeTaskIDs(const QByteArray& payload)
{
    QStringList ids;
    for (const QString& line : QString::fromUtf8(payload).split(QLatin1Char('\n'))) {
        const QString id = line.trimmed();
        if (!id.isEmpty()) {
            ids.push_back(id);
        }
    }
    return ids;
}

const QStringList& draggedTypes()
{
    static const QStringList types{tasksType, QStringLiteral("text/uri-list")};
    return types;
}

Contents contents(const QMimeData& data)
{
    Contents found;
    if (data.hasFormat(tasksType)) {
        found.taskIDs = decodeTaskIDs(data.data(tasksType));
        if (!found.taskIDs.isEmpty()) {
            return found;
        }
    }
    const QList<QUrl> urls = data.urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            found.files.push_back(url);
        }
    }
    if (!found.files.empty()) {
        return found;
    }
    for (const QUrl& url : urls) {
        if (!url.isLocalFile() && LinkRecord::isAddress(url.toString(QUrl::FullyEncoded))) {
            found.addresses.push_back(url);
        }
    }
    return found;
}

} // namespace tf::app::PageDrop
