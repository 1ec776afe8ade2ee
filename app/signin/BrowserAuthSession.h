#pragma once

#include "app/signin/WebAuthSession.h"

#include <QObject>

namespace tf::app {

// The web sign-in in the desktop's browser. The browser tells the program
// nothing about a closed tab, so the session waits until the address comes
// back through WebSignInHandOver or its owner cancels it.
class BrowserAuthSession : public QObject, public WebAuthSession {
public:
    // Opens a page; false when nothing could show it.
    using Opener = std::function<bool(const QUrl&)>;
    static Opener desktopBrowser();

    explicit BrowserAuthSession(Opener opener = desktopBrowser());
    ~BrowserAuthSession() override;

    void start(const QUrl& page, const QString& callbackScheme, Done done) override;
    void cancel() override;

    // From the hand-over: true when the address is of this session's scheme
    // and the session was waiting; it then ends completed.
    bool take(const QUrl& callback);
    bool isWaiting() const { return static_cast<bool>(done_); }

private:
    void end(Outcome outcome);

    Opener opener_;
    QString scheme_;
    Done done_;
};

} // namespace tf::app
