/*
 * Keeps access facts in two maps and throws both away as soon as the tally's write count has
 * moved. The constructor installs temporary triggers that write to the tally whenever a watched
 * table changes. Each lookup calls refresh first, then answers from its map or reads the facts and
 * keeps them.
 */
#include "server/model/AccessCache.h"

#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"

namespace tf::server {

namespace {

const QString kTally = QStringLiteral("access_moves");

// Lists and folders kept at most; past it all are read again.
constexpr qsizetype maxKept = 4096;

struct Watched {
    const char* table;
    // The columns whose update moves access; an empty list: any update.
    const char* columns;
};

// Must cover each column that the kept facts are read from. A change to a column left out here
// would not move the tally, and old access would live on.
constexpr Watched kWatched[] = {
    {"lists", "id, shared_folder_id"},
    {"shared_folders", "id"},
    {"list_memberships", "id, user_id, list_id, role, can_invite, status, invited_by_id"},
    {"folder_memberships", "id, user_id, shared_folder_id, role, can_invite, status, invited_by_id"},
    {"blocks", ""},
};

QString triggers()
{
    // The tally needs its one row, since an UPDATE on an empty table changes nothing. The
    // condition keeps a second run from adding another.
    QString sql = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (n INTEGER NOT NULL);"
                                 "INSERT INTO %1 SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM %1);")
                      .arg(kTally);
    for (const Watched& w : kWatched) {
        const QString table = QString::fromLatin1(w.table);
        const QString columns = QString::fromLatin1(w.columns);
        const QString update = columns.isEmpty() ? QStringLiteral("UPDATE") : QStringLiteral("UPDATE OF ") + columns;
        for (const QString& event : {QStringLiteral("INSERT"), QStringLiteral("DELETE"), update}) {
            // The trigger name takes just the first word of the event, so "UPDATE OF id" on
            // shared_folders gives shared_folders_update_moves. The table is named with main
            // because the trigger itself lives in the temporary schema.
            sql += QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1_%2_moves AFTER %3 ON main.%1 BEGIN UPDATE %4 SET n = n + 1; END;")
                       .arg(table, event.section(QLatin1Char(' '), 0, 0).toLower(), event, kTally);
        }
    }
    return sql;
}

} // namespace

AccessCache::AccessCache(sql::Database& db)
{
    db.write([](sql::Handle& h) { h.executeScript(triggers()); });
}

void AccessCache::refresh(sql::Handle& h)
{
    const std::uint64_t now = h.writeCount(kTally);
    // seen_ starts empty, so the first call always clears. The limit counts both maps together:
    // with 3000 lists and 1096 folders kept, the next lookup starts afresh.
    if (seen_ == now && lists_.size() + folders_.size() < maxKept)
        return;
    seen_ = now;
    lists_.clear();
    folders_.clear();
}

std::shared_ptr<const AccessData::ListFacts> AccessCache::list(sql::Handle& h, const QString& listId)
{
    refresh(h);
    auto it = lists_.constFind(listId);
    if (it == lists_.constEnd())
        it = lists_.insert(listId, AccessData::readList(h, listId));
    // The caller gets its own share of the facts, which stay alive if a later lookup clears the
    // map.
    return *it;
}

std::shared_ptr<const AccessData::Members> AccessCache::folder(sql::Handle& h, const QString& folderId)
{
    refresh(h);
    auto it = folders_.constFind(folderId);
    // A missing folder is kept as a null pointer, so asking again costs no read; creating the
    // folder moves the tally and drops it.
    if (it == folders_.constEnd())
        it = folders_.insert(folderId, AccessData::readFolder(h, folderId));
    return *it;
}

} // namespace tf::server
