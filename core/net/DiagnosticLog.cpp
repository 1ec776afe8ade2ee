/*
 * Keeps a bounded, lock-guarded list of recent problems and turns exceptions into short texts for
 * it. Both record() forms end in the one that takes text; the exception form passes through
 * describe() first. The descriptions are built from statuses, codes, fixed phrases and type names,
 * never from what(), so an error's free text doesn't enter the log by that route.
 */
#include "core/net/DiagnosticLog.h"

#include "core/model/values/EngineError.h"
#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"
#include "core/net/PhoenixClient.h"
#include "core/net/WebSocketError.h"

#include <QRegularExpression>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <typeinfo>

namespace tf {

namespace {

// The server's code is quoted only when the whole of it is 1 to 40 lowercase letters or
// underscores. A 422 with "invalid" gives "the server answered 422 (invalid)"; with "Bad code 7"
// only the status remains.
QString describeApiError(const ApiError& error)
{
    // Anchored at the very end: "$" alone would also let a trailing line break through.
    static const QRegularExpression codePattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z_]{1,40}")));
    QString text = QStringLiteral("the server answered %1").arg(error.status());
    const auto code = error.code();
    if (code && codePattern.match(*code).hasMatch()) {
        text += QStringLiteral(" (%1)").arg(*code);
    }
    return text;
}

QString describeEngineError(const EngineError& error)
{
    switch (error.kind()) {
    case EngineError::Kind::NotFound:
        return QStringLiteral("not found");
    case EngineError::Kind::Invalid:
        return QStringLiteral("refused before sending");
    case EngineError::Kind::Offline:
        break;
    }
    return QStringLiteral("offline");
}

QString describeClientError(const PhoenixClient::ClientError& error)
{
    using Kind = PhoenixClient::ClientError::Kind;
    switch (error.kind()) {
    case Kind::notConnected:
        return QStringLiteral("socket not connected");
    case Kind::timeout:
        return QStringLiteral("socket timed out");
    case Kind::closed:
        return QStringLiteral("socket closed");
    case Kind::joinFailed:
        break;
    }
    return QStringLiteral("the server refused the socket's join");
}

// The dynamic type's name without namespaces: "tf::JSONError" gives "JSONError".
QString typeName(const std::exception& error)
{
    const char* mangled = typeid(error).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
    const qsizetype templateStart = name.indexOf(QLatin1Char('<'));
    // The search starts at the first "<", so scopes inside template arguments are passed over:
    // "tf::Box<tf::Item>" gives "Box<tf::Item>". Without a template, -1 searches from the end.
    const qsizetype lastScope = name.lastIndexOf(QLatin1String("::"), templateStart < 0 ? -1 : templateStart);
    return lastScope < 0 ? name : name.mid(lastScope + 2);
}

} // namespace

DiagnosticLog& DiagnosticLog::shared()
{
    static DiagnosticLog log;
    return log;
}

void DiagnosticLog::record(const QString& kind, const QString& message, const QDateTime& at)
{
    std::lock_guard guard(lock_);
    ring_.push_back(DiagnosticReport::Problem {at, kind, message});
    if (ring_.size() > capacity) {
        // New entries go to the back, so the oldest are dropped from the front; once full, each
        // record() removes one.
        ring_.erase(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(ring_.size() - capacity));
    }
}

void DiagnosticLog::record(const QString& kind, const std::exception& error, const QDateTime& at)
{
    // The text is built before the other overload takes the lock, which keeps demangling and
    // matching outside it.
    record(kind, describe(error), at);
}

std::vector<DiagnosticReport::Problem> DiagnosticLog::entries() const
{
    std::lock_guard guard(lock_);
    // Returns a copy made under the lock, so callers can read it while others record.
    return ring_;
}

void DiagnosticLog::clear()
{
    std::lock_guard guard(lock_);
    ring_.clear();
}

QString DiagnosticLog::describe(const std::exception& error)
{
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        return describeApiError(*api);
    }
    if (const auto* engine = dynamic_cast<const EngineError*>(&error)) {
        return describeEngineError(*engine);
    }
    if (const auto* channel = dynamic_cast<const PhoenixClient::ClientError*>(&error)) {
        return describeClientError(*channel);
    }
    if (const auto* network = dynamic_cast<const NetworkError*>(&error)) {
        return QStringLiteral("network error %1").arg(static_cast<int>(network->code()));
    }
    if (const auto* socket = dynamic_cast<const WebSocketError*>(&error)) {
        return socket->isUnreachable() ? QStringLiteral("server unreachable") : QStringLiteral("socket broke");
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        const auto& category = system->code().category();
        // Numbers are reported only for the two standard categories; a value from another category
        // would be ambiguous without its name, so such errors fall through to the type name.
        if (category == std::generic_category() || category == std::system_category()) {
            return QStringLiteral("system error %1").arg(system->code().value());
        }
    }
    return typeName(error);
}

QString DiagnosticLog::describe(const std::exception_ptr& error)
{
    try {
        // Rethrowing is how the stored exception's type is recovered. A null pointer must not be
        // rethrown; it ends as "unknown error", as does anything not derived from std::exception.
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception& caught) {
        return describe(caught);
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace tf
