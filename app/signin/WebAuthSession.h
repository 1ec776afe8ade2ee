#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tf::app {

// A sign-in on a web page outside the program: the page is shown, and the
// session ends with the address the page sends the user back to.
class WebAuthSession {
public:
    struct Outcome {
        enum class Kind { cancelled, failed, completed };
        Kind kind = Kind::cancelled;
        // Only when failed.
        QString message;
        // Only when completed; none when the page sent no address.
        std::optional<QUrl> callback;
    };
    using Done = std::function<void(Outcome)>;

    virtual ~WebAuthSession() = default;

    // Shows `page`; `done` runs once, from the event loop, when an address of
    // `callbackScheme` comes back, the session is cancelled, or it fails. A
    // destroyed session calls nothing.
    virtual void start(const QUrl& page, const QString& callbackScheme, Done done) = 0;
    // Ends a waiting session as cancelled; nothing when it has ended.
    virtual void cancel() = 0;
};

} // namespace tf::app
