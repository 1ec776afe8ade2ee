#pragma once

#include "core/net/DiagnosticReportProblem.h"
#include "core/net/SyncStatus.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <QVersionNumber>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {
class DiagnosticLog;
class SocketTransport;
class Store;
class SyncCoordinator;
} // namespace tf

// Facts about the program, the device, the account, syncing, the size of
// the local database and the look, and the plain-text report made of them.
// No user content: no titles, notes or people's names, only counts, ids,
// statuses and the recent problems of the diagnostic log.
namespace tf::DiagnosticReport {

// A window or screen size, shown as "1440x900".
struct Size {
    std::int64_t width = 0;
    std::int64_t height = 0;

    // Each rounded to the nearest whole pixel, halves away from zero.
    static Size rounded(double width, double height);
    QString text() const;
    // {"width", "height"}, both required; throws JSONError otherwise.
    JSONValue toJSON() const;
    static Size fromJSON(const JSONValue& json);
    bool operator==(const Size&) const = default;
};

struct Counts {
    std::int64_t lists = 0;
    // Private and shared folders together.
    std::int64_t folders = 0;
    std::int64_t openTodos = 0;
    std::int64_t completedTodos = 0;
    std::int64_t subtasks = 0;
    std::int64_t comments = 0;
    std::int64_t files = 0;
    // Every count required, under "lists", "folders", "open_todos",
    // "completed_todos", "subtasks", "comments" and "files".
    JSONValue toJSON() const;
    static Counts fromJSON(const JSONValue& json);
    bool operator==(const Counts&) const = default;
};

struct Facts {
    QDateTime generatedAt;
    QString appName;
    std::optional<QString> version;
    std::optional<QString> build;
    QString platform;
    std::optional<QString> osVersion;
    std::optional<QString> deviceModel;
    std::optional<QString> locale;
    std::optional<QString> timeZone;
    std::optional<QString> serverHost;
    bool signedIn = false;
    std::optional<QString> accountKind;
    std::optional<QString> accountID;
    std::optional<QString> syncStatus;
    std::optional<bool> connected;
    std::optional<QDateTime> lastSynced;
    std::optional<std::int64_t> writesWaiting;
    std::optional<QString> lastSyncError;
    std::optional<Counts> counts;
    std::optional<QString> theme;
    std::optional<QString> appearance;
    std::optional<Size> window;
    std::optional<Size> screen;
    std::vector<Problem> problems;
    // Snake-case keys; optional facts written only when present. Reading
    // requires "generated_at", "app_name", "platform", "signed_in" and
    // "problems" and throws JSONError for a missing or mistyped member.
    JSONValue toJSON() const;
    static Facts fromJSON(const JSONValue& json);
    bool operator==(const Facts&) const = default;
};

// What the machine tells about itself; tests pass fixed values.
struct Host {
    std::optional<QString> osVersion;
    std::optional<QString> deviceModel;
    std::optional<QString> locale;
    std::optional<QString> timeZone;

    // The running system's: the distribution's version, the machine's
    // product name (or the model named by SIMULATOR_MODEL_IDENTIFIER, even
    // an empty one), the system locale's and time zone's ids.
    static Host current();
};

// What every report tells, signed in or not.
struct Program {
    QString platform;
    std::optional<Size> window;
    std::optional<Size> screen;
    QDateTime now;
    const DiagnosticLog* log = nullptr; // the shared log when none
    QVariantMap bundle;                 // BundleInfo::table() in the program
    Host host;
};

// The account's side, read by gather.
struct Account {
    std::optional<QString> server;
    const Store* store = nullptr;
    std::optional<SyncStatus> status;
    std::optional<QDateTime> lastSynced;
    std::optional<QString> lastError;
    bool connected = false;
};

// Program and device facts only, for when nobody is signed in.
Facts appFacts(const Program& program);
// Everything, for a signed-in account. A source that fails leaves only its
// own fact absent.
Facts gather(const Program& program, const Account& account);
// The same, reading the coordinator's last round and whether the socket
// is connected with its channel joined.
Facts gather(const Program& program, std::optional<QString> server, const Store& store,
             const SyncCoordinator& coordinator, const SocketTransport& socket, std::optional<SyncStatus> status);

// The report, one line break after its last line.
QString text(const Facts& facts);

// ISO 8601 in UTC with whole seconds: "2026-03-09T14:05:00Z".
QString time(const QDateTime& at);
// major.minor, then .patch only when it is above 0; none for a null version.
std::optional<QString> osVersionText(const QVersionNumber& version);
// None when a count cannot be read: never partial counts.
std::optional<Counts> counts(const Store& store);
// "guest" (by the address, first), "agent" or "person"; none without a
// signed-in person or when the store cannot say.
std::optional<QString> accountKind(const Store& store);
std::optional<QString> statusName(const std::optional<SyncStatus>& status);
std::optional<QString> host(const std::optional<QString>& server);

} // namespace tf::DiagnosticReport
