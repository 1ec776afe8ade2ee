#pragma once

#include <QByteArray>
#include <QString>

namespace tf::server {

// Content lines of an iCalendar stream: TEXT values escaped, each line cut
// into lines of at most 75 octets (never inside a UTF-8 sequence), each
// continuation starting with one space, all ending in CRLF.
namespace ICalendar {

// Backslash, semicolon and comma escaped; every line break ("\r\n", "\r"
// or "\n") becomes "\n"; other control characters but the tab, which the
// format does not allow in text, are left out.
QString escapeText(const QString& text);

// "NAME:value" folded, with its CRLF.
QByteArray line(const QByteArray& name, const QString& value);

inline constexpr int maxLineOctets = 75;

} // namespace ICalendar

} // namespace tf::server
