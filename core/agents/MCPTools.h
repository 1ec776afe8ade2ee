#pragma once

#include "core/model/values/JSONValue.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The catalogue of the tools that agents and connected apps reach a
// person's lists through. The caller that serves them dispatches the calls;
// nothing here maps a name to a handler.
namespace tf::MCPTools {

struct Tool {
    QString name;
    QString description;
    // Parameter name to its schema object.
    JSONValue::Object properties;
    QStringList required;
    bool readOnly = false;

    // The tool as a client receives it in a tool list: name, description,
    // inputSchema and annotations, nothing else.
    JSONValue definition() const;
};

// The numbers the descriptions state are these constants, so a text never
// drifts from the limit an answer keeps.
inline constexpr std::int64_t page = 500;
inline constexpr std::int64_t maxPage = 2000;
inline constexpr std::int64_t comments = 100;
inline constexpr std::int64_t activity = 50;
inline constexpr std::int64_t maxActivity = 300;
inline constexpr std::int64_t searchLimit = 100;
inline constexpr std::array<const char*, 8> searchFilters = {
    "list_id", "status", "starred", "assigned_to", "due_before", "due_after", "kind", "tag"};

// Tools offered only to an agent.
const QSet<QString>& agentOnly();
// The shared to-do and list parameters, put into every tool taking one.
const JSONValue& taskParameter();
const JSONValue& listParameter();

// The 36 tools in catalogue order, written from the constants above and
// built once (safe across threads).
const std::vector<Tool>& all();
// Everything for an agent; without the agent-only tools for anyone else.
std::vector<Tool> offered(bool toAgent);

// A numeric argument such as "limit", bounded to 1...maximum. Texts are read
// as whole decimal numbers; anything unreadable takes the default, which is
// bounded the same way.
std::int64_t clamp(const std::optional<JSONValue>& value, std::int64_t fallback, std::int64_t maximum);

// An ordinary parameter: {"type": type, "description": description}.
JSONValue property(const QString& description, const QString& type);

} // namespace tf::MCPTools
