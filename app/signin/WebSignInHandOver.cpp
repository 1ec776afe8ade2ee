/*
 * Keeps one pointer, not owned, to the session waiting for a callback; wait() sets it,
 * stopWaiting() clears it, deliver() offers it the address.
 */
#include "app/signin/WebSignInHandOver.h"

#include "app/signin/BrowserAuthSession.h"

namespace tf::app::WebSignInHandOver {
namespace {

BrowserAuthSession*& current()
{
    static BrowserAuthSession* session = nullptr;
    return session;
}

} // namespace

bool deliver(const QUrl& callback)
{
    BrowserAuthSession* session = current();
    return session && session->take(callback);
}

void wait(BrowserAuthSession* session)
{
    BrowserAuthSession* earlier = current();
    // Stored before the earlier session is cancelled, so a stopWaiting() from that one finds
    // another pointer and clears nothing.
    current() = session;
    if (earlier && earlier != session) {
        earlier->cancel();
    }
}

void stopWaiting(BrowserAuthSession* session)
{
    if (current() == session) {
        current() = nullptr;
    }
}

BrowserAuthSession* waiting()
{
    return current();
}

} // namespace tf::app::WebSignInHandOver
