#pragma once

#include "core/model/values/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSaveFile;

namespace tf {
class Clock;
}

// The whole account's backup archive. The server makes it and reads it
// back; the client only moves its bytes, straight between a file and
// "api/backup" beside the server's "api/v1", with the session token, never
// through the engine or its network turn. Neither call touches the store:
// after a restore the caller runs a sync round with a walk.
namespace tf::Backup {

inline constexpr char fileExtension[] = "tfbackup";
// A transfer that moves no byte for this long ends.
inline constexpr int timeoutMs = 600'000;

// What a download runs on; each one left empty takes the program's own.
struct Transfer {
    // None: NetworkAccess::shared().
    QNetworkAccessManager* network = nullptr;
    // The time the transfer's limit is kept on; none: the system's.
    Clock* clock = nullptr;
    // Makes the file a 200's body is received into, not yet opened; none: a
    // QSaveFile of the destination that is never written in place.
    std::function<std::unique_ptr<QSaveFile>(const QString& destination)> makeFile;
};

struct Saved {
    // Size of the file written; 0 when it cannot be read back.
    std::int64_t bytes = 0;
    // The account's files the server could no longer put into the archive.
    std::int64_t missingFiles = 0;

    // The sentence shown after saving when files are missing.
    std::optional<QString> warning() const;
    bool operator==(const Saved&) const = default;
};

struct Restored {
    std::int64_t lists = 0;
    std::int64_t tasks = 0;
    std::int64_t subtasks = 0;
    std::int64_t notes = 0;
    std::int64_t comments = 0;
    std::int64_t files = 0;
    // A sentence of the server's that the summary appends.
    std::optional<QString> note;

    // The counts under "restored"; a missing or unusable count is 0.
    static Restored fromReply(const JSONValue& reply);
    // "Restored 2 lists, 31 to-dos, 3 notes, 0 comments and 1 files."
    QString summary() const;
    bool operator==(const Restored&) const = default;
};

// "tallyforge-2026-03-09.tfbackup", the day as the device's time zone has it.
QString fileName(const QDateTime& at, const QTimeZone& zone = QTimeZone::systemTimeZone());

// "x-tf-missing-files": an optional sign, then ASCII digits only, within 64
// bits; anything else is 0.
std::int64_t missingFiles(const QByteArray& header);

// The archive into `destination`: received into a temporary file beside it,
// which replaces it only after a complete 200, so a failure keeps an
// earlier backup there. Another status throws ApiError with the body read
// as JSON (null when it is not); a failed connection throws NetworkError; a
// disk failure FileAccessError. The server must be https, or http to this
// machine (InsecureServerError before anything is sent); redirects stay on
// its origin. Abandoned (the window that asked closed), the transfer still
// ends by itself, at the latest once no byte came for timeoutMs, and
// leaves no temporary file.
QCoro::Task<Saved> download(QUrl server, QString token, QString destination, Transfer transfer = {});

// The file's bytes, sent from disk as "application/zip"; the server
// restores them into the account. A status other than 200 throws ApiError
// with the decoded body; the rest as for download.
QCoro::Task<Restored> restore(QUrl server, QString token, QString source, QNetworkAccessManager* network = nullptr);

} // namespace tf::Backup
