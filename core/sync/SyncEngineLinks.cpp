#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"

#include <QRegularExpression>
#include <QUrl>

#include <exception>

namespace tf {

namespace {

// The host as written: the address parser lower-cases it, but the "www."
// test minds case.
QString writtenHost(const QString& address, const QUrl& url)
{
    const QString host = url.host();
    const qsizetype start = address.indexOf(QStringLiteral("://"));
    if (start < 0)
        return host;
    QString authority = address.mid(start + 3);
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0)
        authority.truncate(end);
    authority.remove(0, authority.lastIndexOf(QLatin1Char('@')) + 1);
    const qsizetype port = authority.lastIndexOf(QLatin1Char(':'));
    if (port >= 0 && !authority.endsWith(QLatin1Char(']')))
        authority.truncate(port);
    // Encoded or international names: the parser's form.
    return authority.compare(host, Qt::CaseInsensitive) == 0 ? authority : host;
}

// The host without a leading "www."; none without a host.
std::optional<QString> siteNameOf(const QString& address, const QUrl& url)
{
    QString host = writtenHost(address, url);
    if (host.isEmpty())
        return std::nullopt;
    if (host.startsWith(QStringLiteral("www.")))
        host.remove(0, 4);
    return host;
}

QString whatFailed(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

} // namespace

QCoro::Task<void> SyncEngine::describeFromPage(QString linkID)
{
    const std::shared_ptr<LinkPreviewSource> source = linkPreviews_;
    if (!source)
        co_return;
    const auto notDescribed = [this, &linkID](const std::exception_ptr& failure) {
        log([&] { return QStringLiteral("link %1 not described: %2").arg(linkID, whatFailed(failure)); });
    };
    std::optional<LinkRecord> link;
    try {
        link = store_->read([&](sql::Handle& h) { return Store::find<LinkRecord>(linkID, h); });
    } catch (...) {
        notDescribed(std::current_exception());
        co_return;
    }
    if (!link || !link->isWeb())
        co_return;
    const QUrl url(link->url, QUrl::StrictMode);

    const std::weak_ptr<SyncEngine> alive = weak_from_this();
    std::optional<LinkPreviewSource::Preview> preview;
    try {
        // Held in a local: GCC 12 mishandles temporaries inside a co_await.
        QCoro::Task<LinkPreviewSource::Preview> loading = source->preview(link->url, false, clock_.now());
        preview = co_await std::move(loading);
    } catch (...) {
        if (!alive.expired())
            notDescribed(std::current_exception());
        co_return;
    }
    if (alive.expired() || preview->isEmpty())
        co_return;

    // Other edits may have run meanwhile: the write only fills what is still absent.
    try {
        links_.describeLink(linkID, preview->title, preview->description, preview->image, siteNameOf(link->url, url));
    } catch (...) {
        notDescribed(std::current_exception());
    }
}

} // namespace tf
