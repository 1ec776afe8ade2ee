#include "core/sync/SyncEngine.h"

#include "core/model/values/Text.h"
#include "core/store/Store.h"
#include "core/sync/ChildOrder.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

#include <exception>

namespace tf {

namespace {

std::optional<QString> fillGap(const std::optional<QString>& stored, const std::optional<QString>& given)
{
    return stored ? stored : given;
}

// The link's change of describeLink, applied to the stored row.
void describe(LinkRecord& link, const std::optional<QString>& title, const std::optional<QString>& description,
              const std::optional<QString>& imageURL, const std::optional<QString>& siteName)
{
    if (!link.title && title && !title->isEmpty())
        link.title = title;
    link.description = fillGap(link.description, description);
    link.imageURL = fillGap(link.imageURL, imageURL);
    link.siteName = fillGap(link.siteName, siteName);
}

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

LinkRecord SyncEngine::addLink(const QString& taskID, const QString& url, const NewLink& facts, const QString& id)
{
    const TaskRecord task = existingTask(taskID);
    const QString address = Text::trimmed(url);
    if (!LinkRecord::isAddress(address))
        throw EngineError::invalid(QCoreApplication::translate(
            "SyncEngine", "That isn't an address (it needs https:, message:, mailto:\u2026)"));
    const QString key = position(Placement::bottom(), id, ChildOrder::siblingsOf(store_->links(taskID)));
    const LinkRecord link(id, 0, task.id, task.listID, address, Text::trimmedNonEmpty(facts.title),
                          Text::trimmedNonEmpty(facts.description), Text::trimmedNonEmpty(facts.imageURL),
                          Text::trimmedNonEmpty(facts.siteName), facts.snapshotFileID, key, userID_);
    store_->write([&](sql::Handle& h) { Store::queueCreate(link, limits_, h); });
    return link;
}

void SyncEngine::describeLink(const QString& linkID, const std::optional<QString>& title,
                              const std::optional<QString>& description, const std::optional<QString>& imageURL,
                              const std::optional<QString>& siteName)
{
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate<LinkRecord>(linkID, [&](LinkRecord& link) {
            describe(link, title, description, imageURL, siteName);
        }, limits_, h);
    });
}

void SyncEngine::renameLink(const QString& linkID, const QString& title)
{
    const std::optional<QString> trimmed = Text::trimmedNonEmpty(title);
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate<LinkRecord>(linkID, [&](LinkRecord& link) { link.title = trimmed; }, limits_, h);
    });
}

void SyncEngine::reorderLink(const QString& linkID, const Placement& placement)
{
    const std::optional<LinkRecord> link = store_->read([&](sql::Handle& h) {
        return Store::find<LinkRecord>(linkID, h);
    });
    if (!link)
        throw EngineError::notFound(linkID);
    ChildOrder::reorder<LinkRecord>(*store_, limits_, linkID, placement,
                                    ChildOrder::siblingsOf(store_->links(link->taskID)));
}

void SyncEngine::deleteLink(const QString& linkID)
{
    store_->write([&](sql::Handle& h) { Store::queueDelete<LinkRecord>(linkID, h); });
}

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
        describeLink(linkID, preview->title, preview->description, preview->image, siteNameOf(link->url, url));
    } catch (...) {
        notDescribed(std::current_exception());
    }
}

} // namespace tf
