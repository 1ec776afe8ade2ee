/*
 * Turns the report's facts into JSON and back. Writing leaves absent facts out; reading goes
 * through small typed readers that all rest on member and report a bad value through mistyped, so
 * the first one found ends the reading with a JSONError naming its key. An optional key may be
 * missing, but once present it must have the right type. The keys are spelled out separately on
 * both sides and have to be changed together.
 */
#include "core/handoff/DiagnosticReport.h"

#include <QRegularExpression>

namespace tf::DiagnosticReport {

namespace {

// Being noreturn, it lets callers dereference a value right after the check without a return of
// their own.
[[noreturn]] void mistyped(const QString& key)
{
    throw JSONError(QStringLiteral("diagnostic report: \"%1\" missing or of the wrong type").arg(key));
}

// JSON that is not an object is treated as having no members. With required set the result is not
// null, since a missing key throws; callers that pass true rely on this.
const JSONValue* member(const JSONValue& json, const char* key, bool required)
{
    const JSONValue* value = json.isObject() ? json.find(QString::fromLatin1(key)) : nullptr;
    if (!value && required)
        mistyped(QString::fromLatin1(key));
    return value;
}

// The key is required here, so a caller with an optional number must test for its presence first.
std::int64_t integerAt(const JSONValue& json, const char* key)
{
    const std::optional<std::int64_t> n = member(json, key, true)->intValue();
    if (!n)
        mistyped(QString::fromLatin1(key));
    return *n;
}

// None means only that the key is missing. A value of another type throws, even for an optional
// key.
std::optional<QString> textAt(const JSONValue& json, const char* key, bool required = false)
{
    const JSONValue* value = member(json, key, required);
    if (!value)
        return std::nullopt;
    if (!value->stringValue())
        mistyped(QString::fromLatin1(key));
    return value->stringValue();
}

// Keeps milliseconds, unlike the whole seconds of the report's time, so that a date read back
// equals the one written.
QString dateText(const QDateTime& at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> dateAt(const JSONValue& json, const char* key, bool required = false)
{
    const std::optional<QString> text = textAt(json, key, required);
    if (!text)
        return std::nullopt;
    // Qt reads a date text without a zone as local time, which would make its meaning depend on
    // the machine. The pattern therefore demands a time part and a closing Z or offset:
    // "T15:05:00+01:00" is accepted and becomes 14:05 UTC, "T15:05:00" is refused. Being static,
    // it is built only once.
    static const QRegularExpression withZone(QStringLiteral("T.*(Z|[+-]\\d{2}:\\d{2})$"));
    const QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!at.isValid() || !withZone.match(*text).hasMatch())
        mistyped(QString::fromLatin1(key));
    return at.toUTC();
}

std::optional<bool> boolAt(const JSONValue& json, const char* key, bool required = false)
{
    const JSONValue* value = member(json, key, required);
    if (!value)
        return std::nullopt;
    // Tests whether there is a boolean, not whether it is true; a stored false passes and is
    // returned as false.
    if (!value->boolValue())
        mistyped(QString::fromLatin1(key));
    return value->boolValue();
}

// Writes the key only for a present value, so an optional false, such as connected, is still
// written.
template <class T>
void put(JSONValue::Object& out, const char* key, const std::optional<T>& value)
{
    if (value)
        out.emplace(QString::fromLatin1(key), JSONValue(*value));
}

} // namespace

JSONValue Size::toJSON() const
{
    // std::int64_t is plain long on some platforms, a type distinct from long long, so the cast
    // picks the same JSONValue conversion everywhere.
    return JSONValue::object({{QStringLiteral("width"), static_cast<long long>(width)},
                              {QStringLiteral("height"), static_cast<long long>(height)}});
}

Size Size::fromJSON(const JSONValue& json)
{
    return Size{integerAt(json, "width"), integerAt(json, "height")};
}

JSONValue Counts::toJSON() const
{
    return JSONValue::object({
        {QStringLiteral("lists"), static_cast<long long>(lists)},
        {QStringLiteral("folders"), static_cast<long long>(folders)},
        {QStringLiteral("open_todos"), static_cast<long long>(openTodos)},
        {QStringLiteral("completed_todos"), static_cast<long long>(completedTodos)},
        {QStringLiteral("subtasks"), static_cast<long long>(subtasks)},
        {QStringLiteral("comments"), static_cast<long long>(comments)},
        {QStringLiteral("files"), static_cast<long long>(files)},
    });
}

Counts Counts::fromJSON(const JSONValue& json)
{
    // Filled by position: the keys must stay in the order in which Counts declares its fields,
    // because a swap would compile and exchange two numbers.
    return Counts{integerAt(json, "lists"),    integerAt(json, "folders"),  integerAt(json, "open_todos"),
                  integerAt(json, "completed_todos"), integerAt(json, "subtasks"), integerAt(json, "comments"),
                  integerAt(json, "files")};
}

JSONValue Facts::toJSON() const
{
    JSONValue::Object out;
    out.emplace(QStringLiteral("generated_at"), dateText(generatedAt));
    out.emplace(QStringLiteral("app_name"), appName);
    put(out, "version", version);
    put(out, "build", build);
    out.emplace(QStringLiteral("platform"), platform);
    put(out, "os_version", osVersion);
    put(out, "device_model", deviceModel);
    put(out, "locale", locale);
    put(out, "time_zone", timeZone);
    put(out, "server_host", serverHost);
    out.emplace(QStringLiteral("signed_in"), signedIn);
    put(out, "account_kind", accountKind);
    put(out, "account_id", accountID);
    put(out, "sync_status", syncStatus);
    put(out, "connected", connected);
    if (lastSynced)
        out.emplace(QStringLiteral("last_synced"), dateText(*lastSynced));
    if (writesWaiting)
        out.emplace(QStringLiteral("writes_waiting"), static_cast<long long>(*writesWaiting));
    put(out, "last_sync_error", lastSyncError);
    if (counts)
        out.emplace(QStringLiteral("counts"), counts->toJSON());
    put(out, "theme", theme);
    put(out, "appearance", appearance);
    if (window)
        out.emplace(QStringLiteral("window"), window->toJSON());
    if (screen)
        out.emplace(QStringLiteral("screen"), screen->toJSON());
    // Written even when there are no problems, because reading requires the key; an empty list
    // then comes back as an empty list.
    JSONValue::Array listed;
    for (const Problem& problem : problems)
        listed.push_back(problem.toJSON());
    out.emplace(QStringLiteral("problems"), std::move(listed));
    return JSONValue(std::move(out));
}

Facts Facts::fromJSON(const JSONValue& json)
{
    Facts f;
    // Dereferencing is fine for the required readers: they either return a value or throw.
    f.generatedAt = *dateAt(json, "generated_at", true);
    f.appName = *textAt(json, "app_name", true);
    f.version = textAt(json, "version");
    f.build = textAt(json, "build");
    f.platform = *textAt(json, "platform", true);
    f.osVersion = textAt(json, "os_version");
    f.deviceModel = textAt(json, "device_model");
    f.locale = textAt(json, "locale");
    f.timeZone = textAt(json, "time_zone");
    f.serverHost = textAt(json, "server_host");
    f.signedIn = *boolAt(json, "signed_in", true);
    f.accountKind = textAt(json, "account_kind");
    f.accountID = textAt(json, "account_id");
    f.syncStatus = textAt(json, "sync_status");
    f.connected = boolAt(json, "connected");
    f.lastSynced = dateAt(json, "last_synced");
    // integerAt would throw for a missing key, so the optional count is looked up first.
    if (member(json, "writes_waiting", false))
        f.writesWaiting = integerAt(json, "writes_waiting");
    f.lastSyncError = textAt(json, "last_sync_error");
    if (const JSONValue* c = member(json, "counts", false))
        f.counts = Counts::fromJSON(*c);
    f.theme = textAt(json, "theme");
    f.appearance = textAt(json, "appearance");
    // The window itself may be missing, but when it is there both its width and height are
    // required; the same goes for the screen below.
    if (const JSONValue* w = member(json, "window", false))
        f.window = Size::fromJSON(*w);
    if (const JSONValue* s = member(json, "screen", false))
        f.screen = Size::fromJSON(*s);
    // The required lookup rules out a null pointer here, so the check that follows is only about
    // the value being an array.
    const JSONValue::Array* listed = member(json, "problems", true)->arrayValue();
    if (!listed)
        mistyped(QStringLiteral("problems"));
    // Problems keep their order, and a single unreadable one fails the whole reading if its own
    // fromJSON throws.
    for (const JSONValue& problem : *listed)
        f.problems.push_back(Problem::fromJSON(problem));
    return f;
}

} // namespace tf::DiagnosticReport
