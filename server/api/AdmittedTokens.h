#pragma once

#include "server/request/Caller.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace tf::server {

// The users of tokens that a request checked in full a moment ago, so that
// the next request of the same token takes its turn without a database read
// of its own. A request's head only decides whose turn it takes and whether
// its body is worth reading: the request checks its token again when it
// runs. A token whose check failed, or whose device was signed out, is
// forgotten at once; any other after a minute.
class AdmittedTokens {
public:
    static constexpr qint64 keptMs = 60 * 1000;
    static constexpr qsizetype capacity = 4096;

    std::optional<QString> userOf(const QByteArray& token, const QDateTime& now) const;
    void remember(const QByteArray& token, const Caller& caller, const QDateTime& now);
    void forget(const QByteArray& token);
    void forgetDevice(const QString& deviceId);

private:
    struct Entry {
        QString userId;
        QString deviceId;
        QDateTime checkedAt;
    };
    // By the token's hash: the table never holds a token itself.
    QHash<QString, Entry> entries_;
};

} // namespace tf::server
