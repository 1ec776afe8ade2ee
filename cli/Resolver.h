#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/store/Store.h"

#include <QSet>
#include <QString>

#include <optional>

namespace tf::cli {

// Finds the records a tool's arguments name, among what the acting user
// can see: a to-do by the id its text holds (an id or a link) or its exact
// title, a list by id, exact title or "Inbox". A name that fits nothing or
// several things is an MCPError saying so.
class Resolver {
public:
    // `ownerID` is the agent's owner when the acting user is an agent.
    Resolver(const Store& store, QString me, std::optional<QString> ownerID);

    TaskRecord task(const QString& text) const;
    ListRecord list(const QString& text) const;
    // None for text that is no list's; MCPError when several fit.
    std::optional<ListRecord> findList(const QString& text) const;
    bool canSee(const TaskRecord& task) const { return visible_.contains(task.listID); }
    bool canSee(const QString& listID) const { return visible_.contains(listID); }
    QString listName(const QString& listID) const;

private:
    std::optional<ListRecord> inbox() const;

    const Store& store_;
    QString me_;
    std::optional<QString> ownerID_;
    std::vector<ListRecord> lists_;
    QSet<QString> visible_;
};

} // namespace tf::cli
