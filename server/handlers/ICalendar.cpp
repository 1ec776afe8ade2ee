/*
 * Forms iCalendar content lines: escapeText() prepares a text value, and line() joins it to its
 * name and folds by octets, without escaping anything itself.
 */
#include "server/handlers/ICalendar.h"

namespace tf::server::ICalendar {

namespace {

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

QString escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(',')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A CR LF pair counts as one break and gives a single \n.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\\n");
        } else if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray line(const QByteArray& name, const QString& value)
{
    const QByteArray whole = name + ':' + value.toUtf8();
    QByteArray out;
    qsizetype start = 0;
    // The first line holds 75 octets; each continuation one space and 74.
    qsizetype room = maxLineOctets;
    while (whole.size() - start > room) {
        qsizetype cut = start + room;
        // Steps back to the start of a character so that none is split. With a two-byte "é" at
        // octets 74 and 75, the cut moves from 75 to 74 and the whole letter goes to the next
        // line.
        while (cut > start && isContinuationByte(whole.at(cut)))
            --cut;
        out += whole.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        room = maxLineOctets - 1;
    }
    out += whole.mid(start);
    out += "\r\n";
    return out;
}

} // namespace tf::server::ICalendar
