/*
 * Text functions that accept or refuse link addresses and derive what is shown for one. None keeps
 * state between calls except one compiled pattern. Prefix tests ignore ASCII case, and those used
 * for display also need a character boundary after the prefix. A label falls from the title to a
 * fixed word for mail messages and then to the shortened address, so a change to the shortening
 * also changes labels of untitled links.
 */
#include "core/model/rules/LinkAddress.h"

#include "core/model/values/Text.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace tf::LinkAddress {

namespace {

// "Lower-cased, begins with" for an ASCII prefix, without the full case
// mapping: only ASCII letters can lower-case into these prefixes.
bool startsWithASCII(const QString& text, QLatin1String prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        // Works on UTF-16 units, so a match says nothing about a combining mark that may follow
        // the prefix; callers that cut the text there need the boundary check as well.
        const char16_t c = text[i].unicode();
        const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        if (lower != char16_t(prefix[i].unicode())) {
            return false;
        }
    }
    return true;
}

// The same, where the prefix must also end between two characters.
bool startsWithCharacters(const QString& text, QLatin1String prefix)
{
    return startsWithASCII(text, prefix) && Text::isCharacterBoundary(text, prefix.size());
}

bool endsWithCharacter(const QString& text, QChar c)
{
    return text.endsWith(c) && Text::isCharacterBoundary(text, text.size() - 1);
}

} // namespace

bool isAddress(const QString& text)
{
    // One letter plus 1 to 31 more characters must precede the colon, so "c:\files" is refused
    // because its scheme would have a single letter.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]{1,31}:"));
    const QString t = Text::trimmed(text);
    if (!scheme.match(t).hasMatch()) {
        return false;
    }
    // Only the plain space is refused here; a tab inside the text passes.
    if (t.contains(QChar(u' '))) {
        return false;
    }
    for (const auto refused : {QLatin1String("javascript:"), QLatin1String("data:"),
             QLatin1String("vbscript:")}) {
        if (startsWithASCII(t, refused)) {
            return false;
        }
    }
    return true;
}

QString shortAddress(const QString& address)
{
    QString text = address;
    for (const auto prefix :
        {QLatin1String("https://"), QLatin1String("http://"), QLatin1String("mailto:")}) {
        if (startsWithCharacters(text, prefix)) {
            text.remove(0, prefix.size());
        }
    }
    if (startsWithCharacters(text, QLatin1String("www."))) {
        text.remove(0, 4);
    }
    while (endsWithCharacter(text, QChar(u'/'))) {
        text.chop(1);
    }
    return text;
}

QString writtenHost(QStringView address, qsizetype schemeLength)
{
    // The extra 1 skips the colon. For "https:" with length 5 nothing remains, and the result is
    // empty.
    QStringView rest = address.mid(schemeLength + 1);
    if (!rest.startsWith(u"//"))
        return {};
    rest = rest.mid(2);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?' && rest[end] != u'#')
        ++end;
    QStringView authority = rest.left(end);
    // User info has to go before the port is sought, or the colon in "user:pw@host" would be taken
    // for the port's.
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    // An IPv6 literal has colons of its own, so it is cut at its bracket before the port step:
    // "[::1]:443" gives "[::1]".
    if (authority.startsWith(u'['))
        return authority.left(authority.indexOf(u']') + 1).toString();
    if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0)
        authority = authority.left(colon);
    return authority.toString();
}

QString mailURL(const QString& messageID)
{
    QString id = Text::trimmed(messageID);
    if (id.startsWith(QChar(u'<')) && Text::isCharacterBoundary(id, 1)) {
        id.remove(0, 1);
    }
    // One bracket is taken from each end at most, so "<<x>>" keeps an inner pair, which is then
    // encoded.
    if (endsWithCharacter(id, QChar(u'>'))) {
        id.chop(1);
    }
    // Allowed: the URL path characters except "/"; the rest is encoded.
    // Text that is not valid UTF-16 cannot be encoded and stays as it is.
    const bool valid = id.isValidUtf16();
    // "%" is not among the allowed characters, so an id that is already encoded is encoded again:
    // "d%e" becomes "d%25e". The encoded bytes are ASCII, which makes the Latin-1 conversion
    // lossless.
    const QString encoded = valid
        ? QString::fromLatin1(id.toUtf8().toPercentEncoding(QByteArrayLiteral("!$&'()*+,:=@")))
        : id;
    return QStringLiteral("message://%3C") + encoded + QStringLiteral("%3E");
}

bool isEmail(const QString& url)
{
    return startsWithCharacters(url, QLatin1String("message:"));
}

bool isWeb(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) {
        return false;
    }
    const QString scheme = parsed.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

QString label(const std::optional<QString>& title, const QString& url)
{
    // Trimming only decides whether the title counts as blank; the title itself is returned with
    // its spaces.
    if (title && !Text::trimmedSpacesAndTabs(*title).isEmpty()) {
        return *title;
    }
    if (isEmail(url)) {
        return QCoreApplication::translate("LinkAddress", "Email");
    }
    return shortAddress(url);
}

QString symbol(const QString& url)
{
    if (startsWithCharacters(url, QLatin1String("message:"))) {
        return QStringLiteral("envelope");
    }
    if (startsWithCharacters(url, QLatin1String("mailto:"))) {
        return QStringLiteral("at");
    }
    return QStringLiteral("globe");
}

} // namespace tf::LinkAddress
