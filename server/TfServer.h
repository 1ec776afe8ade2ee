#pragma once

#include "platform/error/TfError.h"
#include "server/options/ServerOptions.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QTcpSocket;

namespace tf {
class Clock;
}
namespace tf::sql {
class Database;
}

namespace tf::server {

class AccessCache;
class ListTaskCounts;
class AgentSignInWaits;
class ApiService;
class BodyBudget;
class BodyPreparer;
class FairTurns;
class HttpFront;
class Outbox;
class ServerLog;
class SocketHub;
class SocketThreads;
struct ServerContext;
struct HttpRequest;
struct HttpStart;

class ServerStartError : public TfError {
public:
    using TfError::TfError;
};

// The stand-in server: REST under /api/v1 and /api, and the channel socket
// at /socket/websocket, over one SQLite file in the data folder. Runs on
// the thread that makes it; tests make one on 127.0.0.1:0.
class TfServer : public QObject {
    Q_OBJECT
public:
    // The clock and the log outlive the server.
    TfServer(ServerOptions options, Clock& clock, const ServerLog& log, QObject* parent = nullptr);
    ~TfServer() override;

    // Opens the data folder and the database, then listens; returns the
    // port (the real one when options.port is 0). Throws ServerStartError.
    quint16 start();

    quint16 port() const { return port_; }
    // The address clients use: --public-url, else http://<listen>.
    QString baseUrl() const;
    const ServerOptions& options() const;
    SocketHub& hub();
    // The server's database (tests count its commits).
    sql::Database& database() { return *db_; }
    // Writes the devices' last uses held in memory; runs every minute and
    // when the server ends.
    void writeDeviceUses();

private:
    void openStorage();
    void buildRoutes();
    void listen();
    HttpStart startRequest(const HttpRequest& head);
    std::optional<QByteArray> acceptUpgrade(const HttpRequest& request) const;
    void takeSocket(QTcpSocket* socket, const HttpRequest& head);

    ServerOptions options_;
    Clock& clock_;
    const ServerLog& log_;
    std::unique_ptr<sql::Database> db_;
    std::unique_ptr<AccessCache> access_;
    std::unique_ptr<ListTaskCounts> taskCounts_;
    std::unique_ptr<Outbox> outbox_;
    std::unique_ptr<ServerContext> context_;
    std::unique_ptr<ApiService> api_;
    std::unique_ptr<BodyBudget> bodyBudget_;
    std::unique_ptr<BodyPreparer> bodyPreparer_;
    std::unique_ptr<FairTurns> turns_;
    std::unique_ptr<SocketThreads> socketThreads_;
    std::unique_ptr<SocketHub> hub_;
    std::unique_ptr<HttpFront> front_;
    std::unique_ptr<AgentSignInWaits> signInWaits_;
    QByteArray codeKey_;
    quint16 port_ = 0;
};

} // namespace tf::server
