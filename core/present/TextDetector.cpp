#include "core/present/TextDetector.h"

#include <QRegularExpression>

#include <algorithm>

namespace tf::TextDetector {

namespace {

using Kind = Match::Kind;

// A scheme, then anything up to white space or a character that never
// belongs to an address in running text.
const QRegularExpression& linkPattern()
{
    static const QRegularExpression re(QStringLiteral(R"((?<![\w@.+-])(?:https?://|mailto:)[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Groups of ASCII digits with single separators: an optional "+", country
// or trunk code and area code in parentheses, then at least two groups; or
// "+" and one unbroken run.
const QRegularExpression& phonePattern()
{
    static const QRegularExpression re(QStringLiteral(
        R"((?<![\w+/.\-])(?:\+?(?:[0-9]{1,4}[ .\-]?)?(?:\([0-9]{1,5}\)[ .\-]?)?[0-9]{2,5}(?:[ .\-][0-9]{2,8}){1,4}|\+[0-9]{7,15})(?![\w/\-]|\.[0-9]))"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Texts of phone shape that are dates, or numbers grouped by thousands.
const QRegularExpression& notAPhonePattern()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(?:[0-9]{4}([\-./])[0-9]{1,2}\1[0-9]{1,2}|[0-9]{1,2}([\-./])[0-9]{1,2}\2[0-9]{2,4}|[0-9]{1,3}([ .])[0-9]{3}(?:\3[0-9]{3})+)$)"));
    return re;
}

// A house number, one to four words of the street's name and its kind, then
// on the same line or the next the city, the state's two letters and the ZIP code.
const QRegularExpression& addressPattern()
{
    static const QRegularExpression re(QStringLiteral(
        R"((?<![\w])[0-9]{1,6}[A-Za-z]?(?: (?:[A-Z][a-z]+|[0-9]+(?:st|nd|rd|th))\.?){1,4} (?:Street|St|Avenue|Ave|Road|Rd|Boulevard|Blvd|Lane|Ln|Drive|Dr|Court|Ct|Way|Place|Pl|Terrace|Parkway|Pkwy|Circle|Highway|Hwy)\.?(?:, ?| ?\n|, ?\n)(?:[A-Z][a-z]+ ){0,3}[A-Z][a-z]+,? [A-Z]{2} [0-9]{5}(?:-[0-9]{4})?(?![\w]))"));
    return re;
}

// An airline's two-letter code and a flight number: written together
// ("UA123"), or apart right after the word "flight".
const QRegularExpression& flightPattern()
{
    static const QString codes = QStringLiteral(
        "AA|UA|DL|WN|AS|B6|NK|F9|HA|AC|WS|BA|VS|LH|AF|KL|IB|AZ|LX|OS|SK|AY|EI|TP|SN|EK|QR|EY|TK|SQ|CX|QF|NZ|JL|NH|KE|"
        "OZ|CA|MU|CZ|AI|LA|AM|AV|CM|U2|FR|W6|VY");
    static const QRegularExpression re(
        QStringLiteral(R"((?<![\w])(?:(?:%1)[0-9]{1,4}|(?<=[Ff]light )(?:%1) [0-9]{1,4})(?![\w]))").arg(codes),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Trailing sentence punctuation and closing brackets without an opening one
// end the sentence, not the address.
qsizetype trimmedLinkLength(const QString& text, qsizetype start, qsizetype length)
{
    while (length > 0) {
        const QStringView link = QStringView(text).mid(start, length);
        const QChar last = link.back();
        const auto unbalanced = [&](QChar open, QChar close) {
            return last == close && link.count(open) < link.count(close);
        };
        if (QStringLiteral(".,;:!?'").contains(last) || unbalanced(u'(', u')') || unbalanced(u'[', u']')
            || unbalanced(u'{', u'}'))
            --length;
        else
            break;
    }
    return length;
}

void collect(const QString& text, const QRegularExpression& re, Kind kind, std::vector<Match>& out)
{
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        Match match{kind, m.capturedStart(), m.capturedLength()};
        if (kind == Kind::link) {
            match.length = trimmedLinkLength(text, match.location, match.length);
            // A scheme with nothing after it is no address.
            const QStringView link = QStringView(text).mid(match.location, match.length);
            qsizetype rest = link.indexOf(u':') + 1;
            while (rest < link.size() && link[rest] == u'/')
                ++rest;
            if (rest >= link.size())
                continue;
        }
        if (kind == Kind::phoneNumber && notAPhonePattern().match(m.captured()).hasMatch())
            continue;
        out.push_back(match);
    }
}

bool overlaps(const Match& a, const Match& b)
{
    return a.location < b.location + b.length && b.location < a.location + a.length;
}

} // namespace

std::vector<Match> find(const QString& text)
{
    std::vector<Match> accepted;
    const std::pair<const QRegularExpression*, Kind> passes[] = {
        {&linkPattern(), Kind::link},
        {&addressPattern(), Kind::address},
        {&phonePattern(), Kind::phoneNumber},
        {&flightPattern(), Kind::transit},
    };
    for (const auto& [re, kind] : passes) {
        std::vector<Match> found;
        collect(text, *re, kind, found);
        for (const Match& m : found) {
            if (std::none_of(accepted.begin(), accepted.end(), [&](const Match& a) { return overlaps(a, m); }))
                accepted.push_back(m);
        }
    }
    std::sort(accepted.begin(), accepted.end(),
        [](const Match& a, const Match& b) { return a.location < b.location; });
    return accepted;
}

} // namespace tf::TextDetector
