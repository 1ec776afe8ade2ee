/*
 * Runs a web sign-in through the desktop's browser. start() registers with the hand-over and opens
 * the page, and the answer comes back through take(). An answer, a cancel and a browser that did
 * not open all go through end(). The stored handler is the mark of waiting, so once it is cleared
 * a second ending does nothing.
 */
#include "app/signin/BrowserAuthSession.h"

#include "app/signin/WebSignInHandOver.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QTimer>

namespace tf::app {

BrowserAuthSession::Opener BrowserAuthSession::desktopBrowser()
{
    return [](const QUrl& page) { return QDesktopServices::openUrl(page); };
}

BrowserAuthSession::BrowserAuthSession(Opener opener) : opener_(std::move(opener)) {}

BrowserAuthSession::~BrowserAuthSession()
{
    WebSignInHandOver::stopWaiting(this);
}

void BrowserAuthSession::start(const QUrl& page, const QString& callbackScheme, Done done)
{
    scheme_ = callbackScheme;
    done_ = std::move(done);
    // Registered before the page opens, so even a very quick answer finds the session waiting.
    WebSignInHandOver::wait(this);
    if (!opener_(page)) {
        end({Outcome::Kind::failed,
            QCoreApplication::translate("BrowserAuthSession", "No web browser could be opened for signing in."), {}});
    }
}

void BrowserAuthSession::cancel()
{
    end({Outcome::Kind::cancelled, {}, {}});
}

bool BrowserAuthSession::take(const QUrl& callback)
{
    if (!isWaiting() || callback.scheme().compare(scheme_, Qt::CaseInsensitive) != 0) {
        return false;
    }
    end({Outcome::Kind::completed, {}, callback});
    return true;
}

void BrowserAuthSession::end(Outcome outcome)
{
    if (!done_) {
        return;
    }
    WebSignInHandOver::stopWaiting(this);
    Done done = std::move(done_);
    // A moved-from std::function is left in an unspecified state; the explicit null makes
    // isWaiting() false.
    done_ = nullptr;
    // From the event loop, as a system session reports, and not from this
    // object's own events: the owner may drop the session in its handler.
    QPointer<BrowserAuthSession> self(this);
    QTimer::singleShot(0, QCoreApplication::instance(), [self, done = std::move(done), outcome = std::move(outcome)] {
        if (self) {
            done(outcome);
        }
    });
}

} // namespace tf::app
