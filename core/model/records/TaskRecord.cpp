/*
 * Builds task records and interprets their kind word and address. The word stays as text in
 * kindValue and is parsed on each read, so an unknown word falls back to a to-do without being
 * overwritten. Title fitting and actor stamps are passed on to TaskTitle and ActorStamps.
 */
#include "core/model/records/TaskRecord.h"

#include "core/model/rules/ActorStamps.h"
#include "core/model/rules/TaskTitle.h"

namespace tf {

TaskRecord::TaskRecord(QString id_, std::int64_t revision_, QString listID_, QString title_, QString position_,
    bool starred_, std::optional<QString> dueDate_, std::optional<QString> recurrenceType_,
    std::optional<std::int64_t> recurrenceInterval_, bool completed_, std::optional<QString> completedAt_,
    std::optional<QString> completedByID_, std::optional<QString> assigneeID_, std::optional<QString> assignedByID_,
    std::optional<QString> createdByID_)
    : id(std::move(id_))
    , revision(revision_)
    , listID(std::move(listID_))
    , title(std::move(title_))
    , position(std::move(position_))
    , starred(starred_)
    , dueDate(std::move(dueDate_))
    , recurrenceType(std::move(recurrenceType_))
    , recurrenceInterval(recurrenceInterval_)
    , completed(completed_)
    , completedAt(std::move(completedAt_))
    , completedByID(std::move(completedByID_))
    , assigneeID(std::move(assigneeID_))
    , assignedByID(std::move(assignedByID_))
    , createdByID(std::move(createdByID_))
    , kindValue(rawValue(Kind::todo))
{
}

QString TaskRecord::fit(const QString& title)
{
    return TaskTitle::fit(title);
}

const std::array<TaskRecord::Kind, 4>& TaskRecord::allKinds()
{
    // Built on the first call and then shared, so the returned reference stays valid.
    static const std::array<Kind, 4> kinds = {Kind::todo, Kind::page, Kind::link, Kind::file};
    return kinds;
}

std::optional<TaskRecord::Kind> TaskRecord::kindFromRawValue(QStringView word)
{
    if (word == u"todo")
        return Kind::todo;
    // Two words read as a page, but rawValue() writes only "page"; a stored "note" stays until
    // setKind() replaces it.
    if (word == u"page" || word == u"note")
        return Kind::page;
    if (word == u"link")
        return Kind::link;
    if (word == u"file")
        return Kind::file;
    return std::nullopt;
}

QString TaskRecord::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::todo: return QStringLiteral("todo");
    case Kind::page: return QStringLiteral("page");
    case Kind::link: return QStringLiteral("link");
    case Kind::file: return QStringLiteral("file");
    }
    // Reached only by a value outside the four enumerators; the result is then a null string.
    return {};
}

TaskRecord::Kind TaskRecord::kind() const
{
    if (!kindValue)
        return Kind::todo;
    // An unknown word such as "video" parses to nullopt and so reads as a to-do.
    return kindFromRawValue(*kindValue).value_or(Kind::todo);
}

void TaskRecord::setKind(Kind k)
{
    kindValue = rawValue(k);
}

bool TaskRecord::isTodo() const
{
    return kind() == Kind::todo;
}

bool TaskRecord::isWebLink() const
{
    // An unparsed word is nullopt, which differs from Kind::link, so it returns false here too.
    // The url test must precede the dereference below.
    if (!kindValue || kindFromRawValue(*kindValue) != Kind::link || !url)
        return false;
    const QString lower = url->toLower();
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"));
}

TaskRecord TaskRecord::stampingActor(const TaskRecord& old, const QString& actingUserID) const
{
    return ActorStamps::stampingActor(*this, old, actingUserID);
}

} // namespace tf
