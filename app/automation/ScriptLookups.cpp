/*
 * Finds records by the text a script gives, walking a list from the front and returning a copy of
 * the first match or nullopt. The title, name and address lookups all go through sameText, so a
 * change there changes what they all match. No state is kept, and later duplicates are not
 * reported.
 */
#include "app/automation/ScriptLookups.h"

namespace tf::app::ScriptLookups {

bool sameText(const QString& a, const QString& b)
{
    // The plain comparison comes first and spares normalising equal strings. Form C then makes "é"
    // as one character equal to "e" plus a combining accent. Case still counts.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

std::optional<ListRecord> listNamed(const QString& name, const std::vector<ListRecord>& lists)
{
    const bool inbox = name == QStringLiteral("Inbox");
    for (const ListRecord& list : lists) {
        // Both tests run on each list in turn, so for "Inbox" an ordinary list of that title wins
        // if it stands before the real inbox.
        if (sameText(list.title, name) || (inbox && list.isInbox)) {
            return list;
        }
    }
    return std::nullopt;
}

std::optional<TaskRecord> taskTitled(const QString& title, const std::vector<TaskRecord>& tasks)
{
    for (const TaskRecord& task : tasks) {
        if (sameText(task.title, title)) {
            return task;
        }
    }
    return std::nullopt;
}

std::optional<ListRecord> listTitled(
    qsizetype prefixLength, const QString& argument, const std::vector<ListRecord>& lists)
{
    // Past the end, mid would give an empty string, which an untitled list would match. A prefix
    // as long as the argument is let through and looks for just such a list.
    if (prefixLength < 0 || prefixLength > argument.size()) {
        return std::nullopt;
    }
    // With a prefix length of 5, "list:Work" leaves "Work". Unlike listNamed, this lookup gives
    // "Inbox" no special meaning.
    const QString title = argument.mid(prefixLength);
    for (const ListRecord& list : lists) {
        if (sameText(list.title, title)) {
            return list;
        }
    }
    return std::nullopt;
}

std::optional<SharingSheet::Row> sharingRow(const QString& name, const std::vector<SharingSheet::Row>& rows)
{
    for (const SharingSheet::Row& row : rows) {
        if (sameText(row.name, name)) {
            return row;
        }
    }
    return std::nullopt;
}

std::optional<BlockedPeople::Row> blockedPerson(const QString& name, const std::vector<BlockedPeople::Row>& rows)
{
    for (const BlockedPeople::Row& row : rows) {
        if (sameText(row.name, name)) {
            return row;
        }
    }
    return std::nullopt;
}

std::optional<InviteSuggestion> personSuggestion(
    const QString& email, const std::vector<InviteSuggestion>& suggestions)
{
    for (const InviteSuggestion& suggestion : suggestions) {
        if (!suggestion.isAgent() && sameText(suggestion.address, email)) {
            return suggestion;
        }
    }
    return std::nullopt;
}

std::optional<QString> firstWebAddress(const QStringList& texts)
{
    for (const QString& text : texts) {
        // The prefix covers http and https alike. It is case sensitive, and what follows it is not
        // looked at.
        if (text.startsWith(QStringLiteral("http"))) {
            return text;
        }
    }
    return std::nullopt;
}

QStringList taskIDs(const std::vector<TaskRecord>& tasks)
{
    QStringList out;
    for (const TaskRecord& task : tasks) {
        out << task.id;
    }
    return out;
}

QStringList taskTitles(const std::vector<TaskRecord>& tasks)
{
    QStringList out;
    for (const TaskRecord& task : tasks) {
        out << task.title;
    }
    return out;
}

} // namespace tf::app::ScriptLookups
