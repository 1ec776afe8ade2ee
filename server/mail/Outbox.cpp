/*
 * Writes each mail as a text file of its own and returns its path. Every failure to make the
 * folder, open the file or commit it ends in an OutboxError.
 */
#include "server/mail/Outbox.h"

#include "platform/files/SaveFiles.h"
#include "server/store/OwnerOnly.h"

#include <QDir>
#include <QSaveFile>
#include <QUuid>

namespace tf::server {

Outbox::Outbox(QString folder) : folder_(std::move(folder)) {}

QString Outbox::send(const QString& to, const QString& subject, const QString& body, const QDateTime& now)
{
    if (!QDir().mkpath(folder_))
        throw OutboxError(QStringLiteral("cannot make the outbox folder %1").arg(folder_));
    OwnerOnly::folder(folder_);
    // Named by time, a counter and a random id (never by the address), so
    // that names sort in sending order.
    const QString name = QStringLiteral("%1-%2-%3.txt")
        .arg(now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")))
        .arg(++sent_, 6, 10, QLatin1Char('0'))
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The first mail at 09:00 UTC on 1 May 2024 starts with 20240501T090000000-000001. The counter
    // orders mails of the same millisecond; it starts over with each Outbox, where the random id
    // keeps names apart.
    const QString path = QDir(folder_).filePath(name);
    // QSaveFile writes to a temporary file first, so a reader of the folder does not meet half a
    // mail under this name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw OutboxError(QStringLiteral("cannot write %1").arg(path));
    // One arg call with three values fills the placeholders in a single pass, so a "%3" inside a
    // subject stays text.
    const QString text = QStringLiteral("To: %1\nSubject: %2\n\n%3\n").arg(to, subject, body);
    file.write(text.toUtf8());
    if (!SaveFiles::commit(file))
        throw OutboxError(QStringLiteral("cannot write %1").arg(path));
    OwnerOnly::file(path);
    return path;
}

} // namespace tf::server
