#pragma once

#include "platform/error/TfError.h"

#include <QNetworkReply>

namespace tf {

// The request never got an HTTP reply: no network, host not found, refused,
// the transfer timeout, a broken connection, a TLS failure. Its text never
// holds a token.
class NetworkError : public TfError {
public:
    NetworkError(QNetworkReply::NetworkError code, const QString& text);
    QNetworkReply::NetworkError code() const noexcept { return code_; }

private:
    QNetworkReply::NetworkError code_;
};

} // namespace tf
