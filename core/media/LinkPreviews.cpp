/*
 * Answers a request for a page's preview from memory, then from cache files, and last by loading
 * the page. A load reads the page, then its picture, or an icon when no picture was kept, and
 * writes the JSON file at the end. Calls for an address that is already loading wait on that
 * load's shared result. The load works on its own copies and holds the store only weakly, so it
 * can finish after the store is gone.
 */
#include "core/media/LinkPreviews.h"

#include "core/media/CacheFiles.h"
#include "core/media/WebFetch.h"
#include "core/model/values/StableHash.h"
#include "platform/async/WorkPool.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace tf {

namespace {

// The source address kept beside the preview: two addresses whose keys
// collide never serve each other's preview.
const QString kAddressKey = QStringLiteral("address");

// Both shared() and sharedIfMade() go through this one slot, so the second can look without making
// a store.
std::shared_ptr<LinkPreviews>& sharedSlot()
{
    static std::shared_ptr<LinkPreviews> store;
    return store;
}

// An address without a scheme, such as "example.com/x", has an empty scheme here and is refused.
bool isWeb(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Takes the directory as an argument so that load(), which has no store at hand, names files just
// as path() does.
QString filePath(const QString& directory, const QString& key, const char* suffix)
{
    return QDir(directory).filePath(key + QLatin1String(suffix));
}

// A folder of that name counts as absent.
std::optional<QString> existing(const QString& path)
{
    return QFileInfo(path).isFile() ? std::optional(path) : std::nullopt;
}

} // namespace

LinkPreviews::LinkPreviews(QString directory, Loader loader, Fetcher fetcher)
    : directory_(std::move(directory)), loader_(std::move(loader)), fetcher_(std::move(fetcher))
{
    QDir().mkpath(directory_);
}

std::shared_ptr<LinkPreviews> LinkPreviews::create(std::optional<QString> directory, Loader loader, Fetcher fetcher)
{
    // The overloads of loadPage and fetchData make a lambda necessary here; the bare name would be
    // ambiguous.
    if (!loader)
        loader = [](QUrl url) { return loadPage(std::move(url)); };
    if (!fetcher)
        fetcher = [](QUrl url) { return fetchData(std::move(url)); };
    // The constructor is private, so std::make_shared cannot reach it. A shared_ptr must own the
    // store in any case: preview() calls weak_from_this(), which is empty for an object that no
    // shared_ptr owns.
    return std::shared_ptr<LinkPreviews>(
        new LinkPreviews(directory.value_or(defaultDirectory()), std::move(loader), std::move(fetcher)));
}

std::shared_ptr<LinkPreviews> LinkPreviews::shared()
{
    std::shared_ptr<LinkPreviews>& store = sharedSlot();
    if (!store)
        store = create();
    return store;
}

std::shared_ptr<LinkPreviews> LinkPreviews::sharedIfMade()
{
    return sharedSlot();
}

QString LinkPreviews::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Tallyforge/link-previews");
}

QString LinkPreviews::path(const QString& key, const char* suffix) const
{
    return filePath(directory_, key, suffix);
}

QString LinkPreviews::key(const QString& address)
{
    return QString::number(StableHash::fnv1a(address), 16);
}

std::optional<QUrl> LinkPreviews::favicon(const QUrl& address)
{
    if (!isWeb(address) || address.host().isEmpty())
        return std::nullopt;
    QUrl icon;
    icon.setScheme(address.scheme().toLower());
    icon.setHost(address.host());
    icon.setPort(address.port());
    icon.setPath(QStringLiteral("/favicon.ico"));
    return icon;
}

// Looks at the disk on each call, so it also shows files written since the entry came into memory.
LinkPreviews::Files LinkPreviews::files(const QString& address) const
{
    const QString k = key(address);
    return Files{existing(path(k, ".img")), existing(path(k, ".ico"))};
}

// Leaves inFlight_ alone, so a running load can still be joined and puts its entry back into
// memory when it ends.
void LinkPreviews::forget(const QString& address)
{
    memory_.erase(address);
    const QString k = key(address);
    for (const char* suffix : {".json", ".img", ".ico"})
        QFile::remove(path(k, suffix));
}

std::optional<LinkPreviews::Entry> LinkPreviews::cached(const QString& address, const QDateTime& now)
{
    // A memory hit ignores `now`: age counts only when an entry is read from disk.
    if (const auto it = memory_.find(address); it != memory_.end())
        return it->second;
    const QString json = path(key(address), ".json");
    QFile file(json);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<JSONValue> stored = JSONValue::tryParse(file.readAll());
    if (!stored)
        return std::nullopt;
    const JSONValue* source = stored->find(kAddressKey);
    // The file name is only a hash, so the stored address decides whose preview this is. On a
    // mismatch the file stays, and the next load of this address overwrites it.
    if (!source || source->stringValue() != address)
        return std::nullopt;
    const std::optional<LinkPreview> preview = LinkPreview::fromJSON(*stored);
    if (!preview)
        return std::nullopt;
    const Files found = files(address);
    // With neither file the page may have failed or may just have no picture; both are tried
    // again. A file written at 12:00:00 still answers at 13:00:00 but not at 13:00:01. A file time
    // later than `now` gives a negative age and is accepted.
    if (!found.picture && !found.icon) {
        const QDateTime written = QFileInfo(json).lastModified();
        if (written.isValid() && written.secsTo(now) > retryEmptySeconds)
            return std::nullopt;
    }
    Entry entry{*preview, found.picture};
    memory_[address] = entry;
    return entry;
}

QCoro::Task<LinkPreviews::Entry> LinkPreviews::preview(QString address, bool fresh, QDateTime now)
{
    // Forgetting first makes cached() below miss, so a fresh call goes on to join or start a load.
    if (fresh)
        forget(address);
    if (std::optional<Entry> entry = cached(address, now))
        co_return *entry;
    std::shared_ptr<JoinedLoad<Entry>> joined;
    // Nothing is awaited between this lookup and the insertion below, so two calls on the store's
    // thread cannot both start a load for one address.
    if (const auto it = inFlight_.find(address); it != inFlight_.end()) {
        joined = it->second;
    } else {
        joined = std::make_shared<JoinedLoad<Entry>>();
        // Registered before run() is called, because a task runs at once up to its first
        // suspension. If it ended there, a later registration would leave a finished load in the
        // map.
        inFlight_[address] = joined;
        run(weak_from_this(), Load{address, key(address), directory_, loader_, fetcher_}, joined);
    }
    QCoro::Task<Entry> waiting = joined->wait();
    // No member is used from here on, as the store may be gone when the wait ends.
    co_return co_await std::move(waiting);
}

QCoro::Task<void> LinkPreviews::run(std::weak_ptr<LinkPreviews> weak, Load load,
                                    std::shared_ptr<JoinedLoad<Entry>> joined)
{
    // Copied first, since `load` is moved away below.
    const QString address = load.address;
    Entry entry;
    try {
        QCoro::Task<Entry> loading = LinkPreviews::load(std::move(load));
        entry = co_await std::move(loading);
    } catch (...) {
        // A loader that throws counts as a page that did not load.
    }
    // The map and memory are updated before finish() wakes the waiters, so a waiter that asks
    // again finds no running load and is answered from memory. finish() stands outside the block
    // because waiters need their entry even when the store is gone.
    if (const std::shared_ptr<LinkPreviews> store = weak.lock()) {
        if (const auto it = store->inFlight_.find(address); it != store->inFlight_.end() && it->second == joined)
            store->inFlight_.erase(it);
        store->memory_[address] = entry;
    }
    joined->finish(entry);
}

QCoro::Task<LinkPreviews::Entry> LinkPreviews::load(Load load)
{
    // Tasks and futures are held in locals: GCC 12 mishandles temporaries
    // inside a co_await.
    Entry entry;
    const QUrl url(load.address);
    if (isWeb(url)) {
        QCoro::Task<std::optional<Page>> loading = load.loader(url);
        const std::optional<Page> page = co_await std::move(loading);
        if (page) {
            // Parsing runs on the pool to keep the store's thread free. References resolve against
            // the address the page was finally served from, which differs from the requested one
            // after a redirect.
            QFuture<LinkPreview> parsed = QtConcurrent::run(&workPool(),
                [html = page->html, at = page->url] { return LinkPreview::parse(html, at); });
            entry.preview = co_await parsed;
        }
    }
    if (entry.preview.image) {
        QCoro::Task<std::optional<QByteArray>> fetching = load.fetcher(*entry.preview.image);
        const std::optional<QByteArray> bytes = co_await std::move(fetching);
        if (bytes && bytes->size() < pictureBytes) {
            const QString picture = filePath(load.directory, load.key, ".img");
            QCoro::Task<bool> writing = CacheFiles::write(picture, *bytes);
            // The entry names the picture only once it is written, so a failed write counts as no
            // picture and the icon is tried.
            if (co_await std::move(writing))
                entry.pictureFile = picture;
        }
    }
    if (!entry.pictureFile && url.isValid()) {
        const std::optional<QUrl> icon = entry.preview.icon ? entry.preview.icon : favicon(url);
        if (icon) {
            QCoro::Task<std::optional<QByteArray>> fetching = load.fetcher(*icon);
            const std::optional<QByteArray> bytes = co_await std::move(fetching);
            // The default fetcher accepts data up to the larger picture bound, so the icon's own
            // bound has to be applied here.
            if (bytes && bytes->size() < iconBytes) {
                QCoro::Task<bool> writing = CacheFiles::write(filePath(load.directory, load.key, ".ico"), *bytes);
                co_await std::move(writing);
            }
        }
    }
    // Written last: cached() starts from this file, so by then the picture or icon is in place.
    // Pages that failed are written too, which keeps them from being loaded again at each call.
    JSONValue::Object stored = entry.preview.json();
    stored[kAddressKey] = JSONValue(load.address);
    QCoro::Task<bool> writing =
        CacheFiles::write(filePath(load.directory, load.key, ".json"), JSONValue(stored).serialize());
    co_await std::move(writing);
    co_return entry;
}

QCoro::Task<std::optional<LinkPreviews::Page>> LinkPreviews::loadPage(WebFetch& fetch, QUrl url)
{
    // `fetch` is held by reference across this wait, so it must outlive the task. loaderOf() sees
    // to that with a shared_ptr inside the loader, which the running load keeps a copy of.
    QCoro::Task<std::optional<WebFetch::Body>> fetched = fetch.page(url, pageBytes);
    const std::optional<WebFetch::Body> body = co_await std::move(fetched);
    if (!body)
        co_return std::nullopt;
    // The bytes are read as UTF-8 whatever charset the page declares; invalid ones become
    // replacement characters.
    co_return Page{QString::fromUtf8(body->bytes), body->url};
}

QCoro::Task<std::optional<QByteArray>> LinkPreviews::fetchData(WebFetch& fetch, QUrl url)
{
    // Aborted past the picture bound, the largest that is ever kept.
    QCoro::Task<std::optional<WebFetch::Body>> fetched = fetch.data(url, pictureBytes);
    const std::optional<WebFetch::Body> body = co_await std::move(fetched);
    if (!body)
        co_return std::nullopt;
    co_return body->bytes;
}

QCoro::Task<std::optional<LinkPreviews::Page>> LinkPreviews::loadPage(QUrl url)
{
    return loadPage(WebFetch::shared(), std::move(url));
}

QCoro::Task<std::optional<QByteArray>> LinkPreviews::fetchData(QUrl url)
{
    return fetchData(WebFetch::shared(), std::move(url));
}

LinkPreviews::Loader LinkPreviews::loaderOf(std::shared_ptr<WebFetch> fetch)
{
    return [fetch](QUrl url) { return loadPage(*fetch, std::move(url)); };
}

LinkPreviews::Fetcher LinkPreviews::fetcherOf(std::shared_ptr<WebFetch> fetch)
{
    return [fetch](QUrl url) { return fetchData(*fetch, std::move(url)); };
}

} // namespace tf
