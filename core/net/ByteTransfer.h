#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace tf {

// The bytes of attached files, sent to and fetched from addresses that the
// server names. Those addresses are capabilities of their own: no bearer
// token ever goes with them, and only http and https are accepted, so a
// server can never make the client read or write a local file. Both
// directions stream, so memory stays small whatever the file's size.
namespace ByteTransfer {

inline constexpr int timeoutMs = 60'000;

// The address when it is an absolute http or https URL; none otherwise.
std::optional<QUrl> transferAddress(const QString& text);

// PUT of the file's bytes, read from disk as they go, with its content type.
// Answers the HTTP status, 500 when the answer carries none; throws
// FileAccessError when the file cannot be opened and NetworkError when no
// answer came (refused, timed out, cut off). `network` defaults to
// NetworkAccess::shared().
QCoro::Task<int> upload(QString localPath, QUrl to, QString contentType,
                        QNetworkAccessManager* network = nullptr);

// GET of the address into a temporary file in the destination's folder
// (made with its parents when missing), renamed over the destination once
// complete: an earlier file there survives every failure. A status other
// than 200 throws EngineError::notFound with the address's last path
// component and touches nothing on disk; a transport failure throws
// NetworkError; a disk failure FileAccessError. An address that is not
// http or https throws NetworkError before anything is sent.
QCoro::Task<void> download(QUrl from, QString destination, QNetworkAccessManager* network = nullptr);

} // namespace ByteTransfer
} // namespace tf
