/*
 * Linear searches that turn a text written in a script into the record, row or chip it names,
 * together with the helpers that build the texts chips are matched by. Name and title matches go
 * through sameText, so a change there shifts them together. A search scans in the order it is
 * given and returns a copy of its hit, or nullopt, so callers hold nothing that points into the
 * vector they passed. The functions share no state.
 */
#include "app/automation/finders/ScriptLookups.h"

#include <QCoreApplication>

namespace tf::app::ScriptLookups {

bool sameText(const QString& a, const QString& b)
{
    // Identical texts skip the normalization. Form C makes "e" plus a combining acute equal to the
    // single character "é". Case still counts, so "inbox" is not "Inbox".
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

std::optional<ListRecord> listNamed(const QString& name, const std::vector<ListRecord>& lists)
{
    const bool inbox = name == QStringLiteral("Inbox");
    for (const ListRecord& list : lists) {
        // Title and inbox flag are tested in the same pass. For "Inbox", an ordinary list with
        // that title standing before the flagged one is therefore the one returned.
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
    // Without this check mid() would give an empty title for a too short argument, which could
    // match an untitled list. With prefix length 5, "list:Home" looks for "Home"; "list:" passes
    // and looks for an empty title.
    if (prefixLength < 0 || prefixLength > argument.size()) {
        return std::nullopt;
    }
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
        // Skipping an agent does not end the search, so a person further on with the same address
        // is still found.
        if (!suggestion.isAgent() && sameText(suggestion.address, email)) {
            return suggestion;
        }
    }
    return std::nullopt;
}

std::optional<QString> firstWebAddress(const QStringList& texts)
{
    for (const QString& text : texts) {
        // A prefix test that minds case: "https" texts pass too, while a leading space or "HTTP"
        // does not.
        if (text.startsWith(QStringLiteral("http"))) {
            return text;
        }
    }
    return std::nullopt;
}

std::optional<AddChoices::Chip> firstDateChip(const std::vector<AddChoices::Chip>& chips)
{
    for (const AddChoices::Chip& chip : chips) {
        if (chip.kind == AddChoices::Chip::Kind::date) {
            return chip;
        }
    }
    return std::nullopt;
}

QString actionTitle(const AddChoices::Chip& chip)
{
    switch (chip.kind) {
    case AddChoices::Chip::Kind::date: {
        // With the label "Today" an unset chip is titled "Today" and a set one "Remove Date
        // (Today)". Without a suggestion the date is empty.
        const QString date = chip.suggestion ? chip.suggestion->label : QString();
        return chip.set ? QCoreApplication::translate("AddChoices", "Remove Date (%1)").arg(date) : date;
    }
    case AddChoices::Chip::Kind::star:
        return chip.on ? QCoreApplication::translate("AddChoices", "Unstar")
                       : QCoreApplication::translate("AddChoices", "Star");
    case AddChoices::Chip::Kind::assign:
        break;
    }
    return QCoreApplication::translate("AddChoices", "Assign To");
}

QString shownTitle(const AddChoices::Chip& chip, const std::function<QString(const QString&)>& nameOf)
{
    switch (chip.kind) {
    case AddChoices::Chip::Kind::date:
        return chip.suggestion ? chip.suggestion->label : QString();
    case AddChoices::Chip::Kind::star:
        return chip.on ? QCoreApplication::translate("AddChoices", "Starred")
                       : QCoreApplication::translate("AddChoices", "Star");
    case AddChoices::Chip::Kind::assign:
        break;
    }
    // Calling an empty std::function throws, so nameOf is tested first. No assignee, no function
    // or an empty name all end in "Assign".
    const QString name = chip.assigneeID && nameOf ? nameOf(*chip.assigneeID) : QString();
    return name.isEmpty() ? QCoreApplication::translate("AddChoices", "Assign") : name;
}

std::optional<AddChoices::Chip> chip(const QString& title, const std::vector<AddChoices::Chip>& chips)
{
    for (const AddChoices::Chip& chip : chips) {
        // The title is compared as translated, so the text that matches depends on the installed
        // translation.
        if (sameText(actionTitle(chip), title)) {
            return chip;
        }
    }
    return std::nullopt;
}

std::optional<AddChoices::Chip> chip(const QString& shown, const std::vector<AddChoices::Chip>& chips,
    const std::function<QString(const QString&)>& nameOf)
{
    for (const AddChoices::Chip& chip : chips) {
        // Matches the state a chip shows, not its action: a starred chip answers to "Starred" here
        // and to "Unstar" in the other overload.
        if (sameText(shownTitle(chip, nameOf), shown)) {
            return chip;
        }
    }
    return std::nullopt;
}

// Order is kept and repeated pieces stay repeated. Passed-over pieces leave no gap, so an index
// here need not be the index in `pieces`.
std::vector<InviteTokens::Token> inviteTokens(const QStringList& pieces, const QList<InviteSuggestion>& suggestions)
{
    std::vector<InviteTokens::Token> out;
    for (const QString& piece : pieces) {
        std::optional<InviteTokens::Token> token = InviteTokens::token(piece, suggestions);
        // A typed piece counts only in the shape of an address.
        if (token && (token->kind != InviteTokens::Token::Kind::email || InviteTokens::looksLikeEmail(token->address))) {
            out.push_back(std::move(*token));
        }
    }
    return out;
}

// One entry for each task in the same order, so entry i here and in taskTitles belong to the same
// task.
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
