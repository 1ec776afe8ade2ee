/*
 * Gives activity items their text forms: the raw name of a kind, the way back from it, and an id
 * made of kind, place and time. The switch in rawValue is the one table of names, and reading a
 * name back compares against it.
 */
#include "core/activity/ActivityItem.h"

#include <QLocale>

namespace tf {

// Kept by hand beside the enum: a kind missing here would still have a raw name, but
// kindFromRawValue would not find it.
const std::array<ActivityItem::Kind, 9>& ActivityItem::allKinds()
{
    static const std::array<Kind, 9> kinds{Kind::created, Kind::completed, Kind::commented, Kind::mentioned,
        Kind::assigned, Kind::joined, Kind::invited, Kind::deleted, Kind::changed};
    return kinds;
}

std::optional<ActivityItem::Kind> ActivityItem::kindFromRawValue(QStringView raw)
{
    for (Kind kind : allKinds()) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

QString ActivityItem::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::created: return QStringLiteral("created");
    case Kind::completed: return QStringLiteral("completed");
    case Kind::commented: return QStringLiteral("commented");
    case Kind::mentioned: return QStringLiteral("mentioned");
    case Kind::assigned: return QStringLiteral("assigned");
    case Kind::joined: return QStringLiteral("joined");
    case Kind::invited: return QStringLiteral("invited");
    case Kind::deleted: return QStringLiteral("deleted");
    case Kind::changed: return QStringLiteral("changed");
    }
    // Reached only with a value that is none of the enumerators.
    return {};
}

ActivityItem::ActivityItem(Kind kind, std::optional<QString> actorID, QDateTime at, std::optional<QString> taskID,
    std::optional<QString> listID, QString text, std::optional<QString> via, std::optional<QString> taskTitle,
    std::optional<QString> listTitle, bool unread)
    : kind(kind)
    , actorID(std::move(actorID))
    , via(std::move(via))
    , at(std::move(at))
    , taskID(std::move(taskID))
    , listID(std::move(listID))
    , text(std::move(text))
    , taskTitle(std::move(taskTitle))
    , listTitle(std::move(listTitle))
    , unread(unread)
{
}

QString ActivityItem::id() const
{
    if (historyID)
        return *historyID;
    // The to-do goes before the list when both are set. With neither, the middle stays empty, as
    // in "invited::1700000000.0".
    const QString place = taskID.value_or(listID.value_or(QString()));
    return rawValue(kind) + QLatin1Char(':') + place + QLatin1Char(':') + activitySeconds(at);
}

QString activitySeconds(const QDateTime& at)
{
    // 1700000000250 milliseconds give "1700000000.25"; a whole second has no point in its shortest
    // form and gets ".0" below.
    const double seconds = static_cast<double>(at.toMSecsSinceEpoch()) / 1000.0;
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace tf
