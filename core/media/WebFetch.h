#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QObject;

namespace tf {

// GET of pages and pictures that other people named. These requests carry
// nothing of ours but a User-Agent: no cookies, no credentials (not even
// those written into the address), and a network manager of their own, so
// no session of the program's ever goes with them. Only status 200 counts.
class WebFetch {
public:
    struct Settings {
        // The whole request, redirects and body included.
        int timeoutMs = 10'000;
        int maxRedirects = 5;
    };
    struct Body {
        QByteArray bytes;
        // Where the body came from, after redirects.
        QUrl url;
    };
    static constexpr const char* userAgent = "Mozilla/5.0 (compatible; Tallyforge)";

    // `owner` owns the network manager when given (the application object
    // for the shared one); otherwise this object does.
    WebFetch();
    explicit WebFetch(Settings settings, QObject* owner = nullptr);
    ~WebFetch();
    WebFetch(const WebFetch&) = delete;
    WebFetch& operator=(const WebFetch&) = delete;

    // Made on first use, on the calling thread.
    static WebFetch& shared();

    // At most `cap` bytes of the body: reading stops there and the page is
    // cut. None on a failure, a time-out or another status than 200.
    QCoro::Task<std::optional<Body>> page(QUrl url, qint64 cap);
    // The whole body; a body past `cap` is aborted and gives none.
    QCoro::Task<std::optional<Body>> data(QUrl url, qint64 cap);

private:
    enum class PastCap { cut, refuse };
    QCoro::Task<std::optional<Body>> get(QUrl url, qint64 cap, PastCap past);

    Settings settings_;
    bool ownsManager_;
    QPointer<QNetworkAccessManager> manager_;
};

} // namespace tf
