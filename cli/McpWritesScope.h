#pragma once

#include "cli/McpArguments.h"
#include "cli/McpWrites.h"
#include "cli/Resolver.h"
#include "cli/ToolRights.h"
#include "core/agents/MCPAnswers.h"
#include "core/agents/MCPError.h"
#include "core/store/Store.h"

namespace tf::cli {

struct McpWrites::Scope {
    Scope(const Store& store, const QTimeZone& zone, const QDateTime& now, bool isAgent);

    const Store& store;
    MCPAnswers answers;
    // An agent's owner, whose Inbox and lists the agent works in.
    std::optional<QString> owner;
    Resolver resolver;
    ToolRights rights;

    const QString& me() const { return answers.me(); }
    // The list of a to-do the user sees; MCPError while the copy lacks it.
    ListRecord listOf(const QString& listID) const;
    // The to-do in "task", on a list where the user may write.
    TaskRecord writableTask(const JSONValue::Object& arguments, const QString& what) const;

    // A record of a to-do the user can see, by the id in `key`.
    template <typename R>
    R visible(const JSONValue::Object& arguments, const char* key, const char* what) const
    {
        const QString id = McpArguments::requiredText(arguments, key);
        const std::optional<R> record = store.fetch<R>(id);
        if (!record || !resolver.canSee(record->listID))
            throw MCPError(QStringLiteral("No %1 has the id \"%2\" (ids come from the task tool)").arg(QLatin1String(what), id));
        return *record;
    }
};

} // namespace tf::cli
