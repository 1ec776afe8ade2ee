/*
 * Builds the named SQL arguments of the smart list statements: the lists come first, then one
 * value for each requested name.
 */
#include "core/store/SmartListArguments.h"

#include "core/model/values/JSONValue.h"
#include "core/store/DayKey.h"

namespace tf::SmartListArguments {

// One JSON text carries any number of ids, so a statement needs a single parameter for them; no
// lists give an empty array.
sql::Named lists(std::span<const ListRecord> lists)
{
    JSONValue::Array ids;
    ids.reserve(lists.size());
    for (const ListRecord& l : lists)
        ids.emplace_back(l.id);
    return sql::named(QStringLiteral("lists"), QString::fromUtf8(JSONValue(std::move(ids)).serialize()));
}

// Names are not checked: anything but "me" and "today" is bound to the day after today, under the
// name given.
sql::Named value(const QString& name, const QString& me, const QString& today)
{
    if (name == QLatin1String("me"))
        return sql::named(name, me);
    if (name == QLatin1String("today"))
        return sql::named(name, today);
    // The only other: "tomorrow".
    return sql::named(name, DayKey::dayAfter(today));
}

sql::Arguments of(const QStringList& names, const QString& me, const QString& today, std::span<const ListRecord> lists)
{
    sql::Arguments arguments{SmartListArguments::lists(lists)};
    for (const QString& name : names)
        arguments.add(value(name, me, today));
    return arguments;
}

} // namespace tf::SmartListArguments
