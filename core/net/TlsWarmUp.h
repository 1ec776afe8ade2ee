#pragma once

#include <QCoro/QCoroTask>

namespace tf {

// Qt loads its TLS backend and sets up OpenSSL the first time a socket that
// may speak TLS is made, and every QWebSocket is one, even for ws://: several
// milliseconds of CPU in one go. Done once on a worker instead, so that the
// first connection never costs the window's thread a frame. Called from the
// main thread only.
namespace TlsWarmUp {

// Starts the loading on a worker, once a process; returns at once.
void start();

// Done when the loading has ended, starting it if nobody had. Never fails:
// a machine without TLS finds out at its first wss:// connection, as before.
QCoro::Task<void> ready();

} // namespace TlsWarmUp
} // namespace tf
