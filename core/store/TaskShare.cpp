#include "core/store/TaskShare.h"

#include "core/model/values/JSONValue.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"

namespace tf {

namespace {

std::uint8_t bitOf(SmartList list)
{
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
QHash<QString, TaskShare> sharesOf(const std::vector<sql::Row>& rows)
{
    QHash<QString, TaskShare> shares;
    shares.reserve(static_cast<qsizetype>(rows.size()));
    for (const sql::Row& row : rows) {
        TaskShare share{row.text(1), row.integer(2) != 0, 0};
        int column = 3;
        for (SmartList list : Store::allSmartLists()) {
            if (row.integer(column++) != 0)
                share.smartLists |= bitOf(list);
        }
        shares.insert(row.text(0), std::move(share));
    }
    return shares;
}

} // namespace

bool TaskShare::counts(SmartList list) const
{
    return (smartLists & bitOf(list)) != 0;
}

QHash<QString, TaskShare> TaskShare::read(const Store& store, const QString& today)
{
    return store.read(
        [&](sql::Handle& h) { return sharesOf(h.query(StoreStatements::taskShares(), countBindings(h, today))); });
}

QHash<QString, TaskShare> TaskShare::read(const Store& store, const QSet<QString>& ids, const QString& today)
{
    const QString wanted = idArray(ids);
    return store.read([&](sql::Handle& h) {
        sql::Arguments arguments = countBindings(h, today);
        arguments.add(sql::named(QStringLiteral("ids"), wanted));
        return sharesOf(h.query(StoreStatements::taskSharesOf(), arguments));
    });
}

} // namespace tf
