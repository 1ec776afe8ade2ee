#pragma once

#include "platform/error/TfError.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <chrono>

namespace tf::server {

// A command line or a setting the server cannot start with.
class OptionsError : public TfError {
public:
    using TfError::TfError;
};

// Everything `tf-server` is started with.
struct ServerOptions {
    QHostAddress host = QHostAddress::LocalHost;
    quint16 port = 4780;
    // Base of every absolute URL handed out; "http://<listen>" when empty.
    QString publicUrl;
    QString dataDir = QStringLiteral("./tf-server-data");
    QString tlsCert;
    QString tlsKey;
    bool dev = false;
    QString guestDomain = QStringLiteral("guest.invalid");
    bool guests = true;
    bool push = false;
    bool tipJar = false;
    QString supportEmail;
    // Requests per minute per user; 0 turns the limit off.
    int rateLimit = 6000;
    // A socket silent this long is closed.
    std::chrono::milliseconds socketTimeout{60'000};
    // An HTTP connection that moves no request forward this long is closed.
    std::chrono::milliseconds httpTimeout{60'000};
    // Threads that own the WebSocket connections.
    int socketThreads = 4;
    // Bytes of frames a socket may have waiting for a slow reader.
    qint64 socketBacklogBytes = 8LL * 1024 * 1024;
    // Open connections per client address; 0 for no bound.
    int connectionsPerAddress = 4096;
    // Bytes of request bodies read into memory at once, over every request.
    qint64 bodyBudgetBytes = 256LL * 1024 * 1024;
    // How long a large body waits for room in the budget.
    std::chrono::milliseconds bodyWait{30'000};

    // "--help" was given: print usage() and stop.
    bool help = false;

    // The flags and what they do, for "--help".
    static QString usage();

    // Reads the flags (without the program name). Throws OptionsError for an
    // unknown flag, a bad value, or a combination that is refused.
    static ServerOptions parse(const QStringList& arguments);

    // Refuses `--dev` off loopback and a non-loopback listen address
    // without TLS; throws OptionsError.
    void validate() const;

    bool isLoopback() const;
    bool usesTls() const { return !tlsCert.isEmpty(); }
    QString effectivePublicUrl() const;
    QString listenText() const;
};

} // namespace tf::server
