#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

#include <exception>
#include <optional>

// What the server answers a sent report with, and the texts of the dialog
// that shows and sends the report.
namespace tf::DiagnosticReport {

struct Receipt {
    // The server's reference for the report, to quote when writing.
    QString code;
    // Where to write about it; none when the server names no address.
    std::optional<QString> support;

    // A reply object with a string "code"; "support_email" trimmed, and
    // none when blank or not a string.
    static std::optional<Receipt> fromReply(const JSONValue& reply);
    bool operator==(const Receipt&) const = default;
};

// The support address an ApiError's body names; none for other errors.
std::optional<QString> support(const std::exception_ptr& error);

// The sentence after a successful send, and after a failed one.
QString sent(const QString& code, const std::optional<QString>& support);
QString copyInstead(const std::optional<QString>& support);

QString title();
QString menuTitle();
QString intro();
QString sendButton();
QString copyButton();
QString sentTitle();
QString failedTitle();

} // namespace tf::DiagnosticReport
