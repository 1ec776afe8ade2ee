#include "server/TfServer.h"

#include "platform/clock/Clock.h"
#include "platform/sql/BackgroundCheckpoint.h"
#include "platform/sql/Database.h"
#include "server/ServerSchema.h"
#include "server/api/ApiService.h"
#include "server/api/RestBody.h"
#include "server/api/ServerContext.h"
#include "server/auth/ServerKey.h"
#include "server/handlers/AccountRoutes.h"
#include "server/handlers/AgentConnectPages.h"
#include "server/handlers/AgentRoutes.h"
#include "server/handlers/AgentSignInRoutes.h"
#include "server/handlers/AgentSignInWaits.h"
#include "server/handlers/AgentWorkRoutes.h"
#include "server/handlers/AvatarRoutes.h"
#include "server/handlers/CalendarFeed.h"
#include "server/handlers/ConnectionRoutes.h"
#include "server/handlers/DeviceRoutes.h"
#include "server/handlers/EmailLinks.h"
#include "server/backup/BackupFolder.h"
#include "server/backup/BackupRoutes.h"
#include "server/handlers/FileRoutes.h"
#include "server/handlers/InviteLinks.h"
#include "server/handlers/SignInRoutes.h"
#include "server/handlers/SyncRoutes.h"
#include "server/handlers/UserRoutes.h"
#include "server/handlers/WebSignIn.h"
#include "server/http/BodyBudget.h"
#include "server/http/BodyPreparer.h"
#include "server/http/FairTurns.h"
#include "server/http/HttpFront.h"
#include "server/log/ServerLog.h"
#include "server/mail/Outbox.h"
#include "server/model/AccessCache.h"
#include "server/model/ListTaskCounts.h"
#include "server/records/FileBlobs.h"
#include "server/records/UnfinishedWork.h"
#include "server/request/ApiFailure.h"
#include "server/socket/ChannelSocket.h"
#include "server/socket/DocumentChannel.h"
#include "server/socket/ListChannel.h"
#include "server/socket/SocketHub.h"
#include "server/socket/UserChannel.h"
#include "server/store/OwnerOnly.h"
#include "server/store/RecordKind.h"
#include "server/websocket/SocketThreads.h"
#include "server/websocket/WebSocketHandshake.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>

#include <vector>

namespace tf::server {

namespace {

const QString socketPath = QStringLiteral("/socket/websocket");
// Large bodies parsed at once, each beside the body budget: the memory
// the budget leaves unbounded is that of this many parsed bodies.
constexpr int bodyPreparers = 2;
// The log starts over once it holds startOverPages pages of 4 KiB, or
// after a round that copied it whole, at most every startOverEvery. Under
// steady writes a passive pass seldom copies it whole: at the defaults the
// log held tens of megabytes between two starts over, and its file grew to
// hold them in syncs that writes waited for. A round that cannot make it
// start over (a reader holds the log) leaves it to grow: its file keeps
// room for ten times as much.
constexpr int startOverPages = 2 * sql::BackgroundCheckpoint::pages;
constexpr std::chrono::milliseconds startOverEvery{100};
constexpr int logBoundBytes = 2 * sql::BackgroundCheckpoint::restartPages * 4096;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ServerStartError(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

// Parameters by value: the task outlives the caller's frame.
QCoro::Task<void> writeDeviceUsesEveryMinute(QPointer<TfServer> server, Clock* clock)
{
    try {
        for (;;) {
            co_await clock->sleep(std::chrono::milliseconds(DeviceUse::writeEveryMs));
            if (!server)
                co_return;
            server->writeDeviceUses();
        }
    } catch (const ClockStopped&) {
    }
}

} // namespace

TfServer::TfServer(ServerOptions options, Clock& clock, const ServerLog& log, QObject* parent)
    : QObject(parent), options_(std::move(options)), clock_(clock), log_(log)
{
}

TfServer::~TfServer()
{
    if (db_ && context_)
        writeDeviceUses();
    front_.reset();
    hub_.reset();
    socketThreads_.reset();
}

const ServerOptions& TfServer::options() const
{
    return context_ ? context_->options : options_;
}

SocketHub& TfServer::hub()
{
    return *hub_;
}

QString TfServer::baseUrl() const
{
    return options().effectivePublicUrl();
}

quint16 TfServer::start()
{
    try {
        options_.validate();
    } catch (const OptionsError& e) {
        throw ServerStartError(e.message());
    }
    openStorage();
    buildRoutes();
    listen();
    writeDeviceUsesEveryMinute(QPointer<TfServer>(this), &clock_);
    return port_;
}

void TfServer::writeDeviceUses()
{
    if (!context_->deviceUse.hasUnwritten())
        return;
    try {
        db_->write([&](sql::Handle& h) { context_->deviceUse.write(h); });
    } catch (const TfError& e) {
        log_.warning(QStringLiteral("cannot write the devices' last uses: %1").arg(e.message()));
    }
}

void TfServer::openStorage()
{
    if (!QDir().mkpath(options_.dataDir))
        throw ServerStartError(QStringLiteral("cannot make the data folder %1").arg(options_.dataDir));
    const QDir data(options_.dataDir);
    const QString database = data.filePath(QStringLiteral("server.sqlite"));
    try {
        // Made owner-only before SQLite opens it; its journals take its mode.
        if (!QFile::exists(database))
            QFile(database).open(QIODevice::WriteOnly);
        OwnerOnly::tree(options_.dataDir);
        codeKey_ = ServerKey::loadOrCreate(options_.dataDir);
        // No one here asks which rows a commit changed, and a write of a
        // shared list changes hundreds.
        // Long work fills the log to its bound between two starts over: its
        // file keeps that size, so that each sync of it writes the log alone.
        sql::BackgroundCheckpoint::keepLogBytes(logBoundBytes);
        sql::BackgroundCheckpoint::startOverEvery(startOverEvery);
        sql::BackgroundCheckpoint::startOverPast(startOverPages);
        sql::Database::Options dbOptions;
        dbOptions.changedRows = false;
        // A commit never copies the log back for everyone else's writes,
        // nor waits for the log's file to grow (LogAhead).
        dbOptions.checkpointApart = true;
        db_ = std::make_unique<sql::Database>(database, dbOptions);
        ServerSchema::migrate(*db_);
        // Long work a kill cut short is ended before anyone reads.
        db_->write([&](sql::Handle& h) { UnfinishedWork::settleAll(h, clock_.now()); });
        access_ = std::make_unique<AccessCache>(*db_);
        taskCounts_ = std::make_unique<ListTaskCounts>(*db_);
    } catch (const TfError& e) {
        throw ServerStartError(QStringLiteral("cannot open the data folder: %1").arg(e.message()));
    }
    outbox_ = std::make_unique<Outbox>(data.filePath(QStringLiteral("outbox")));
    FileBlobs::removeUnfinished(options_.dataDir);
    BackupFolder::removeLeftovers(options_.dataDir);
}

void TfServer::buildRoutes()
{
    context_ = std::make_unique<ServerContext>(ServerContext{options_, clock_, *db_, log_, *outbox_, {}, {}, codeKey_, {}, access_.get(), taskCounts_.get()});
    api_ = std::make_unique<ApiService>(*context_);
    turns_ = std::make_unique<FairTurns>();
    api_->setTurns(turns_.get());
    socketThreads_ = std::make_unique<SocketThreads>(options_.socketThreads,
        WebSocketLink::Limits{ChannelSocket::maxMessageBytes, options_.socketBacklogBytes});
    hub_ = std::make_unique<SocketHub>(*socketThreads_, *turns_, clock_, options_.socketTimeout,
        [this](const QByteArray& token) { return api_->authenticate(token); }, log_);
    context_->closeDevice = [hub = hub_.get(), api = api_.get()](const QString& deviceId) {
        api->forgetDevice(deviceId);
        hub->closeDevice(deviceId);
    };
    context_->listensFor = [hub = hub_.get()](const QString& userId) {
        return hub->listens(QStringLiteral("user:") + userId);
    };
    auto pages = std::make_unique<DocumentChannel>(QStringLiteral("page:"), *RecordKinds::byType(QStringLiteral("page")), *hub_, *db_);
    auto notes = std::make_unique<DocumentChannel>(QStringLiteral("note:"), *RecordKinds::byType(QStringLiteral("note")), *hub_, *db_);
    api_->setDeliver([hub = hub_.get(), documents = std::vector<DocumentChannel*>{pages.get(), notes.get()}](
                         const ApiService::Messages& messages) {
        // Each user's message differs at least in its root, so each is
        // written out once for all the sockets of its user, and not at all
        // for a user without one (whose message was never made).
        for (const auto& [userId, payload] : messages) {
            if (!payload.isNull())
                hub->pushToTopic(QStringLiteral("user:") + userId, QStringLiteral("change"), payload);
        }
        for (DocumentChannel* channel : documents)
            channel->closeLost();
    });
    hub_->addChannel(std::make_unique<UserChannel>(*api_, *context_));
    hub_->addChannel(std::make_unique<ListChannel>(*hub_, *db_));
    hub_->addChannel(std::move(pages));
    hub_->addChannel(std::move(notes));

    SignInRoutes::add(api_->root(), options_.dev);
    WebSignIn::add(api_->root());
    signInWaits_ = std::make_unique<AgentSignInWaits>(clock_);
    AgentSignInRoutes::add(api_->root(), *signInWaits_);
    UserRoutes::add(api_->v1());
    AccountRoutes::add(api_->v1());
    DeviceRoutes::add(api_->v1());
    AvatarRoutes::add(api_->v1());
    SyncRoutes::add(api_->v1(), *hub_);
    AgentRoutes::add(api_->v1());
    AgentWorkRoutes::add(api_->v1());
    ConnectionRoutes::add(api_->v1());
}

void TfServer::listen()
{
    HttpConnection::Handlers handlers;
    handlers.start = [this](const HttpRequest& head) { return startRequest(head); };
    handlers.acceptUpgrade = [this](const HttpRequest& head) { return acceptUpgrade(head); };
    handlers.handOff = [this](QTcpSocket* socket, const HttpRequest& head) { takeSocket(socket, head); };
    bodyBudget_ = std::make_unique<BodyBudget>(options_.bodyBudgetBytes);
    handlers.budget = bodyBudget_.get();
    handlers.bodyWait = options_.bodyWait;
    handlers.turns = turns_.get();
    bodyPreparer_ = std::make_unique<BodyPreparer>(bodyPreparers);
    handlers.preparer = bodyPreparer_.get();
    handlers.unrouted = [this](JSONValue body) { return api_->unrouted(std::move(body)); };
    front_ = std::make_unique<HttpFront>(std::move(handlers), clock_, options_.httpTimeout, options_.connectionsPerAddress);
    if (options_.usesTls()) {
        const QSslCertificate certificate(readFile(options_.tlsCert), QSsl::Pem);
        const QSslKey key(readFile(options_.tlsKey), QSsl::Rsa, QSsl::Pem);
        if (certificate.isNull() || key.isNull())
            throw ServerStartError(QStringLiteral("cannot read the TLS certificate or key"));
        front_->useTls(certificate, key);
    }
    port_ = front_->listen(options_.host, options_.port);
    if (port_ == 0)
        throw ServerStartError(QStringLiteral("cannot listen on %1").arg(options_.listenText()));
    options_.port = port_;
    context_->options.port = port_;
    if (!options_.isLoopback())
        log_.warning(QStringLiteral("listening on %1, which is not a loopback address").arg(options_.listenText()));
}

HttpStart TfServer::startRequest(const HttpRequest& head)
{
    try {
        if (auto picture = AvatarRoutes::begin(*context_, head))
            return std::move(*picture);
        if (auto transfer = FileRoutes::begin(*context_, head))
            return std::move(*transfer);
        if (auto backup = BackupRoutes::begin(*context_, *api_, head))
            return std::move(*backup);
        if (auto joinPage = InviteLinks::page(*context_, head))
            return std::move(*joinPage);
        if (auto feed = CalendarFeed::page(*context_, head))
            return std::move(*feed);
        if (auto addressPage = EmailLinks::page(*context_, *api_, head))
            return std::move(*addressPage);
        if (auto signInPage = WebSignIn::page(*context_, head))
            return std::move(*signInPage);
        if (auto connectPage = AgentConnectPages::page(*context_, *api_, *signInWaits_, head))
            return std::move(*connectPage);
        ApiService::Admission admitted = api_->admit(head);
        if (admitted.refusal)
            return HttpStart{std::move(admitted.refusal), nullptr};
        return HttpStart{std::nullopt, std::make_unique<RestBody>(*api_, head, std::move(admitted.turnKey))};
    } catch (const std::exception& e) {
        log_.warning(QStringLiteral("request failed: %1").arg(QString::fromUtf8(e.what())));
        return HttpStart{api_->refuse(head,
                             ApiFailure::error(500, QStringLiteral("server_error"), QStringLiteral("The server had a problem"))),
            nullptr};
    }
}

std::optional<QByteArray> TfServer::acceptUpgrade(const HttpRequest& request) const
{
    std::optional<QByteArray> switching;
    if (request.path == socketPath && request.query.queryItemValue(QStringLiteral("vsn")) == QLatin1String("2.0.0"))
        switching = WebSocketHandshake::response(request);
    log_.request(QStringLiteral("UPGRADE"), request.target(), switching ? 101 : 404,
        {request.bearerToken(), request.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8()});
    return switching;
}

void TfServer::takeSocket(QTcpSocket* socket, const HttpRequest& head)
{
    const QByteArray token = head.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8();
    const SocketThreads::Link link = socketThreads_->adopt(socket);
    // A plain connection left its socket behind: the link carries the count on.
    if (link.thread >= 0)
        front_->track(head.remote, link.link);
    hub_->accept(link, token);
}

} // namespace tf::server
