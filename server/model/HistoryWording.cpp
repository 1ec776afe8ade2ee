/*
 * Puts a history entry into words, using only the Facts it is given and no database. text picks
 * the row's title, then chooses a phrase by action and entity; an update is worded by the first
 * matching kind of change. The result has no subject, since the actor's name goes in front of it.
 */
#include "server/model/HistoryWording.h"

namespace tf::server::HistoryWording {

namespace {

// Missing and non-string values both give an empty text, so a sentence can always be built.
QString field(const JSONValue::Object& row, const char* key)
{
    auto it = row.find(QString::fromLatin1(key));
    return it == row.end() ? QString() : it->second.stringValue().value_or(QString());
}

QString quoted(const QString& s)
{
    return QStringLiteral("“") + s + QStringLiteral("”");
}

// True only when the value is reached by this change: completed going from false to true counts,
// true to true does not. A field missing before counts as different.
bool changedTo(const Facts& f, const char* key, const JSONValue& value)
{
    const QString k = QString::fromLatin1(key);
    auto before = f.before.find(k);
    auto after = f.after.find(k);
    return after != f.after.end() && after->second == value && (before == f.before.end() || before->second != value);
}

// What the row is called in a sentence: "the subtask “Eggs”".
QString named(const Facts& f, const QString& t)
{
    // A to-do goes by its bare title, while comments and notes are named by the to-do they belong
    // to. The rest get their entity word in front, as in "the link “Recipe”".
    if (f.entity == QLatin1String("task"))
        return quoted(t);
    if (f.entity == QLatin1String("comment"))
        return QStringLiteral("a comment on ") + quoted(f.taskTitle);
    if (f.entity == QLatin1String("note"))
        return QStringLiteral("the note of ") + quoted(f.taskTitle);
    return QStringLiteral("the ") + f.entity + QLatin1Char(' ') + quoted(t);
}

QString created(const Facts& f, const QString& t)
{
    if (f.entity == QLatin1String("comment"))
        return QStringLiteral("commented on ") + quoted(f.taskTitle);
    if (f.entity == QLatin1String("note"))
        return QStringLiteral("added a note to ") + quoted(f.taskTitle);
    if (f.entity == QLatin1String("list"))
        return QStringLiteral("created the list ") + quoted(t);
    if (f.entity == QLatin1String("file"))
        return QStringLiteral("attached ") + quoted(t);
    // Left for to-dos, subtasks and links: "added “Milk”", "added the subtask “Eggs”".
    return QStringLiteral("added ") + named(f, t);
}

// One sentence for the whole update, and the first match wins: completed or reopened, then
// renamed, then moved, then plain "changed". A to-do both ticked off and renamed to "Oat milk"
// reads "completed “Oat milk”"; the entry's list of changes still holds both.
QString updated(const Facts& f, const QString& t)
{
    const bool done = f.entity == QLatin1String("task") || f.entity == QLatin1String("subtask");
    if (done && changedTo(f, "completed", JSONValue(true)))
        return QStringLiteral("completed ") + named(f, t);
    if (done && changedTo(f, "completed", JSONValue(false)))
        return QStringLiteral("reopened ") + named(f, t);
    // `t` comes from the row after the change, so a difference here is a rename.
    const QString oldTitle = title(f.entity, f.before);
    if ((f.entity == QLatin1String("task") || f.entity == QLatin1String("list")) && oldTitle != t) {
        const QString what = f.entity == QLatin1String("list") ? QStringLiteral("the list ") : QString();
        return QStringLiteral("renamed ") + what + quoted(oldTitle) + QStringLiteral(" to ") + quoted(t);
    }
    if (f.entity == QLatin1String("task") && field(f.before, "list_id") != field(f.after, "list_id"))
        return QStringLiteral("moved ") + quoted(t);
    return QStringLiteral("changed ") + named(f, t);
}

} // namespace

QString title(const QString& entity, const JSONValue::Object& row)
{
    if (entity == QLatin1String("comment"))
        return field(row, "text");
    // The part before the first line break: "Milk\nEggs" gives "Milk".
    if (entity == QLatin1String("note"))
        return field(row, "plain_text").section(QLatin1Char('\n'), 0, 0);
    if (entity == QLatin1String("file"))
        return field(row, "name");
    if (entity == QLatin1String("link")) {
        const QString t = field(row, "title");
        return t.isEmpty() ? field(row, "url") : t;
    }
    return field(row, "title");
}

QString text(const Facts& f)
{
    // A deleted row has no fields after the change, so its title comes from the ones before.
    const QString t = title(f.entity, f.after.empty() ? f.before : f.after);
    if (f.action == QLatin1String("created"))
        return f.restored ? QStringLiteral("restored ") + named(f, t) : created(f, t);
    if (f.action == QLatin1String("deleted"))
        return QStringLiteral("deleted ") + named(f, t);
    // Any action other than created and deleted is worded as an update.
    return updated(f, t);
}

} // namespace tf::server::HistoryWording
