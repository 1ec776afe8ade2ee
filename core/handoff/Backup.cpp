/*
 * Moves a whole account's backup between the server and a file on disk. Both directions build
 * their request through backupRequest(), wait for the reply, and turn a failed connection or a
 * status other than 200 into an exception. download() streams the body into an ArchiveSink while
 * endWhenIdle() watches for silence beside it, and commits the file only as its last check passes.
 * restore() sends the file from disk and reads the counts in the answer into a Restored. The small
 * parsers treat unusable numbers as 0, so a strange reply cannot turn a finished transfer into a
 * failure.
 */
#include "core/handoff/Backup.h"

#include "core/handoff/BackupReply.h"
#include "core/net/ApiError.h"
#include "core/net/FileAccessError.h"
#include "core/net/NetworkAccess.h"
#include "core/net/ServerSecurity.h"
#include "platform/clock/Clock.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tf::Backup {

namespace {

QNetworkRequest backupRequest(const QUrl& server, const QString& token, bool ownTimeout = false)
{
    // Comes before anything else, so that no request carrying the token is even built for a server
    // that is refused.
    ServerSecurity::requireSecureOrLoopback(server);
    QUrl url = server;
    QString path = server.path(QUrl::FullyEncoded);
    // Slashes at the end are dropped so the join has exactly one: "/tf/" and "/tf" both give
    // "/tf/api/backup", and "/" gives "/api/backup".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The path was taken fully encoded, so it must be set in a mode that understands escapes. The
    // default mode would encode the percent sign again and make "%2520" of "%20".
    url.setPath(path + QStringLiteral("/api/backup"), QUrl::TolerantMode);
    url.setQuery(QString());
    url.setFragment(QString());
    QNetworkRequest request(url);
    // A download keeps its limit on its own clock.
    if (!ownTimeout)
        request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}

QNetworkAccessManager& manager(QNetworkAccessManager* network)
{
    return network ? *network : NetworkAccess::shared();
}

// Ends the reply once no byte has come for timeoutMs of the clock's time.
QCoro::Task<void> endWhenIdle(QPointer<QNetworkReply> reply, Clock* clock, std::shared_ptr<QDateTime> lastByte)
{
    const std::chrono::milliseconds limit(timeoutMs);
    // Sleeps until the deadline known now, then looks again, because bytes may have moved it
    // meanwhile. With the ten-minute limit and a byte at minute 4, the wake-up at minute 10 aborts
    // nothing and the next sleep runs to minute 14.
    while (reply && !reply->isFinished()) {
        const QDateTime deadline = lastByte->addMSecs(limit.count());
        try {
            co_await clock->sleep(std::chrono::milliseconds(std::max<qint64>(0, clock->now().msecsTo(deadline))));
        } catch (const ClockStopped&) {
            co_return;
        }
        // The reply may have finished or been destroyed during the sleep. The QPointer turns null
        // in the second case, so it is tested again before use.
        if (reply && !reply->isFinished() && clock->now() >= lastByte->addMSecs(limit.count())) {
            reply->abort();
        }
    }
}

// A whole number of a JSON number, toward zero; 0 when it is not finite or
// does not fit in 64 bits.
std::int64_t truncated(const JSONValue* value)
{
    const std::optional<double> number = value ? value->numberValue() : std::nullopt;
    if (!number || !std::isfinite(*number))
        return 0;
    const double whole = std::trunc(*number);
    // 2^63 is exact as a double; every double below it fits.
    if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)
        return 0;
    return static_cast<std::int64_t>(whole);
}

} // namespace

std::optional<QString> Saved::warning() const
{
    if (missingFiles == 0)
        return std::nullopt;
    if (missingFiles == 1)
        return QStringLiteral("The backup is saved, but the server no longer has 1 of its files, so that one isn't in it.");
    return QStringLiteral("The backup is saved, but the server no longer has ") + QString::number(missingFiles)
           + QStringLiteral(" of its files, so those aren't in it.");
}

Restored Restored::fromReply(const JSONValue& reply)
{
    Restored out;
    const JSONValue* restored = reply.isObject() ? reply.find(QStringLiteral("restored")) : nullptr;
    // A reply without a usable "restored" object gives all counts as 0 and no note, not an error.
    if (!restored || !restored->isObject())
        return out;
    const auto count = [restored](const char* key) { return truncated(restored->find(QString::fromLatin1(key))); };
    out.lists = count("lists");
    out.tasks = count("tasks");
    out.subtasks = count("subtasks");
    out.notes = count("notes");
    out.comments = count("comments");
    out.files = count("files");
    if (const JSONValue* note = restored->find(QStringLiteral("note")))
        out.note = note->stringValue();
    return out;
}

QString Restored::summary() const
{
    // Subtasks are counted but not named in this sentence. The server's note is added after arg()
    // has run, so a "%1" inside it stays as written.
    QString text = QStringLiteral("Restored %1 lists, %2 to-dos, %3 notes, %4 comments and %5 files.")
                       .arg(QString::number(lists), QString::number(tasks), QString::number(notes),
                            QString::number(comments), QString::number(files));
    if (note)
        text += QLatin1Char(' ') + *note;
    return text;
}

QString fileName(const QDateTime& at, const QTimeZone& zone)
{
    // The zone decides the day: 23:30 UTC on 9 March is already 10 March two hours further east,
    // and the name says so.
    return QStringLiteral("tallyforge-") + at.toTimeZone(zone).date().toString(Qt::ISODate)
           + QLatin1Char('.') + QString::fromLatin1(fileExtension);
}

std::int64_t missingFiles(const QByteArray& header)
{
    qsizetype at = 0;
    if (!header.isEmpty() && (header[0] == '+' || header[0] == '-'))
        at = 1;
    // Covers an empty header and a sign with nothing after it. The digit loop below is still
    // needed, as toLongLong() would accept blanks around the number.
    if (at == header.size())
        return 0;
    for (qsizetype i = at; i < header.size(); ++i) {
        if (header[i] < '0' || header[i] > '9')
            return 0;
    }
    bool ok = false;
    // toLongLong takes a leading "+" and refuses what overflows.
    const qlonglong value = header.toLongLong(&ok, 10);
    return ok ? value : 0;
}

QCoro::Task<Saved> download(QUrl server, QString token, QString destination, Transfer transfer)
{
    Clock* clock = transfer.clock ? transfer.clock : &Clock::system();
    const QNetworkRequest request = backupRequest(server, token, true);
    ReplyPtr reply(manager(transfer.network).get(request));
    // Limits what Qt holds in memory. Once the buffer is full Qt stops reading from the
    // connection, so a large archive only keeps flowing because the handler below empties it.
    reply->setReadBufferSize(ArchiveSink::readBuffer);
    auto sink = std::make_shared<ArchiveSink>(destination, std::move(transfer.makeFile));
    // Starts at the time of the request, so the limit also covers the wait for the first byte. It
    // is shared because the watcher can outlive this coroutine's frame.
    auto lastByte = std::make_shared<QDateTime>(clock->now());
    const QMetaObject::Connection streaming = QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
        [sink, raw = reply.get(), clock, lastByte] {
            *lastByte = clock->now();
            sink->take(*raw);
        });
    const auto disconnect = qScopeGuard([streaming] { QObject::disconnect(streaming); });
    // Not awaited: the watcher runs alongside the transfer and ends by itself once the reply is
    // finished or gone.
    static_cast<void>(endWhenIdle(QPointer<QNetworkReply>(reply.get()), clock, lastByte));
    co_await reply.get();
    // Takes what is still buffered when the reply finishes; without it the end of the archive
    // could be missing.
    sink->take(*reply);

    const int status = statusOf(*reply);
    if (status == 0)
        throw transportFailure(*reply);
    if (status != 200)
        throw ApiError(status, sink->errorBody());
    // A write error met while streaming is kept in the sink and thrown here, since an exception
    // must not leave a slot that Qt's event loop called.
    if (sink->diskFailure())
        throw *sink->diskFailure();
    requireComplete(*reply, sink->received());
    // Has to stay after every check above: a throw from any of them skips it, and the destination
    // then keeps its earlier backup.
    sink->commit();
    Saved saved;
    saved.missingFiles = missingFiles(reply->rawHeader("x-tf-missing-files"));
    const QFileInfo written(destination);
    saved.bytes = written.exists() ? written.size() : 0;
    co_return saved;
}

QCoro::Task<Restored> restore(QUrl server, QString token, QString source, QNetworkAccessManager* network)
{
    QNetworkRequest request = backupRequest(server, token);
    auto file = std::make_unique<QFile>(source);
    // Opened before the request is posted, so an unreadable file throws with nothing sent.
    if (!file->open(QIODevice::ReadOnly))
        throw FileAccessError(source, file->errorString());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/zip"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    ReplyPtr reply(manager(network).post(request, file.get()));
    // The reply reads the file until it finishes, so the file goes with it.
    file.release()->setParent(reply.get());
    co_await reply.get();

    const int status = statusOf(*reply);
    if (status == 0)
        throw transportFailure(*reply);
    const QByteArray bytes = reply->readAll();
    requireComplete(*reply, bytes.size());
    // A body that is not JSON becomes null. With another status the ApiError carries that null;
    // with a 200, fromReply() makes zero counts of it.
    const JSONValue body = JSONValue::tryParse(bytes).value_or(JSONValue());
    if (status != 200)
        throw ApiError(status, body);
    co_return Restored::fromReply(body);
}

} // namespace tf::Backup
