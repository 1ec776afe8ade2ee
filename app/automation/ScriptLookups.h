#pragma once

#include "core/accounts/BlockedPeople.h"
#include "core/accounts/SharingSheet.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/model/values/InviteSuggestion.h"

#include <QString>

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

QStringList taskIDs(const std::vector<TaskRecord>& tasks);
QStringList taskTitles(const std::vector<TaskRecord>& tasks);

} // namespace ScriptLookups
} // namespace tf::app
