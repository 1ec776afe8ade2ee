#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tf {

// The address rule and display facts of a link attached to a to-do.
namespace LinkAddress {

// Whether a text may be stored as a link's address.
bool isAddress(const QString& text);
// The address without scheme, "www." and trailing slashes, for display.
QString shortAddress(const QString& address);
// The host as the address text writes it, which the address parser
// lower-cases: what follows "//" after the scheme's `schemeLength`
// characters and ":", without user info and port, an IPv6 literal with its
// brackets. Empty when no "//" follows the scheme.
QString writtenHost(QStringView address, qsizetype schemeLength);
// The mail-message address for a message id.
QString mailURL(const QString& messageID);

bool isEmail(const QString& url);
bool isWeb(const QString& url);
QString label(const std::optional<QString>& title, const QString& url);
QString symbol(const QString& url);

} // namespace LinkAddress

} // namespace tf
