/*
 * Turns a JSON reply about connected apps into values ready to show, and holds the fixed sentences
 * shown with them. Each element of the reply passes through the app reader, which drops it when
 * the id or name is unusable and otherwise falls back to defaults. The label and details are built
 * once, at the end of that reading, so a later change to an app's fields does not reach them,
 * while dates, canWrite and canShare are worked out from the fields at each call. The two scope
 * constants decide what can be removed and are also the raw values of the permissions.
 */
#include "core/agents/MCPConnections.h"

#include "core/agents/AgentTimes.h"
#include "core/model/values/ReplyValues.h"

namespace tf {

namespace {

const QString separator = QStringLiteral(" · ");
const QString writeScope = QStringLiteral("tf:write");
const QString shareScope = QStringLiteral("tf:share");

std::optional<QString> stringAt(const JSONValue& object, const char* key)
{
    return ReplyValues::string(object, QString::fromLatin1(key));
}

// Matches exactly. A scope without a word here, such as "tf:admin", gives none, and detailsOf then
// leaves it out instead of showing the raw scope.
std::optional<QString> scopeWord(const QString& scope)
{
    if (scope == QLatin1String("tf:read"))
        return QStringLiteral("Read");
    if (scope == writeScope)
        return QStringLiteral("Write");
    if (scope == shareScope)
        return QStringLiteral("Sharing");
    if (scope == QLatin1String("offline_access"))
        return QStringLiteral("Offline access");
    return std::nullopt;
}

// Cuts the times as text and does not parse them. "2026-01-05T10:11:12.345Z" keeps its first 16
// characters and swaps the T for a space, giving "2026-01-05 10:11"; text that is no time is shown
// as it came.
QString detailsOf(const QStringList& scopes, const std::optional<QString>& createdAt,
                  const std::optional<QString>& lastUsedAt)
{
    QStringList parts;
    for (const QString& scope : scopes) {
        if (std::optional<QString> word = scopeWord(scope))
            parts.append(*word);
    }
    if (createdAt)
        parts.append(QStringLiteral("Connected ") + createdAt->left(16).replace(u'T', u' ') + QStringLiteral(" UTC"));
    // Added even when there is no time, so the details are never empty.
    parts.append(QStringLiteral("Last used ") + (lastUsedAt ? lastUsedAt->left(10) : QStringLiteral("never")));
    return parts.join(separator);
}

// Keeps the order and any duplicates, and skips entries that are not strings: ["tf:share", 4,
// "tf:share"] gives "tf:share" twice.
QStringList scopesOf(const JSONValue& element)
{
    QStringList out;
    for (const JSONValue& scope : ReplyValues::array(element, QStringLiteral("scopes"))) {
        if (std::optional<QString> text = scope.stringValue())
            out.append(*text);
    }
    return out;
}

} // namespace

std::optional<MCPConnections::App> MCPConnections::App::fromJSON(const JSONValue& element)
{
    const std::optional<QString> id = stringAt(element, "id");
    const std::optional<QString> name = stringAt(element, "name");
    if (!id || !name)
        return std::nullopt;
    const std::optional<QString> modeText = stringAt(element, "mode");
    App app;
    app.id = *id;
    app.name = *name;
    // Falls back twice: a missing or non-string mode becomes empty text, which matches no mode,
    // and unmatched text such as "team" becomes agent.
    app.mode = modeFromRawValue(modeText.value_or(QString())).value_or(Mode::agent);
    app.legacy = app.mode == Mode::legacy;
    app.scopes = scopesOf(element);
    // A legacy link keeps its scopes, so canWrite can be true while removable is empty. Testing
    // write first fixes the order whatever the order of the scopes, and a repeated scope adds one
    // entry.
    if (!app.legacy) {
        if (app.scopes.contains(writeScope))
            app.removable.push_back(Permission::write);
        if (app.scopes.contains(shareScope))
            app.removable.push_back(Permission::sharing);
    }
    app.actorID = stringAt(element, "actor_id");
    app.createdAt = stringAt(element, "created_at");
    app.lastUsedAt = stringAt(element, "last_used_at");
    app.details = detailsOf(app.scopes, app.createdAt, app.lastUsedAt);
    // Legacy links take the agent wording too. Without an actor the name stays empty between its
    // separators, as in "Chat · Agent ·  · c3".
    const QString acts = app.mode == Mode::self
        ? QStringLiteral("As me")
        : QStringLiteral("Agent · ") + stringAt(element, "actor").value_or(QString());
    // The end of the id tells apart apps of the same name: "c-000abc123" shows as "abc123", and an
    // id of six characters or fewer shows whole.
    app.label = app.name + separator + acts + separator + app.id.right(6);
    return app;
}

bool MCPConnections::App::canWrite() const
{
    return scopes.contains(writeScope);
}

bool MCPConnections::App::canShare() const
{
    return scopes.contains(shareScope);
}

// Unlike the details, this parses the times. An unreadable connection time drops its part, while
// an unreadable last use reads as "never", just like a missing one.
QString MCPConnections::App::dates() const
{
    QStringList parts;
    if (const std::optional<QDateTime> connected = AgentTimes::lenient(createdAt.value_or(QString())))
        parts.append(QStringLiteral("Connected ") + AgentTimes::monthDayYear(*connected));
    const std::optional<QDateTime> used = AgentTimes::lenient(lastUsedAt.value_or(QString()));
    parts.append(QStringLiteral("last used ") + (used ? AgentTimes::monthDay(*used) : QStringLiteral("never")));
    return parts.join(separator);
}

QString MCPConnections::App::rawValue(Mode mode)
{
    switch (mode) {
    case Mode::self:
        return QStringLiteral("self");
    case Mode::legacy:
        return QStringLiteral("legacy");
    case Mode::agent:
        break;
    }
    return QStringLiteral("agent");
}

// Searches through rawValue, so each word is spelled in one place. A new mode has to join this
// list too, or its word will not be read.
std::optional<MCPConnections::App::Mode> MCPConnections::App::modeFromRawValue(const QString& raw)
{
    for (Mode mode : {Mode::self, Mode::agent, Mode::legacy}) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

MCPConnections MCPConnections::fromJSON(const JSONValue& reply)
{
    MCPConnections out;
    out.url = ReplyValues::text(reply, QStringLiteral("url"));
    for (const JSONValue& element : ReplyValues::array(reply, QStringLiteral("connections"))) {
        if (std::optional<App> app = App::fromJSON(element))
            out.apps.push_back(std::move(*app));
    }
    return out;
}

// The text is built on the first call and then kept, so the returned reference stays valid after
// the call; the other two texts work the same way.
const QString& MCPConnections::setup()
{
    static const QString text = QStringLiteral(
        "To use your lists in a chat yourself, you don't need an agent: add this URL to Claude or ChatGPT, "
        "choose OAuth, then As me.");
    return text;
}

const QString& MCPConnections::permissions()
{
    static const QString text = QStringLiteral(
        "Removing a permission takes effect immediately. Sign in again to add permissions. Disconnecting keeps the "
        "agent and its assignments.");
    return text;
}

const QString& MCPConnections::migration()
{
    static const QString text = QStringLiteral(
        "Reconnect with OAuth and select this agent to keep its assignments. Test the new connection before "
        "disconnecting this link.");
    return text;
}

const std::array<MCPConnections::Permission, 2>& MCPConnections::allPermissions()
{
    static const std::array<Permission, 2> all{Permission::write, Permission::sharing};
    return all;
}

// Whatever is not sharing yields the write scope, so a further permission needs its own case here
// and in action, besides a place in allPermissions.
QString MCPConnections::rawValue(Permission permission)
{
    return permission == Permission::sharing ? shareScope : writeScope;
}

// Knows the removable scopes only: "tf:read" gives none although scopeWord has a word for it.
std::optional<MCPConnections::Permission> MCPConnections::permissionFromRawValue(const QString& raw)
{
    for (Permission permission : allPermissions()) {
        if (rawValue(permission) == raw)
            return permission;
    }
    return std::nullopt;
}

QString MCPConnections::action(Permission permission)
{
    return permission == Permission::sharing ? QStringLiteral("Remove Sharing") : QStringLiteral("Remove Write");
}

} // namespace tf
