/*
 * Reads a page's title, description, picture and site icon out of raw HTML by searching for tags,
 * and turns the result to and from JSON. parse() gathers the meta entries once, looks up each
 * field by order of preference and falls back to the title element or the plain description where
 * the preferred entry is absent or blank. Addresses are resolved against the page's own and kept
 * only when they are http or https. Fields that are not found stay empty rather than failing the
 * parse.
 */
#include "core/media/LinkPreview.h"

#include <QRegularExpression>

#include <map>

namespace tf {

namespace {

using Attributes = std::map<QString, QString>;

const QRegularExpression& metaTag()
{
    // The word boundary keeps longer names such as "<metadata>" from matching. The pattern is
    // built once and shared by later calls.
    static const QRegularExpression pattern(QStringLiteral("<meta\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& linkTag()
{
    static const QRegularExpression pattern(QStringLiteral("<link\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& attribute()
{
    // Group 3 holds a double-quoted value and group 4 a single-quoted one; only one of them takes
    // part in a match.
    static const QRegularExpression pattern(QStringLiteral("([a-zA-Z:_-]+)\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"));
    return pattern;
}

// Quoted attributes only; the first of a name wins.
Attributes attributesOf(const QString& tag)
{
    Attributes found;
    QRegularExpressionMatchIterator it = attribute().globalMatch(tag);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Lowercased here, so valueOf() must be asked with lowercase names.
        const QString name = match.captured(1).toLower();
        // The start is -1 when the group took no part, so an empty double-quoted value still
        // counts as found.
        const QString value = match.capturedStart(3) >= 0 ? match.captured(3) : match.captured(4);
        found.emplace(name, value);
    }
    return found;
}

std::optional<QString> valueOf(const Attributes& attributes, const char* name)
{
    const auto it = attributes.find(QLatin1String(name));
    return it == attributes.end() ? std::nullopt : std::optional(it->second);
}

// Runs of whitespace, line breaks included, become one space; text with nothing else in it counts
// as absent.
std::optional<QString> collapsed(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString result = text->simplified();
    return result.isEmpty() ? std::nullopt : std::optional(result);
}

bool isWordCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

// The text of the first title element: the first opener that ends at a
// word boundary, then the first closer after it. A linear search, since a
// lazy pattern over many unclosed openers would take quadratic time.
std::optional<QString> titleElement(const QString& html)
{
    static const QString opener = QStringLiteral("<title");
    static const QString closer = QStringLiteral("</title>");
    qsizetype from = 0;
    while (true) {
        const qsizetype start = html.indexOf(opener, from, Qt::CaseInsensitive);
        if (start < 0)
            return std::nullopt;
        const qsizetype after = start + opener.size();
        // "<titlebar>" is passed over. The search goes on behind this opener, so the loop always
        // moves forward.
        if (after < html.size() && isWordCharacter(html.at(after))) {
            from = after;
            continue;
        }
        // Skips any attributes of the title tag, so the text starts after its closing bracket.
        const qsizetype openEnd = html.indexOf(QLatin1Char('>'), after);
        if (openEnd < 0)
            return std::nullopt;
        const qsizetype end = html.indexOf(closer, openEnd + 1, Qt::CaseInsensitive);
        if (end < 0)
            return std::nullopt;
        return html.mid(openEnd + 1, end - openEnd - 1);
    }
}

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// A missing member is fine and gives nothing, while one that is not a string also sets `broken`.
// The flag is never cleared here, so a caller can collect several reads in it and check once.
std::optional<QString> stringMember(const JSONValue& object, const QString& key, bool& broken)
{
    const JSONValue* member = object.find(key);
    if (!member)
        return std::nullopt;
    std::optional<QString> text = member->stringValue();
    if (!text)
        broken = true;
    return text;
}

} // namespace

std::vector<LinkPreview::MetaEntry> LinkPreview::metaEntries(const QString& html)
{
    std::vector<MetaEntry> entries;
    QRegularExpressionMatchIterator it = metaTag().globalMatch(html);
    while (it.hasNext()) {
        const Attributes attributes = attributesOf(it.next().captured(0));
        // "property" wins over "name" when a tag has both. A tag without either, or without
        // content, yields no entry.
        std::optional<QString> name = valueOf(attributes, "property");
        if (!name)
            name = valueOf(attributes, "name");
        const std::optional<QString> content = valueOf(attributes, "content");
        if (!name || !content)
            continue;
        // Content is decoded here, so values from metaValue() must not be decoded again:
        // "&amp;lt;" would wrongly end as "<".
        entries.push_back(MetaEntry{name->toLower(), decodeEntities(*content)});
    }
    return entries;
}

std::optional<QString> LinkPreview::metaValue(const QString& name, const std::vector<MetaEntry>& entries)
{
    for (const MetaEntry& entry : entries) {
        if (entry.name != name)
            continue;
        // The first entry of a name decides. If it is blank the value counts as absent, even when
        // a later entry of the same name has text.
        if (entry.content.trimmed().isEmpty())
            return std::nullopt;
        return entry.content;
    }
    return std::nullopt;
}

std::optional<QUrl> LinkPreview::resolve(const QString& reference, const QUrl& against)
{
    const QUrl relative(trimmedOfSpacesAndTabs(reference));
    if (!relative.isValid())
        return std::nullopt;
    const QUrl resolved = against.resolved(relative);
    if (!resolved.isValid())
        return std::nullopt;
    return resolved;
}

std::optional<QUrl> LinkPreview::siteIcon(const QString& html, const QUrl& url)
{
    std::optional<QUrl> touchIcon;
    std::optional<QUrl> plainIcon;
    QRegularExpressionMatchIterator it = linkTag().globalMatch(html);
    // Both kinds are sought because a touch icon is preferred even when it comes after a plain
    // one. The first usable link of each kind is kept, and the search ends early once both are
    // found.
    while (it.hasNext() && !(touchIcon && plainIcon)) {
        const Attributes attributes = attributesOf(it.next().captured(0));
        const std::optional<QString> rel = valueOf(attributes, "rel");
        const std::optional<QString> href = valueOf(attributes, "href");
        if (!rel || !href)
            continue;
        const QString reference = trimmedOfSpacesAndTabs(decodeEntities(*href));
        if (reference.isEmpty())
            continue;
        const std::optional<QString> type = valueOf(attributes, "type");
        if (type && type->toLower() == QLatin1String("image/svg+xml"))
            continue;
        const std::optional<QUrl> address = resolve(reference, url);
        // SVG icons are refused by suffix as well as by declared type. The path excludes the
        // query, so "/a.svg?v=2" is caught too.
        if (!address || !isWebScheme(*address) || address->path().toLower().endsWith(QLatin1String(".svg")))
            continue;
        // rel is a list of words: "shortcut icon" contains the token "icon", whereas "mask-icon"
        // is a different token and does not match.
        const QStringList tokens = rel->toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (!touchIcon
            && (tokens.contains(QLatin1String("apple-touch-icon"))
                || tokens.contains(QLatin1String("apple-touch-icon-precomposed"))))
            touchIcon = address;
        if (!plainIcon && tokens.contains(QLatin1String("icon")))
            plainIcon = address;
    }
    return touchIcon ? touchIcon : plainIcon;
}

QString LinkPreview::decodeEntities(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&#x27;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // The ampersand has to come last. "&amp;lt;" then ends as "&lt;"; decoded first, it would be
    // turned on into "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

LinkPreview LinkPreview::parse(const QString& html, const QUrl& url)
{
    const std::vector<MetaEntry> entries = metaEntries(html);
    LinkPreview preview;

    std::optional<QString> title = metaValue(QStringLiteral("og:title"), entries);
    if (!title) {
        // Unlike the meta values, the element's text is still raw and needs decoding.
        if (const std::optional<QString> element = titleElement(html))
            title = decodeEntities(*element);
    }
    preview.title = collapsed(title);

    for (const char* name : {"og:image", "og:image:url", "twitter:image"}) {
        const std::optional<QString> source = metaValue(QLatin1String(name), entries);
        if (!source)
            continue;
        const std::optional<QUrl> address = resolve(*source, url);
        if (address && isWebScheme(*address))
            preview.image = address;
        // The first name with a value settles the matter, even if its address turned out unusable;
        // the later names are tried only when the earlier ones are absent or blank.
        break;
    }

    std::optional<QString> description = metaValue(QStringLiteral("og:description"), entries);
    if (!description)
        description = metaValue(QStringLiteral("description"), entries);
    preview.description = collapsed(description);

    preview.icon = siteIcon(html, url);
    return preview;
}

// Absent fields are left out instead of written as null, since fromJSON() takes a missing member
// for an empty field but rejects one that is not a string.
JSONValue::Object LinkPreview::json() const
{
    JSONValue::Object object;
    if (title)
        object[QStringLiteral("title")] = JSONValue(*title);
    // Written fully encoded, to suit the strict parsing on the way back.
    if (image)
        object[QStringLiteral("image")] = JSONValue(image->toString(QUrl::FullyEncoded));
    if (description)
        object[QStringLiteral("description")] = JSONValue(*description);
    if (icon)
        object[QStringLiteral("icon")] = JSONValue(icon->toString(QUrl::FullyEncoded));
    return object;
}

std::optional<LinkPreview> LinkPreview::fromJSON(const JSONValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    bool broken = false;
    LinkPreview preview;
    preview.title = stringMember(value, QStringLiteral("title"), broken);
    preview.description = stringMember(value, QStringLiteral("description"), broken);
    // Pairs each key with the field it fills, so both addresses go through the same checks.
    for (auto [key, field] : {std::pair{"image", &LinkPreview::image}, std::pair{"icon", &LinkPreview::icon}}) {
        if (const std::optional<QString> text = stringMember(value, QLatin1String(key), broken)) {
            // One malformed address, an empty string included, rejects the whole value instead of
            // just dropping that field.
            const QUrl url(*text, QUrl::StrictMode);
            if (!url.isValid())
                return std::nullopt;
            preview.*field = url;
        }
    }
    // Checked after all four members are read, so a wrong type in any of them rejects the value.
    if (broken)
        return std::nullopt;
    return preview;
}

} // namespace tf
