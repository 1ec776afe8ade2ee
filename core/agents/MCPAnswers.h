#pragma once

#include "core/agents/AgentWorkItem.h"
#include "core/model/records/RecordTypes.h"
#include "core/model/values/JSONValue.h"
#include "core/store/Store.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tf {

// The JSON that the MCP read tools answer, built from the local database
// for one tool call. Made with the signed-in user's id, every user and every
// list as they are then, the zone and today's day in it; its answers only
// read. The caller finds the records a tool's arguments name and passes
// them in. A failed read is thrown unchanged and nothing partial is given;
// missing rows are answered (null, "Someone"), never refused. Each answer
// makes several separate reads, not one snapshot.
class MCPAnswers {
public:
    struct Counts : Store::ChildCounts {
        // subtasks, subtasks_done, comments, links, files.
        JSONValue json() const;
    };
    struct Member {
        QString userID;
        QString role;
        // "list", or "folder" for a member through the list's shared folder.
        QString via;
        bool operator==(const Member&) const = default;
    };

    // Three reads: the user id, the users, the lists.
    MCPAnswers(const Store& store, QTimeZone timeZone, const QDateTime& now);

    const QString& me() const { return me_; }
    const QString& today() const { return today_; }
    const QTimeZone& timeZone() const { return timeZone_; }

    // To-dos (MCPAnswersTasks.cpp). One object per record in the given
    // order, with counts, the user's own reminder and an agent's status.
    JSONValue::Array tasks(const std::vector<TaskRecord>& records) const;
    JSONValue task(const TaskRecord& record) const;
    // The to-do with its page, subtasks, the newest comments, files, links
    // and related items (MCPAnswersDetail.cpp).
    JSONValue detail(const TaskRecord& record) const;
    JSONValue page(const PageRecord& record) const;
    JSONValue subtask(const SubtaskRecord& record) const;
    JSONValue comment(const CommentRecord& record) const;
    JSONValue file(const FileRecord& record) const;
    JSONValue link(const LinkRecord& record) const;
    // Null for no id, "Someone" for a user not stored.
    JSONValue personName(const std::optional<QString>& userID) const;
    // Zeros for a to-do without children; no read without ids.
    std::map<QString, Counts> counts(const std::vector<QString>& taskIDs) const;
    // The user's reminders by to-do; the first read wins.
    std::map<QString, QString> myReminders(sql::Handle& h) const;

    // Members (MCPAnswersMembers.cpp): accepted members of the list, then of
    // its shared folder, each user once.
    std::vector<Member> members(const ListRecord& list) const;
    // Their stored users; none for a list not stored.
    std::vector<UserRecord> memberUsers(const QString& listID) const;
    JSONValue member(const Member& member) const;

    // Lists (MCPAnswersLists.cpp).
    JSONValue list(const ListRecord& record) const;
    JSONValue listDetail(const ListRecord& record) const;
    // Every list the user can see, the smart lists' counts and how many
    // invitations wait.
    JSONValue lists() const;
    // The shared folder, else my private folder of the list, else null.
    JSONValue folder(const ListRecord& record) const;

    // The to-dos a search finds within the user's reach, at most
    // MCPTools::searchLimit; MCPError for a refused argument
    // (MCPAnswersSearch.cpp). `listID` is the list the caller found from
    // "list_id".
    std::vector<TaskRecord> search(const JSONValue::Object& arguments, const std::optional<QString>& listID) const;

    // Invitations, history and work items (MCPAnswersInvitations.cpp,
    // MCPAnswersHistory.cpp). Oldest invitation first.
    JSONValue::Array invitations() const;
    // The first `limit` history objects reshaped; never fails.
    static JSONValue activity(const JSONValue::Array& history, std::int64_t limit);
    JSONValue workItem(const AgentWorkItem& item) const;

    // Times as agents see them: UTC, three fractional digits, "Z"
    // (MCPAnswersTimes.cpp). An instant is cut down to its millisecond.
    static JSONValue iso(std::chrono::system_clock::time_point instant);
    static JSONValue iso(const QDateTime& instant);
    // A stored server time: null when absent, empty or unreadable.
    static JSONValue iso(const std::optional<QString>& stored);
    // "YYYY-MM-DD" of the instant in the zone's Gregorian calendar.
    static QString day(const QDateTime& instant, const QTimeZone& zone);
    // Exactly ten characters that name a calendar day.
    static bool isDay(const QString& text);

private:
    static JSONValue orNull(const std::optional<QString>& text);
    JSONValue taskJSON(const TaskRecord& record, const Counts& counts, const std::optional<QString>& reminder) const;
    JSONValue listTitle(const QString& listID) const;
    QString nameOrSomeone(const QString& userID) const;
    bool isMyAgent(const QString& userID) const;

    const Store* store_;
    QString me_;
    std::map<QString, UserRecord> users_;
    std::map<QString, ListRecord> listByID_;
    QTimeZone timeZone_;
    QString today_;
};

} // namespace tf
