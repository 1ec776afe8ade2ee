#pragma once

// Drag data as another program would offer it: to-do ids in our own format,
// then addresses, then plain text, each only when given.

#include "app/page/PageDrop.h"

#include <QList>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace tf::testing {

inline std::unique_ptr<QMimeData> dragData(const QStringList& ids, const QList<QUrl>& urls, const QString& text = {})
{
    auto data = std::make_unique<QMimeData>();
    if (!ids.isEmpty())
        data->setData(app::PageDrop::tasksType, app::PageDrop::encodeTaskIDs(ids));
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (!text.isEmpty())
        data->setText(text);
    return data;
}

} // namespace tf::testing
