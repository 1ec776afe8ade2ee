#pragma once

#include "core/media/JoinedLoad.h"
#include "core/media/LinkPreview.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tf {

class WebFetch;

// The previews of web pages, loaded once per address at a time and kept in
// memory and in cache files, so that a link shows at once after its first
// visit and across launches. Every failure is silent: a caller always gets
// a preview, possibly empty. Single-threaded: use it on the thread that made
// it; loads of different addresses run side by side.
class LinkPreviews : public std::enable_shared_from_this<LinkPreviews> {
public:
    // The page's text and the address it was finally served from.
    struct Page {
        QString html;
        QUrl url;
    };
    using Loader = std::function<QCoro::Task<std::optional<Page>>(QUrl)>;
    using Fetcher = std::function<QCoro::Task<std::optional<QByteArray>>(QUrl)>;
    // A preview with the local file of its picture, when one was stored.
    struct Entry {
        LinkPreview preview;
        std::optional<QString> pictureFile;
        bool operator==(const Entry&) const = default;
    };
    struct Files {
        std::optional<QString> picture;
        std::optional<QString> icon;
    };

    // An entry with neither picture nor icon is loaded again once its cache
    // file is older than this.
    static constexpr qint64 retryEmptySeconds = 3600;
    static constexpr qint64 pageBytes = 524'288;
    // Stored only below these sizes.
    static constexpr qint64 pictureBytes = 10'000'000;
    static constexpr qint64 iconBytes = 1'000'000;

    // Defaults: the "link-previews" folder of the cache, loadPage, fetchData.
    // The folder is made when missing; a failure shows later as nothing kept.
    static std::shared_ptr<LinkPreviews> create(std::optional<QString> directory = std::nullopt, Loader loader = {},
                                                Fetcher fetcher = {});
    // The process's store, made on first use with the defaults.
    static std::shared_ptr<LinkPreviews> shared();
    // The shared store when it has been made, else null; never makes it.
    static std::shared_ptr<LinkPreviews> sharedIfMade();

    const QString& directory() const { return directory_; }

    // The stored picture and icon files of the address, those that exist.
    Files files(const QString& address) const;
    // Drops the memory entry and the cache files. A running load still
    // writes its result when it ends.
    void forget(const QString& address);
    // From memory, else from the cache files; never loads.
    std::optional<Entry> cached(const QString& address, const QDateTime& now);
    // With `fresh` the address is forgotten first; a running load is
    // joined, not restarted.
    QCoro::Task<Entry> preview(QString address, bool fresh, QDateTime now);
    bool isLoading(const QString& address) const { return inFlight_.count(address) > 0; }
    bool inMemory(const QString& address) const { return memory_.count(address) > 0; }

    // FNV-1a of the address's UTF-8 bytes, lower-case hexadecimal, unpadded.
    static QString key(const QString& address);
    // scheme://host[:port]/favicon.ico of an http or https address.
    static std::optional<QUrl> favicon(const QUrl& address);
    static QString defaultDirectory();
    // The default loader and fetcher (WebFetch::shared()).
    static QCoro::Task<std::optional<Page>> loadPage(QUrl url);
    static QCoro::Task<std::optional<QByteArray>> fetchData(QUrl url);
    // The same over a fetch of the caller's.
    static QCoro::Task<std::optional<Page>> loadPage(WebFetch& fetch, QUrl url);
    static QCoro::Task<std::optional<QByteArray>> fetchData(WebFetch& fetch, QUrl url);
    static Loader loaderOf(std::shared_ptr<WebFetch> fetch);
    static Fetcher fetcherOf(std::shared_ptr<WebFetch> fetch);

private:
    LinkPreviews(QString directory, Loader loader, Fetcher fetcher);

    struct Load {
        QString address;
        QString key;
        QString directory;
        Loader loader;
        Fetcher fetcher;
    };
    static QCoro::Task<Entry> load(Load load);
    static QCoro::Task<void> run(std::weak_ptr<LinkPreviews> weak, Load load, std::shared_ptr<JoinedLoad<Entry>> joined);
    QString path(const QString& key, const char* suffix) const;

    QString directory_;
    std::map<QString, Entry> memory_;
    std::map<QString, std::shared_ptr<JoinedLoad<Entry>>> inFlight_;
    Loader loader_;
    Fetcher fetcher_;
};

} // namespace tf
