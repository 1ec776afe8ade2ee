#pragma once

#include "cli/ToolAnswer.h"
#include "core/model/records/UserRecord.h"
#include "core/model/values/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tf {
class MCPAnswers;
class Store;
class SyncEngine;
} // namespace tf

namespace tf::cli {

class Resolver;
class ToolRights;

// The tools that change data. Each reads and checks all its arguments and
// the acting user's rights first, then makes its local edits through the
// engine (each its own write), then runs a push round, and answers from the
// local copy as the round left it. A refusal of the call's own records is
// an error with the server's words, the engine having undone it; a server
// out of reach is no error: the answer says the change waits to be sent.
// The tools are split into topic files (McpWrites*.cpp) by group.
class McpWrites {
public:
    // `uploads`: the private folder where attached bytes are written.
    McpWrites(Store& store, SyncEngine& engine, QString uploads, QTimeZone zone, bool isAgent);

    static bool carriesOut(const QString& tool);
    // MCPError or the engine's errors are thrown for what is refused before
    // anything is written.
    QCoro::Task<ToolAnswer> call(QString tool, JSONValue::Object arguments);

    // What a tool did locally: the records whose refusal refuses the call,
    // the answer to build after the round, and, for a tool of several steps
    // that stopped part-way, the sentence saying which were kept.
    struct Edit {
        QStringList ids;
        std::function<JSONValue(const MCPAnswers&)> answer;
        QString stoppedPartWay;
        // Walk after the round: what the change opened reaches the copy.
        bool walkAfter = false;
        // Run after the round: what the round sent needs no longer.
        std::function<void()> afterRound;
    };

    // The acting user and what the tools look things up with, made afresh
    // for each call from the copy as it is.
    struct Scope;

private:
    Scope scope() const;
    // The tools whose edits are all local, by name.
    static const std::map<QString, Edit (McpWrites::*)(const JSONValue::Object&)>& plainTools();
    QCoro::Task<ToolAnswer> finish(Edit edit);
    QDateTime now() const;

    // To-dos (McpWritesTasks.cpp).
    Edit addTask(const JSONValue::Object& arguments);
    QCoro::Task<Edit> updateTask(JSONValue::Object arguments);
    // The acting person's own agents, with their names.
    QCoro::Task<std::vector<UserRecord>> ownAgents();
    Edit deleteTask(const JSONValue::Object& arguments);
    Edit addItem(const JSONValue::Object& arguments);
    // Lists and folders (McpWritesLists.cpp).
    QCoro::Task<Edit> createList(JSONValue::Object arguments);
    QCoro::Task<Edit> updateList(JSONValue::Object arguments);
    Edit deleteList(const JSONValue::Object& arguments);
    Edit createFolder(const JSONValue::Object& arguments);
    // Comments and links on a to-do (McpWritesNotes.cpp).
    Edit comment(const JSONValue::Object& arguments);
    Edit updateComment(const JSONValue::Object& arguments);
    Edit deleteComment(const JSONValue::Object& arguments);
    Edit addLink(const JSONValue::Object& arguments);
    Edit deleteLink(const JSONValue::Object& arguments);
    // Pages and subtasks (McpWritesPages.cpp).
    Edit writePage(const JSONValue::Object& arguments);
    Edit replaceInPage(const JSONValue::Object& arguments);
    Edit addSubtask(const JSONValue::Object& arguments);
    Edit updateSubtask(const JSONValue::Object& arguments);
    Edit deleteSubtask(const JSONValue::Object& arguments);
    // Invitations, members and roles (McpWritesSharing.cpp).
    Edit answerInvitation(const JSONValue::Object& arguments, bool accept);
    QCoro::Task<Edit> invite(JSONValue::Object arguments);
    Edit removeMember(const JSONValue::Object& arguments);
    Edit setRole(const JSONValue::Object& arguments);
    // Files (McpWritesFiles.cpp).
    QCoro::Task<Edit> attachFile(JSONValue::Object arguments);
    Edit deleteFile(const JSONValue::Object& arguments);

    Store& store_;
    SyncEngine& engine_;
    QString uploads_;
    QTimeZone zone_;
    bool isAgent_;
};

} // namespace tf::cli
