#include "core/store/ScreenHolders.h"

#include "core/store/StoreStatements.h"
#include "core/store/TagHolders.h"
#include "platform/sql/Handle.h"

#include <QStringList>

#include <vector>

namespace tf::ScreenHolders {

namespace {

std::optional<QSet<QString>> openItems(const QString& listID, const QStringList& kinds, sql::Handle& h)
{
    QSet<QString> ids;
    for (const QString& kind : kinds) {
        const std::int64_t left = kindItemsUpTo - ids.size();
        const std::vector<sql::Row> rows = h.query(StoreStatements::openItemIDsOfKindOfList(), {listID, kind, left + 1});
        if (static_cast<std::int64_t>(rows.size()) > left)
            return std::nullopt;
        for (const sql::Row& row : rows)
            ids.insert(row.text(0));
    }
    return ids;
}

} // namespace

bool readCheaply(const RowScreen& screen)
{
    return screen.kinds().has_value();
}

std::optional<QSet<QString>> ids(const RowScreen& screen, const QString& listID, sql::Handle& h)
{
    if (screen.tag())
        return TagHolders::ids(*screen.tag(), listID, h);
    if (screen.kinds())
        return openItems(listID, *screen.kinds(), h);
    return std::nullopt;
}

} // namespace tf::ScreenHolders
