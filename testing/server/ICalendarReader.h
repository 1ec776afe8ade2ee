#pragma once

// A strict reader of iCalendar streams for tests: every physical line ends
// in CRLF, holds at most 75 octets of whole UTF-8 sequences, and a
// continuation starts with one space; TEXT escapes are only \\ \; \, \n.
// Any breach is an error naming the line.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>
#include <vector>

namespace tf::server::testing {

struct ContentLine {
    QString name;   // with its parameters ("DUE;VALUE=DATE")
    QString value;  // as written, escapes kept
};

struct ICalendarRead {
    std::vector<ContentLine> lines;
    QString error;
};

inline ICalendarRead readICalendar(const QByteArray& stream)
{
    ICalendarRead out;
    std::vector<QString> logical;
    qsizetype start = 0;
    int number = 0;
    while (start < stream.size()) {
        ++number;
        const qsizetype end = stream.indexOf("\r\n", start);
        if (end < 0) {
            out.error = QStringLiteral("line %1 does not end in CRLF").arg(number);
            return out;
        }
        const QByteArray physical = stream.mid(start, end - start);
        start = end + 2;
        if (physical.contains('\r') || physical.contains('\n')) {
            out.error = QStringLiteral("line %1 holds a bare line break").arg(number);
            return out;
        }
        if (physical.size() > 75) {
            out.error = QStringLiteral("line %1 has %2 octets").arg(number).arg(physical.size());
            return out;
        }
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(physical);
        if (utf8.hasError()) {
            out.error = QStringLiteral("line %1 cuts a UTF-8 sequence").arg(number);
            return out;
        }
        if (text.startsWith(QLatin1Char(' '))) {
            if (logical.empty()) {
                out.error = QStringLiteral("line %1 continues nothing").arg(number);
                return out;
            }
            logical.back() += text.mid(1);
        } else {
            logical.push_back(text);
        }
    }
    for (const QString& l : logical) {
        const qsizetype colon = l.indexOf(QLatin1Char(':'));
        if (colon <= 0) {
            out.error = QStringLiteral("no name in \"%1\"").arg(l);
            return out;
        }
        out.lines.push_back({l.left(colon), l.mid(colon + 1)});
    }
    return out;
}

// The text a TEXT value stands for; nullopt when it holds a bad escape or
// an unescaped separator.
inline std::optional<QString> unescapeText(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char(';') || c == QLatin1Char(','))
            return std::nullopt;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        const QChar e = value.at(i);
        if (e == QLatin1Char('n') || e == QLatin1Char('N'))
            out += QLatin1Char('\n');
        else if (e == QLatin1Char('\\') || e == QLatin1Char(';') || e == QLatin1Char(','))
            out += e;
        else
            return std::nullopt;
    }
    return out;
}

} // namespace tf::server::testing
