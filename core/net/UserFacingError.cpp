/*
 * Turns a caught error into what the user reads. isUnreachable() decides by type, and then by
 * code, whether the server was out of reach; words() asks it first and only then looks for a
 * sentence that fits the error's type. syncStatus() uses the same verdict but reports one of two
 * fixed sentences, so no detail of the error gets into a status. The exception_ptr overloads go
 * through withError() and have a default for a null pointer.
 */
#include "core/net/UserFacingError.h"

#include "core/model/values/EngineError.h"
#include "core/net/ApiError.h"
#include "core/net/FileAccessError.h"
#include "core/net/LocalizedError.h"
#include "core/net/NetworkError.h"
#include "core/net/PhoenixClient.h"
#include "core/net/Redaction.h"
#include "core/net/ServerSecurity.h"
#include "core/net/WebSocketError.h"
#include "platform/sql/SqlError.h"

#include <QCoreApplication>

#include <cerrno>
#include <system_error>

namespace tf::UserFacingError {

namespace {

// The lookup happens at each call, so a sentence follows the translators installed at that moment;
// without a translation, Qt returns the English text itself.
QString tr(const char* text)
{
    return QCoreApplication::translate("UserFacingError", text);
}

// Rethrowing is the way to get at the object behind an exception_ptr. `fn` runs inside the
// handler, while the reference is valid, and an exception it throws goes on to the caller. A null
// pointer, or an exception not derived from std::exception, gives `otherwise`.
template<typename Fn>
auto withError(const std::exception_ptr& error, Fn fn, decltype(fn(std::declval<const std::exception&>())) otherwise)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception& caught) {
        return fn(caught);
    } catch (...) {
    }
    return otherwise;
}

// The sentence an error carries of its own, if any.
QString ownDescription(const std::exception& error)
{
    // The first match wins, so an error that is also a LocalizedError is described by that text
    // and not by its message.
    if (const auto* localized = dynamic_cast<const LocalizedError*>(&error)) {
        return localized->localizedDescription();
    }
    if (const auto* network = dynamic_cast<const NetworkError*>(&error)) {
        return network->message();
    }
    if (const auto* insecure = dynamic_cast<const InsecureServerError*>(&error)) {
        return insecure->message();
    }
    // what() is not used as a substitute: a TfError made with "sqlite: constraint failed" gives an
    // empty string here, and words() then shows the fallback.
    return {};
}

// A write that the disk refused, said the same for the database and files.
QString diskFull()
{
    return tr("There's no space left on the disk, so this wasn't saved. Free some space and try again.");
}

QString readOnly()
{
    return tr("The disk is read-only, so this wasn't saved.");
}

} // namespace

QString needsConnection()
{
    return tr("Needs a connection to the server.");
}

QString fallback()
{
    return tr("That didn't work. Try again.");
}

// For the sync status only. The same unreachable error gives needsConnection() from words(), as
// the answer to a failed action.
QString offlineReason()
{
    return tr("Can't reach the server. Changes stay on this device and are sent when it's back.");
}

QString couldntSync()
{
    return tr("Couldn't sync. Trying again.");
}

// Codes left to the default, such as SslHandshakeFailedError or ProtocolFailure, count as not
// unreachable, so words() goes on to the error's own message instead of the connection sentence.
bool isUnreachableCode(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    // The transfer timeout ends a reply this way; nothing else here aborts one.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    // What an unreachable network or host (ENETUNREACH, EHOSTUNREACH) and a
    // connect that timed out in the kernel arrive as.
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

bool isUnreachableCode(QAbstractSocket::SocketError code)
{
    switch (code) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

// Compares by name because the numbers differ between systems: ECONNREFUSED is 111 on Linux, where
// 61 is ENODATA.
bool isUnreachableErrno(int code)
{
    switch (code) {
    case ECONNREFUSED:
    case ECONNRESET:
    case ECONNABORTED:
    case ETIMEDOUT:
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENOTCONN:
    case EPIPE:
        return true;
    default:
        return false;
    }
}

// The first type that matches settles the answer, even when it is false: an EngineError of another
// kind than Offline is not tried against the later types. An error that matches none is not
// unreachable.
bool isUnreachable(const std::exception& error)
{
    if (const auto* engine = dynamic_cast<const EngineError*>(&error)) {
        return engine->kind() == EngineError::Kind::Offline;
    }
    if (const auto* channel = dynamic_cast<const PhoenixClient::ClientError*>(&error)) {
        // A refused join is an answer from the server; the other kinds, such as timeout, closed
        // and notConnected, mean that none came.
        return channel->kind() != PhoenixClient::ClientError::Kind::joinFailed;
    }
    // An ApiError counts as an answer whatever its status, so a 503 is shown with its own
    // description and syncs as failed, not offline.
    if (dynamic_cast<const ApiError*>(&error)) {
        return false;
    }
    if (const auto* network = dynamic_cast<const NetworkError*>(&error)) {
        return isUnreachableCode(network->code());
    }
    // The socket broke below the channel protocol: refused, reset, lost or
    // timed out (it carries no code to tell them apart).
    if (dynamic_cast<const WebSocketError*>(&error)) {
        return true;
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        // A value is an errno only in these two categories (the system one on POSIX). The same
        // number in another category means something else and must not be looked up.
        const auto& category = system->code().category();
        return (category == std::generic_category() || category == std::system_category())
            && isUnreachableErrno(system->code().value());
    }
    return false;
}

bool isUnreachable(const std::exception_ptr& error)
{
    return withError(error, [](const std::exception& e) { return isUnreachable(e); }, false);
}

// Goes from the most specific sentence to the least. The unreachable check has to stay first: the
// branches below count on it having taken the offline engine errors and the channel errors other
// than joinFailed.
QString words(const std::exception& error)
{
    if (isUnreachable(error)) {
        return needsConnection();
    }
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        return api->errorDescription();
    }
    if (const auto* engine = dynamic_cast<const EngineError*>(&error)) {
        if (engine->kind() == EngineError::Kind::NotFound) {
            return tr("That isn't there any more.");
        }
        // An EngineError doesn't reach the later steps: invalid("Too long.") shows "Too long.",
        // and invalid("") shows the fallback.
        return engine->text().isEmpty() ? fallback() : engine->text();
    }
    if (const auto* channel = dynamic_cast<const PhoenixClient::ClientError*>(&error);
        channel && channel->kind() == PhoenixClient::ClientError::Kind::joinFailed) {
        return tr("The server didn't let this device in. Try signing in again.");
    }
    if (const auto* database = dynamic_cast<const sql::SqlError*>(&error)) {
        switch (database->cause()) {
        case sql::SqlError::Cause::diskFull:
            return diskFull();
        case sql::SqlError::Cause::readOnly:
            return readOnly();
        case sql::SqlError::Cause::damaged:
            return tr("The database on this computer is damaged, so this wasn't saved.");
        // After an I/O error, such as a failed fsync, it is open whether the data reached the
        // disk, hence "may not".
        case sql::SqlError::Cause::diskFailed:
            return tr("The disk reported an error, so this may not have been saved.");
        // Leaves the switch, not the function: the error still gets the chance to describe itself
        // below, and otherwise ends at the fallback.
        case sql::SqlError::Cause::other:
            break;
        }
    }
    if (const auto* file = dynamic_cast<const FileAccessError*>(&error)) {
        switch (file->cause()) {
        case FileAccessError::Cause::diskFull:
            return diskFull();
        case FileAccessError::Cause::readOnly:
            return readOnly();
        case FileAccessError::Cause::other:
            break;
        }
    }
    // Texts of the toolkit can hold the failing address, token and all.
    const QString own = Redaction::redactTokens(ownDescription(error));
    // A made-up text tells the user nothing, so "Foo error (3)" is replaced by the fallback just
    // as an empty text is.
    if (!own.isEmpty() && !isGenericDescription(own)) {
        return own;
    }
    return fallback();
}

QString words(const std::exception_ptr& error)
{
    return withError(error, [](const std::exception& e) { return words(e); }, fallback());
}

SyncStatus syncStatus(const std::exception& error)
{
    return isUnreachable(error) ? SyncStatus::offline(offlineReason()) : SyncStatus::failed(couldntSync());
}

// A null pointer gives failed, not idle, so call this only when a round has really failed.
SyncStatus syncStatus(const std::exception_ptr& error)
{
    return isUnreachable(error) ? SyncStatus::offline(offlineReason()) : SyncStatus::failed(couldntSync());
}

// Plain, case-sensitive substring checks. The last one needs " error " with both spaces and a
// parenthesis anywhere: "Some error (12)" matches, "error (12)" doesn't. A real sentence that
// happens to fit is replaced by the fallback too.
bool isGenericDescription(const QString& description)
{
    // The curly apostrophe is outside Latin-1, so this text has to be a QStringLiteral; the
    // straight one is checked separately.
    return description.contains(QStringLiteral("operation couldn\u2019t be completed"))
        || description.contains(QLatin1String("operation couldn't be completed"))
        || (description.contains(QLatin1String(" error ")) && description.contains(QLatin1Char('(')));
}

} // namespace tf::UserFacingError
