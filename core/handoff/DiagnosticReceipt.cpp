/*
 * Reads the server's answer to a sent report and words the dialog around it. A reply goes through
 * Receipt::fromReply and a failure through support; both use the same lookup for the support
 * address, which sent and copyInstead then work into their sentences when there is one.
 */
#include "core/handoff/DiagnosticReceipt.h"

#include "core/net/ApiError.h"

namespace tf::DiagnosticReport {

namespace {

// A blank address becomes none, so that the sentences fall back to their general wording instead
// of showing a gap.
std::optional<QString> supportIn(const JSONValue& body)
{
    const JSONValue* member = body.isObject() ? body.find(QStringLiteral("support_email")) : nullptr;
    if (!member || !member->stringValue())
        return std::nullopt;
    const QString address = member->stringValue()->trimmed();
    if (address.isEmpty())
        return std::nullopt;
    return address;
}

} // namespace

// Only the code decides whether there is a receipt; a missing or mistyped support address just
// leaves that field empty.
std::optional<Receipt> Receipt::fromReply(const JSONValue& reply)
{
    const JSONValue* code = reply.isObject() ? reply.find(QStringLiteral("code")) : nullptr;
    if (!code || !code->stringValue())
        return std::nullopt;
    return Receipt{*code->stringValue(), supportIn(reply)};
}

// Rethrowing is the way to get at the type behind an exception_ptr. The pointer must hold an
// exception, as std::rethrow_exception requires.
std::optional<QString> support(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& apiError) {
        return supportIn(apiError.body());
    } catch (...) {
        return std::nullopt;
    }
}

// Code "A1" without an address gives "Sent. If you write about it, mention A1."
QString sent(const QString& code, const std::optional<QString>& support)
{
    if (support)
        return QStringLiteral("Sent. If you write to ") + *support + QStringLiteral(", mention ") + code + QLatin1Char('.');
    return QStringLiteral("Sent. If you write about it, mention ") + code + QLatin1Char('.');
}

QString copyInstead(const std::optional<QString>& support)
{
    if (support)
        return QStringLiteral("You can copy the report and email it to ") + *support + QStringLiteral(" instead.");
    return QStringLiteral("Copy the report and send it to whoever runs your server.");
}

QString title() { return QStringLiteral("Send Diagnostic Report"); }
QString menuTitle() { return QStringLiteral("Send Diagnostic Report\u2026"); }
QString intro()
{
    return QStringLiteral("This helps us find problems. It has no titles, notes or other people's names. "
                          "It's sent with your name and email so we can write back.");
}
QString sendButton() { return QStringLiteral("Send"); }
QString copyButton() { return QStringLiteral("Copy Report"); }
QString sentTitle() { return QStringLiteral("Sent"); }
QString failedTitle() { return QStringLiteral("Couldn't send it"); }

} // namespace tf::DiagnosticReport
