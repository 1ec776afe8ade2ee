#include "core/net/TlsWarmUp.h"

#include "platform/async/JoinedThread.h"

#include <QCoro/QCoroFuture>
#include <QSslConfiguration>
#include <QSslSocket>

#include <optional>

namespace tf::TlsWarmUp {

namespace {

std::optional<QFuture<void>>& loading()
{
    static std::optional<QFuture<void>> future;
    return future;
}

// Both take Qt's own locks, so a socket made on the main thread meanwhile
// waits for them rather than loading twice. OpenSSL keeps state for the
// thread that loads it, freed as the thread ends: a thread of its own, not
// a pool's.
void load()
{
    QSslSocket::supportsSsl();
    QSslConfiguration::defaultConfiguration();
}

} // namespace

void start()
{
    if (!loading())
        loading() = runOnJoinedThread(&load);
}

QCoro::Task<void> ready()
{
    start();
    QFuture<void> future = *loading();
    co_await future;
}

} // namespace tf::TlsWarmUp
