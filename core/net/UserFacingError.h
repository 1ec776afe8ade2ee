#pragma once

#include "core/net/SyncStatus.h"

#include <QAbstractSocket>
#include <QNetworkReply>
#include <QString>

#include <exception>

namespace tf::UserFacingError {

QString needsConnection();
QString fallback();
QString offlineReason();
QString couldntSync();

// Whether the error means the server cannot be reached (the user keeps
// working offline), as opposed to the server saying no.
bool isUnreachable(const std::exception& error);
bool isUnreachable(const std::exception_ptr& error);

// The sentence shown for a failed action.
QString words(const std::exception& error);
QString words(const std::exception_ptr& error);

// offline or failed, never limited.
SyncStatus syncStatus(const std::exception& error);
SyncStatus syncStatus(const std::exception_ptr& error);

// The codes that mean unreachable.
bool isUnreachableCode(QNetworkReply::NetworkError code);
bool isUnreachableCode(QAbstractSocket::SocketError code);
bool isUnreachableErrno(int code);

// A description the platform made up for an error that has none of its own.
bool isGenericDescription(const QString& description);

} // namespace tf::UserFacingError
