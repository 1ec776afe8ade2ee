#pragma once

// Test helper: the account backup over real loopback HTTP, as the client's
// backup commands send it (GET and POST /api/backup with the session token).

#include "testing/server/RawHttp.h"

#include <QDir>

namespace tf::server::testing {

struct Downloaded {
    int status = 0;
    QByteArray head;
    QByteArray archive;

    // The reply header "x-tf-missing-files"; -1 when absent.
    qint64 missingFiles() const
    {
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("x-tf-missing-files:"))
                return line.mid(19).trimmed().toLongLong();
        }
        return -1;
    }
};

inline QByteArray backupRequestHead(const char* method, const QByteArray& token, qint64 bodyBytes = -1)
{
    QByteArray head = QByteArray(method) + " /api/backup HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token + "\r\n";
    if (bodyBytes >= 0)
        head += "Content-Type: application/zip\r\nContent-Length: " + QByteArray::number(bodyBytes) + "\r\n";
    return head + "\r\n";
}

inline Downloaded downloadBackup(Harness& h, const QByteArray& token)
{
    RawHttp http(h.server().port());
    http.send(backupRequestHead("GET", token));
    Downloaded out;
    if (auto r = http.next()) {
        out.status = r->status;
        out.head = r->head;
        out.archive = r->body;
    }
    return out;
}

inline HttpResult restoreBackup(Harness& h, const QByteArray& token, const QByteArray& archive)
{
    return h.request(QStringLiteral("POST"), QStringLiteral("/api/backup"), archive, token);
}

// What the server keeps in a folder of its data.
inline QStringList filesIn(const Harness& h, const QString& folder)
{
    return QDir(QDir(h.dataDir()).filePath(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace tf::server::testing
