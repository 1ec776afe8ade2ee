#pragma once

// Pages for the engine's page tests (test code only): saved bodies, stored
// rows and what a stored page shows.

#include "core/pages/PageBase.h"
#include "core/pages/PageDocument.h"
#include "core/sync/PageReads.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/TableRows.h"

#include <QStringList>

namespace tf::testing {

inline PageBlock textBlock(const QString& id, const QString& text)
{
    return PageBlock(id, PageBlock::Kind::text, text);
}

inline QByteArray pageBody(const std::vector<PageBlock>& blocks)
{
    PageDocument document(blocks);
    return document.save();
}

// "id=text" per block ("id>ref" for a child block), in page order.
inline QStringList shown(const std::vector<PageBlock>& blocks)
{
    QStringList result;
    for (const PageBlock& block : blocks)
        result.append(block.ref ? block.id + QLatin1Char('>') + *block.ref
                                : block.id + QLatin1Char('=') + block.text.value_or(QString()));
    return result;
}

inline QStringList shown(const QByteArray& body)
{
    return shown(PageBase::blocksOf(body));
}

inline PageRecord pageRow(const QString& id, const QString& taskID, const std::vector<PageBlock>& blocks,
                          std::int64_t revision = 5)
{
    return PageRecord(id, revision, taskID, QStringLiteral("l1"), pageBody(blocks), QString(), QStringLiteral("u-bob"));
}

inline JSONValue pageObject(const PageRecord& page)
{
    JSONValue::Object object = page.json();
    object[QStringLiteral("type")] = JSONValue(QStringLiteral("page"));
    return JSONValue(object);
}

} // namespace tf::testing
