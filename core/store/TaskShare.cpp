/*
 * Reads some to-dos' shares of the sidebar counts, and the full counts themselves, through
 * statements bound to one user's lists and one day. The static methods that take a store open a
 * read and pass its handle on to the functions that do the work. Shares and smart counts take
 * their common bindings from countBindings, so a share is judged by the same lists, user and day
 * as the counts it is set against.
 */
#include "core/store/TaskShare.h"

#include "core/model/values/JSONValue.h"
#include "core/store/Store.h"
#include "core/store/StoreRows.h"
#include "core/store/StoreStatements.h"

namespace tf {

namespace {

std::uint8_t bitOf(SmartList list)
{
    // The list's value is the bit's position, so only values 0 to 7 fit: value 3 gives 1 << 3 = 8,
    // while 8 would give 256, which the cast cuts to 0.
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(list));
}

QString idArray(const auto& ids)
{
    JSONValue::Array array;
    array.reserve(static_cast<std::size_t>(ids.size()));
    for (const QString& id : ids)
        array.emplace_back(id);
    return QString::fromUtf8(JSONValue(std::move(array)).serialize());
}

// What the smart lists' counts bind: the signed-in user's lists, the user
// and the day.
sql::Arguments countBindings(sql::Handle& h, const QString& today)
{
    QStringList lists;
    for (const ListRecord& list : Store::lists(h))
        lists.push_back(list.id);
    sql::Arguments arguments{sql::named(QStringLiteral("lists"), idArray(lists))};
    arguments.add(sql::named(QStringLiteral("me"), Store::meta(QStringLiteral("user_id"), h).value_or(QString())));
    arguments.add(sql::named(QStringLiteral("today"), today));
    arguments.add(sql::named(QStringLiteral("tomorrow"), Store::dayAfter(today)));
    return arguments;
}

// Columns: id, list_id, is_open, then one per smart list in their order.
QHash<QString, TaskShare> sharesOf(sql::Handle& h, const QSet<QString>& ids, const QString& today)
{
    QHash<QString, TaskShare> shares;
    if (ids.isEmpty())
        return shares;
    sql::Arguments arguments = countBindings(h, today);
    arguments.add(sql::named(QStringLiteral("ids"), idArray(ids)));
    for (const sql::Row& row : h.query(StoreStatements::taskShares(), arguments)) {
        TaskShare share{row.text(1), row.integer(2) != 0, 0};
        int column = 3;
        // The columns are read by position, one step for each list whether it counts the to-do or
        // not, so the statement's columns must keep the order of allSmartLists. A missed step
        // would give every later list its neighbour's answer.
        for (SmartList list : Store::allSmartLists()) {
            if (row.integer(column++) != 0)
                share.smartLists |= bitOf(list);
        }
        shares.insert(row.text(0), std::move(share));
    }
    return shares;
}

std::map<SmartList, std::int64_t> smartCounts(sql::Handle& h, const QString& today)
{
    const std::optional<sql::Row> row = h.queryOne(StoreStatements::smartListCounts(), countBindings(h, today));
    std::map<SmartList, std::int64_t> counts;
    // Each smart list gets an entry, 0 where the statement gives no row, so the map has the same
    // keys either way.
    for (SmartList list : Store::allSmartLists())
        counts[list] = row ? row->integer(Store::rawValue(list)) : 0;
    return counts;
}

} // namespace

bool TaskShare::counts(SmartList list) const
{
    return (smartLists & bitOf(list)) != 0;
}

QHash<QString, TaskShare> TaskShare::read(const Store& store, const QSet<QString>& ids, const QString& today)
{
    return store.read([&](sql::Handle& h) { return sharesOf(h, ids, today); });
}

TaskShare::Counts TaskShare::count(const Store& store, const QSet<QString>& ids, const QString& today)
{
    return store.read([&](sql::Handle& h) { return count(h, ids, today); });
}

TaskShare::Counts TaskShare::count(sql::Handle& h, const QSet<QString>& ids, const QString& today)
{
    return Counts{StoreRows::counts(h.query(StoreStatements::openCounts()), QStringLiteral("list_id")),
        smartCounts(h, today), sharesOf(h, ids, today)};
}

} // namespace tf
