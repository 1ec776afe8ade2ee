#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace tf {

// The account's MCP address and the apps connected to it.
struct MCPConnections {
    // A permission the user can take away from a connected app.
    enum class Permission { write, sharing };

    struct App {
        // How the app acts: as the user, as one of the user's agents, or
        // through an older kind of link.
        enum class Mode { self, agent, legacy };

        QString id;
        // "<name> · <how it acts> · <end of the id>".
        QString label;
        // Scope words, when it was connected, when it was last used.
        QString details;
        std::vector<Permission> removable;
        bool legacy = false;
        QString name;
        Mode mode = Mode::agent;
        std::optional<QString> actorID;
        QStringList scopes;
        std::optional<QString> createdAt;
        std::optional<QString> lastUsedAt;

        // None unless the element is an object with a string "id" and "name".
        static std::optional<App> fromJSON(const JSONValue& element);

        bool canWrite() const;
        bool canShare() const;
        // "Connected Jan 5, 2026 · last used Feb 1", each date in the user's locale.
        QString dates() const;

        static QString rawValue(Mode mode);
        static std::optional<Mode> modeFromRawValue(const QString& raw);

        bool operator==(const App&) const = default;
    };

    QString url;
    std::vector<App> apps;

    // Never fails: a reply that is not an object gives no address and no apps.
    static MCPConnections fromJSON(const JSONValue& reply);

    static const QString& setup();
    static const QString& permissions();
    static const QString& migration();

    static const std::array<Permission, 2>& allPermissions();
    // The scope: "tf:write", "tf:share".
    static QString rawValue(Permission permission);
    static std::optional<Permission> permissionFromRawValue(const QString& raw);
    // "Remove Write", "Remove Sharing".
    static QString action(Permission permission);

    bool operator==(const MCPConnections&) const = default;
};

} // namespace tf
