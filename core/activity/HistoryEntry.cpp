/*
 * Builds history entries from the server's JSON and reads their times. Each member is read on its
 * own, so one bad value costs only that field. The time stays text in the entry, and date() parses
 * it separately.
 */
#include "core/activity/HistoryEntry.h"

#include "core/model/values/ReplyValues.h"
#include "core/present/ReminderRule.h"

namespace tf {

namespace {

// Keeps only the new value of each field. An element without a text "field" is skipped, and a
// missing "to" is stored as JSON null, so the field still shows as changed.
std::map<QString, JSONValue> foldChanges(const JSONValue& json)
{
    std::map<QString, JSONValue> changes;
    for (const JSONValue& element : ReplyValues::array(json, QStringLiteral("changes"))) {
        const std::optional<QString> field = ReplyValues::string(element, QStringLiteral("field"));
        if (!field)
            continue;
        // A later element naming the same field wins.
        changes.insert_or_assign(*field, element[QStringLiteral("to")].value_or(JSONValue()));
    }
    return changes;
}

// Fractions are cut toward zero, 3.9 giving 3; a missing, non-numeric or too large value gives 0.
std::int64_t count(const JSONValue& json, const QString& key)
{
    const std::optional<JSONValue> value = json[key];
    return value ? value->intValue().value_or(0) : 0;
}

// "+0100" becomes "+01:00"; any other text stays as it is.
QString withOffsetColon(const QString& text)
{
    // Where the sign of a four-digit offset would stand: "2024-03-09T11:00:05+0100" has 24
    // characters, so index 19. The colon then goes in after index 21. Shorter texts give a
    // negative index and are returned unchanged.
    const qsizetype sign = text.size() - 5;
    if (sign < 0 || (text[sign] != u'+' && text[sign] != u'-'))
        return text;
    for (qsizetype i = sign + 1; i < text.size(); ++i) {
        if (!text[i].isDigit())
            return text;
    }
    return text.left(sign + 3) + QLatin1Char(':') + text.mid(sign + 3);
}

} // namespace

HistoryEntry HistoryEntry::fromJSON(const JSONValue& json)
{
    HistoryEntry entry;
    entry.id = ReplyValues::text(json, QStringLiteral("id"));
    entry.entity = ReplyValues::text(json, QStringLiteral("entity"));
    entry.entityID = ReplyValues::text(json, QStringLiteral("entity_id"));
    entry.action = ReplyValues::text(json, QStringLiteral("action"));
    // Only a missing or mistyped actor becomes "Someone"; an empty text is kept.
    entry.actor = ReplyValues::string(json, QStringLiteral("actor"))
        .value_or(QStringLiteral("Someone"));
    entry.text = ReplyValues::text(json, QStringLiteral("text"));
    entry.at = ReplyValues::text(json, QStringLiteral("at"));
    entry.actorID = ReplyValues::string(json, QStringLiteral("actor_id"));
    entry.via = ReplyValues::string(json, QStringLiteral("via"));
    entry.taskID = ReplyValues::string(json, QStringLiteral("task_id"));
    entry.listID = ReplyValues::string(json, QStringLiteral("list_id"));
    entry.title = ReplyValues::string(json, QStringLiteral("title"));
    entry.change = ReplyValues::string(json, QStringLiteral("change"));
    entry.changes = foldChanges(json);
    entry.taskTitle = ReplyValues::string(json, QStringLiteral("task_title"));
    entry.listTitle = ReplyValues::string(json, QStringLiteral("list_title"));
    entry.taskDone = ReplyValues::flag(json, QStringLiteral("task_done"));
    entry.taskComments = count(json, QStringLiteral("task_comments"));
    return entry;
}

std::optional<QDateTime> HistoryEntry::date(const QString& text)
{
    if (const std::optional<QDateTime> exact = ReminderRule::parseInstant(text))
        return exact;
    const QString colon = withOffsetColon(text);
    // Unchanged text has already failed to parse, so there is nothing more to try.
    if (colon == text)
        return std::nullopt;
    return ReminderRule::parseInstant(colon);
}

QString HistoryEntry::sentence() const
{
    return actor + QLatin1Char(' ') + text;
}

// Compares exactly, so "Task" is not restorable.
bool HistoryEntry::restorable() const
{
    return entity == QLatin1String("task") || entity == QLatin1String("list") || entity == QLatin1String("note")
        || entity == QLatin1String("comment");
}

} // namespace tf
