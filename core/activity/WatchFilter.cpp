/*
 * Decides whether an event passes a filter and condenses the filter into a short key. For the key,
 * the members() overloads turn the differently typed fields into optional string lists, which
 * part() renders as text to be hashed. Matching works on the sets directly and stops at the first
 * rule that fails.
 */
#include "core/activity/WatchFilter.h"

#include "core/model/values/StableHash.h"

#include <QStringList>

#include <algorithm>

namespace tf {

namespace {

QString part(const char* name, const std::optional<QStringList>& members)
{
    QString value = QStringLiteral("*");
    if (members) {
        QStringList sorted = *members;
        // The kinds arrive in enum order, so without this sort the text would depend on the
        // declaration: comment and assigned must give "kinds=assigned,comment".
        std::sort(sorted.begin(), sorted.end(), Text::plainLess);
        value = sorted.join(QLatin1Char(','));
    }
    return QString::fromLatin1(name) + QLatin1Char('=') + value;
}

std::optional<QStringList> members(const std::optional<std::set<QString, IDOrder>>& set)
{
    if (!set)
        return std::nullopt;
    return QStringList(set->begin(), set->end());
}

std::optional<QStringList> members(const std::optional<std::set<WatchEvent::Kind>>& set)
{
    if (!set)
        return std::nullopt;
    QStringList out;
    for (WatchEvent::Kind kind : *set)
        out.push_back(WatchEvent::rawValue(kind));
    return out;
}

std::optional<QStringList> members(const std::optional<QString>& one)
{
    if (!one)
        return std::nullopt;
    return QStringList{*one};
}

// An absent set accepts even an absent id; a present set rejects it, so a rename without an author
// fails a byIDs filter.
bool holds(const std::optional<std::set<QString, IDOrder>>& set, const std::optional<QString>& id)
{
    return !set || (id && set->contains(*id));
}

} // namespace

QString WatchFilter::key() const
{
    const QStringList parts{part("lists", members(listIDs)), part("kinds", members(kinds)),
        part("by", members(byIDs)), part("not", members(notByID)), part("to", members(assigneeIDs))};
    return QString::number(StableHash::fnv1a(parts.join(QLatin1Char(';'))), 16);
}

bool WatchFilter::matches(const WatchEvent& event) const
{
    if (event.kind != WatchEvent::Kind::invited && !holds(listIDs, event.listID))
        return false;
    if (kinds && !kinds->contains(event.kind))
        return false;
    if (!holds(byIDs, event.byID))
        return false;
    // An event without an author differs from a set notByID and passes.
    if (notByID && notByID == event.byID)
        return false;
    return holds(assigneeIDs, event.assigneeID);
}

} // namespace tf
