/*
 * Fetches a page or a file over HTTP with limits on time, redirects and size. The two public calls
 * share one routine and differ only in what happens past the size cap: a page is cut, other data
 * is refused. The body is gathered in pieces as it arrives, so an overlong reply can be aborted
 * early.
 */
#include "core/media/WebFetch.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace tf {

namespace {

// Deletion waits for the event loop, because the coroutine may be resumed from within one of the
// reply's own signals.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// Limits what Qt holds unread for one reply, and also how much of a refused body is read before it
// is aborted.
constexpr qint64 readBuffer = 256 * 1024;

QNetworkRequest bareRequest(QUrl url, const WebFetch::Settings& settings)
{
    url.setUserInfo(QString());
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", WebFetch::userAgent);
    request.setTransferTimeout(settings.timeoutMs);
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(settings.maxRedirects);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    return request;
}

} // namespace

WebFetch::WebFetch() : WebFetch(Settings{}) {}

WebFetch::WebFetch(Settings settings, QObject* owner)
    : settings_(settings), ownsManager_(owner == nullptr), manager_(new QNetworkAccessManager(owner))
{
    // No jar of cookies to read from or write to.
    manager_->setCookieJar(nullptr);
}

WebFetch::~WebFetch()
{
    // With an owner, the manager is deleted by that owner; the QPointer then turns null, which
    // `get` checks.
    if (ownsManager_)
        delete manager_.data();
}

WebFetch& WebFetch::shared()
{
    static WebFetch* fetch = new WebFetch(Settings{}, QCoreApplication::instance());
    return *fetch;
}

QCoro::Task<std::optional<WebFetch::Body>> WebFetch::page(QUrl url, qint64 cap)
{
    return get(std::move(url), cap, PastCap::cut);
}

QCoro::Task<std::optional<WebFetch::Body>> WebFetch::data(QUrl url, qint64 cap)
{
    return get(std::move(url), cap, PastCap::refuse);
}

QCoro::Task<std::optional<WebFetch::Body>> WebFetch::get(QUrl url, qint64 cap, PastCap past)
{
    if (!manager_)
        co_return std::nullopt;
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(manager_->get(bareRequest(url, settings_)));
    reply->setReadBufferSize(readBuffer);

    QByteArray bytes;
    bool refused = false;
    bool full = false;
    bool timedOut = false;
    qint64 discarded = 0;
    const auto take = [&] {
        if (full)
            return;
        // A reply without a status reads as 0 and is refused as well.
        if (refused || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            // A short refusal is read and dropped (Qt reports it as an
            // error of its own); a long one is cut off.
            refused = true;
            discarded += reply->readAll().size();
            if (discarded > readBuffer && !reply->isFinished())
                reply->abort();
            return;
        }
        // Reads up to one byte past the cap to tell a full body from an overlong one: with a cap
        // of 10, a body of 10 bytes is complete, and the 11th byte sets `full`.
        bytes += reply->read(std::min(reply->bytesAvailable(), cap + 1 - bytes.size()));
        full = bytes.size() > cap;
        if (full && !reply->isFinished())
            reply->abort();
    };
    // The transfer timeout set on the request starts again whenever bytes arrive, so a slow
    // trickle could outlast it; this timer bounds the whole exchange.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(settings_.timeoutMs);
    const QMetaObject::Connection reading = QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
    // `take` refers to locals of this coroutine, while the reply is only deleted later, so the
    // connection must end before the locals do.
    const auto disconnect = qScopeGuard([reading] { QObject::disconnect(reading); });

    co_await reply.get();
    deadline.stop();
    // Picks up bytes that are still buffered, and checks the status of a reply that had no body
    // and so never signalled readyRead.
    if (!timedOut && reply->error() == QNetworkReply::NoError)
        take();
    if (timedOut || refused)
        co_return std::nullopt;
    // Comes before the error check, because aborting at the cap leaves an error on the reply that
    // must not discard a page cut on purpose.
    if (full) {
        if (past == PastCap::refuse)
            co_return std::nullopt;
        bytes.truncate(cap);
        co_return Body{bytes, reply->url()};
    }
    if (reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    co_return Body{bytes, reply->url()};
}

} // namespace tf
