#pragma once

#include "core/model/records/UserRecord.h"
#include "core/model/rules/AgentColor.h"
#include "core/model/values/JSONValue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

// One AI agent of the account as the server describes it: the agent's own
// user record and what only an agent has (its assistant, whose work it
// picks up, its connector, sign-ins, prompts and the places it works in).
// The prompts come from the server word for word; nothing here builds them.
struct Agent {
    enum class Assistant { claude, chatgpt };
    // The two ways of setting an agent up: the command-line helper, or MCP only.
    enum class Tab { tf, mcp };
    enum class PickupFrom { owner, anyone };

    struct SignIn {
        QString id;
        QString name;
        QString lastUsedAt;

        // The name, with " · last used " and the month and day when the
        // time text has fractional seconds and parses.
        QString line() const;
        bool operator==(const SignIn&) const = default;
    };

    struct Place {
        enum class Kind { folder, list };

        Kind kind = Kind::list;
        std::optional<QString> id;
        QString title;

        bool operator==(const Place&) const = default;
        std::size_t hash() const;
    };

    UserRecord user;
    std::optional<Assistant> assistant;
    PickupFrom pickupFrom = PickupFrom::owner;
    std::optional<QString> connectorCreatedAt;
    std::optional<QString> connectorLastUsedAt;
    std::vector<SignIn> signIns;
    QString chatPrompt;
    QString schedulePrompt;
    QString watchPrompt;
    QStringList walkthrough;
    // None when the server sent no list, which is not the same as an empty one.
    std::optional<std::vector<Place>> worksIn;
    std::int64_t worksInHidden = 0;

    // Reads an agent object; only its user part can fail, with the user
    // record's decoding error. Every agent key of the wrong type reads as missing.
    static Agent fromJSON(const JSONValue& value);

    const QString& id() const { return user.id; }
    const QString& name() const { return user.name; }
    bool hasConnector() const { return connectorCreatedAt.has_value(); }
    AgentColor color() const { return AgentColor::of(user); }
    Tab firstTab() const;
    // The watch prompt when it holds "--agent " (with the space), for an
    // agent that can run commands.
    std::optional<QString> codePrompt() const;

    static const std::array<Assistant, 2>& allAssistants();
    static QString rawValue(Assistant assistant);
    static std::optional<Assistant> assistantFromRawValue(const QString& raw);
    // "Claude", "ChatGPT".
    static QString name(Assistant assistant);

    static const std::array<Tab, 2>& allTabs();
    static QString rawValue(Tab tab);
    static std::optional<Tab> tabFromRawValue(const QString& raw);
    // "tf", "MCP only".
    static QString title(Tab tab);

    static QString rawValue(PickupFrom pickup);
    static std::optional<PickupFrom> pickupFromRawValue(const QString& raw);

    static QString rawValue(Place::Kind kind);
    static std::optional<Place::Kind> kindFromRawValue(const QString& raw);

    bool operator==(const Agent&) const = default;
};

} // namespace tf

template <>
struct std::hash<tf::Agent::Place> {
    std::size_t operator()(const tf::Agent::Place& place) const { return place.hash(); }
};
