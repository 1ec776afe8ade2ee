#pragma once

#include <QUrl>

namespace tf::app {

class BrowserAuthSession;

// Where addresses of the program's own scheme that come back from a browser
// are handed over. Only a session that waits for one takes it; with none
// waiting, or for another scheme, the address is ignored, so a page cannot
// sign the program in unasked. Main thread only.
namespace WebSignInHandOver {

// True when a waiting session took the address.
bool deliver(const QUrl& callback);

// The one session waiting, if any; a newer one replaces it.
void wait(BrowserAuthSession* session);
void stopWaiting(BrowserAuthSession* session);
BrowserAuthSession* waiting();

} // namespace WebSignInHandOver
} // namespace tf::app
