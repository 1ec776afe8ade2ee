#pragma once

#include "core/accounts/BlockedPeople.h"
#include "core/accounts/SharingSheet.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/accounts/InviteTokens.h"
#include "core/model/values/InviteSuggestion.h"
#include "core/present/AddChoices.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tf::app {

// Names in a script are what the user sees, compared exactly; the first
// match wins.
namespace ScriptLookups {

// Equal as Unicode texts: canonically equivalent spellings are the same.
bool sameText(const QString& a, const QString& b);

// The first list titled `name`, or the inbox when `name` is "Inbox".
std::optional<ListRecord> listNamed(const QString& name, const std::vector<ListRecord>& lists);
std::optional<TaskRecord> taskTitled(const QString& title, const std::vector<TaskRecord>& tasks);
// The first list titled as `argument` reads after its first `prefixLength`
// characters (the command's own "list:"); none past the argument's end.
std::optional<ListRecord> listTitled(
    qsizetype prefixLength, const QString& argument, const std::vector<ListRecord>& lists);

std::optional<SharingSheet::Row> sharingRow(const QString& name, const std::vector<SharingSheet::Row>& rows);
std::optional<BlockedPeople::Row> blockedPerson(const QString& name, const std::vector<BlockedPeople::Row>& rows);
// People only: an agent never answers to an address.
std::optional<InviteSuggestion> personSuggestion(
    const QString& email, const std::vector<InviteSuggestion>& suggestions);
// The first text that begins with "http".
std::optional<QString> firstWebAddress(const QStringList& texts);

// The add field's chips: the first date chip whatever its text; a chip by
// the title of what tapping it does ("Remove Date (…)" for the picked date,
// "Star" or "Unstar", "Assign To"); a chip by the title it shows (the date,
// "Star" or "Starred", the assignee's name from `nameOf` or "Assign").
std::optional<AddChoices::Chip> firstDateChip(const std::vector<AddChoices::Chip>& chips);
QString actionTitle(const AddChoices::Chip& chip);
QString shownTitle(const AddChoices::Chip& chip, const std::function<QString(const QString&)>& nameOf);
std::optional<AddChoices::Chip> chip(const QString& title, const std::vector<AddChoices::Chip>& chips);
std::optional<AddChoices::Chip> chip(const QString& shown, const std::vector<AddChoices::Chip>& chips,
    const std::function<QString(const QString&)>& nameOf);

// The token of each piece that reads as an address, a person or an agent;
// other pieces are passed over.
std::vector<InviteTokens::Token> inviteTokens(
    const QStringList& pieces, const QList<InviteSuggestion>& suggestions);

QStringList taskIDs(const std::vector<TaskRecord>& tasks);
QStringList taskTitles(const std::vector<TaskRecord>& tasks);

} // namespace ScriptLookups
} // namespace tf::app
