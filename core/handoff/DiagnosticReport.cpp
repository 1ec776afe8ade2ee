/*
 * Collects the facts for a diagnostic report. The gather overload with live sync objects packs
 * their state into an Account and calls the other one, which starts from appFacts and adds the
 * account's side. The helpers that read the user id, account kind, waiting writes and row counts
 * turn a store exception into an absent fact, so the rest of the report still comes through.
 */
#include "core/handoff/DiagnosticReport.h"

#include "core/model/records/UserRecord.h"
#include "core/net/DiagnosticLog.h"
#include "core/net/SocketTransport.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/themes/RawText.h"
#include "core/themes/StoreAppearance.h"
#include "platform/bundle/BundleInfo.h"
#include "platform/device/DeviceFacts.h"

#include <QLocale>
#include <QTimeZone>
#include <QUrl>

#include <cmath>
#include <exception>

namespace tf::DiagnosticReport {

namespace {

// The type is checked first because QVariant::toString would also convert numbers. A missing key
// gives an invalid variant and so none, while an empty string counts as present.
std::optional<QString> textEntry(const QVariantMap& bundle, const char* key)
{
    const QVariant value = bundle.value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Qt reports an unknown locale or time zone as empty text; this turns it into an absent fact.
std::optional<QString> unlessEmpty(QString text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> userID(const Store& store)
{
    try {
        return store.meta(QStringLiteral("user_id"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// None means the count could not be read, which is different from 0, nothing waiting.
std::optional<std::int64_t> writesWaiting(const Store& store)
{
    try {
        return store.pendingCount();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// 1439.5 by 900.4 gives 1440x900.
Size Size::rounded(double width, double height)
{
    return Size{static_cast<std::int64_t>(std::round(width)), static_cast<std::int64_t>(std::round(height))};
}

QString Size::text() const
{
    return QString::number(width) + QLatin1Char('x') + QString::number(height);
}

Host Host::current()
{
    Host host;
    host.osVersion = osVersionText(DeviceFacts::distributionVersion());
    if (qEnvironmentVariableIsSet("SIMULATOR_MODEL_IDENTIFIER"))
        host.deviceModel = qEnvironmentVariable("SIMULATOR_MODEL_IDENTIFIER");
    else
        host.deviceModel = DeviceFacts::productName();
    host.locale = unlessEmpty(QLocale::system().name());
    host.timeZone = unlessEmpty(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    return host;
}

Facts appFacts(const Program& program)
{
    Facts facts;
    facts.generatedAt = program.now;
    facts.appName = textEntry(program.bundle, BundleInfo::nameKey).value_or(QStringLiteral("Tallyforge"));
    facts.version = textEntry(program.bundle, BundleInfo::versionKey);
    facts.build = textEntry(program.bundle, BundleInfo::buildKey);
    facts.platform = program.platform;
    facts.osVersion = program.host.osVersion;
    facts.deviceModel = program.host.deviceModel;
    facts.locale = program.host.locale;
    facts.timeZone = program.host.timeZone;
    facts.window = program.window;
    facts.screen = program.screen;
    // The entries are read at the time of this call, so problems logged later are not in these
    // facts.
    facts.problems = (program.log ? *program.log : DiagnosticLog::shared()).entries();
    return facts;
}

Facts gather(const Program& program, const Account& account)
{
    Facts facts = appFacts(program);
    facts.serverHost = host(account.server);
    // Set before the store is looked at: an account without a store is still reported as signed
    // in, only without theme, account and count facts.
    facts.signedIn = true;
    facts.syncStatus = statusName(account.status);
    facts.connected = account.connected;
    facts.lastSynced = account.lastSynced;
    facts.lastSyncError = account.lastError;
    if (!account.store)
        return facts;
    const Store& store = *account.store;
    const Appearance look = themes::appearance(store);
    facts.theme = look.theme.name;
    facts.appearance = rawValue(look.mode);
    facts.accountKind = accountKind(store);
    facts.accountID = userID(store);
    facts.writesWaiting = writesWaiting(store);
    facts.counts = counts(store);
    return facts;
}

Facts gather(const Program& program, std::optional<QString> server, const Store& store,
             const SyncCoordinator& coordinator, const SocketTransport& socket, std::optional<SyncStatus> status)
{
    // Read once, so that the last sync time and the last error come from the same reading.
    const SyncCoordinator::Diagnostics round = coordinator.diagnostics();
    // The Account only points at the store, which is enough because it is used up within this
    // call.
    return gather(program, Account{std::move(server), &store, std::move(status), round.lastSynced, round.lastError,
                                   socket.isConnected()});
}

// The 'Z' in the pattern is literal text, so the conversion to UTC has to come first; otherwise
// local time would be labelled as UTC. 15:05 at +01:00 is written as 14:05:00Z.
QString time(const QDateTime& at)
{
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

// A version of just 24 gives "24.0", since QVersionNumber reports missing parts as 0; 6.1.0 gives
// "6.1" and 6.1.2 gives "6.1.2".
std::optional<QString> osVersionText(const QVersionNumber& version)
{
    if (version.isNull())
        return std::nullopt;
    QString text = QString::number(version.majorVersion()) + QLatin1Char('.') + QString::number(version.minorVersion());
    if (version.microVersion() > 0)
        text += QLatin1Char('.') + QString::number(version.microVersion());
    return text;
}

std::optional<Counts> counts(const Store& store)
{
    try {
        const Store::RowCounts rows = store.rowCounts();
        // The values are matched to Counts by position and share one type, so a changed order
        // there or here would still compile and mix up the numbers. Two private and three shared
        // folders are given as 5.
        return Counts{rows.lists, rows.privateFolders + rows.sharedFolders, rows.openTasks, rows.completedTasks,
                      rows.subtasks, rows.comments, rows.files};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QString> accountKind(const Store& store)
{
    std::optional<UserRecord> me;
    try {
        me = store.me();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!me)
        return std::nullopt;
    // Asked before isAgent, so someone who is both is reported as a guest.
    if (me->isGuest())
        return QStringLiteral("guest");
    if (me->isAgent())
        return QStringLiteral("agent");
    return QStringLiteral("person");
}

std::optional<QString> statusName(const std::optional<SyncStatus>& status)
{
    if (!status)
        return std::nullopt;
    // There is no default case, which lets compilers warn when a new kind is not named here. The
    // return after the switch covers values outside the enumerators.
    switch (status->kind()) {
    case SyncStatus::Kind::idle:
        return QStringLiteral("idle");
    case SyncStatus::Kind::syncing:
        return QStringLiteral("syncing");
    case SyncStatus::Kind::offline:
        return QStringLiteral("offline");
    case SyncStatus::Kind::limited:
        return QStringLiteral("limited");
    case SyncStatus::Kind::failed:
        return QStringLiteral("failed");
    }
    return std::nullopt;
}

// Reduces the server address to its host, so port, path and any user name in it stay out of the
// report. Text without a scheme, such as "a.example", is parsed by QUrl as a path and gives none.
std::optional<QString> host(const std::optional<QString>& server)
{
    if (!server)
        return std::nullopt;
    const QUrl url(*server);
    if (!url.isValid())
        return std::nullopt;
    return unlessEmpty(url.host());
}

} // namespace tf::DiagnosticReport
