/*
 * Turns XML property list text into nested QVariants by recursive descent over one shared
 * QXmlStreamReader. parse checks the root element and passes the first value to readValue, which
 * reads scalars itself and hands containers to readDict or readArray; these call readValue again
 * for their items. Since they share the reader's position, a successful read has to stop on the
 * end tag of its own element, or the caller's loop would lose its place. A nullopt at any level
 * fails the whole parse.
 */
#include "core/net/PropertyList.h"

#include <QXmlStreamReader>

namespace tf::PropertyList {

namespace {

// Bounds the recursion, and with it the stack use: the top value has depth 0, a value at depth 64
// is still read and one at 65 fails the parse.
constexpr int maxDepth = 64;

std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth);

std::optional<QVariant> readDict(QXmlStreamReader& xml, int depth)
{
    QVariantMap map;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key")) {
            return std::nullopt;
        }
        const QString key = xml.readElementText();
        if (!xml.readNextStartElement()) {
            return std::nullopt;
        }
        auto value = readValue(xml, depth + 1);
        if (!value) {
            return std::nullopt;
        }
        // insert replaces, so a repeated key keeps its last value.
        map.insert(key, *value);
    }
    // readNextStartElement returns false at the dict's end tag and also on broken XML; hasError
    // tells the two apart.
    return xml.hasError() ? std::nullopt : std::optional<QVariant>(map);
}

std::optional<QVariant> readArray(QXmlStreamReader& xml, int depth)
{
    QVariantList list;
    while (xml.readNextStartElement()) {
        auto value = readValue(xml, depth + 1);
        if (!value) {
            return std::nullopt;
        }
        list.push_back(*value);
    }
    return xml.hasError() ? std::nullopt : std::optional<QVariant>(list);
}

// Called with the reader on a value's start element; leaves it on its end.
std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth)
{
    if (depth > maxDepth) {
        return std::nullopt;
    }
    const QString name = xml.name().toString();
    if (name == QLatin1String("dict")) {
        return readDict(xml, depth);
    }
    if (name == QLatin1String("array")) {
        return readArray(xml, depth);
    }
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        // An error met while skipping stays in the reader, where the enclosing loop or parse finds
        // it.
        xml.skipCurrentElement();
        return QVariant(name == QLatin1String("true"));
    }
    const QString text = xml.readElementText();
    if (xml.hasError()) {
        return std::nullopt;
    }
    bool ok = false;
    if (name == QLatin1String("string") || name == QLatin1String("date")) {
        return QVariant(text);
    }
    if (name == QLatin1String("integer")) {
        const qlonglong n = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(n) : std::nullopt;
    }
    if (name == QLatin1String("real")) {
        const double d = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(d) : std::nullopt;
    }
    if (name == QLatin1String("data")) {
        // Strict decoding refuses whitespace, which wrapped data contains, so it is removed first:
        // "QU" and "JD" on two lines become "QUJD", the bytes "ABC".
        auto decoded = QByteArray::fromBase64Encoding(text.simplified().remove(QLatin1Char(' ')).toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? std::optional<QVariant>(*decoded) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<QVariant> parse(const QByteArray& text)
{
    QXmlStreamReader xml(text);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist")) {
        return std::nullopt;
    }
    if (!xml.readNextStartElement()) {
        return std::nullopt;
    }
    auto value = readValue(xml, 0);
    if (!value) {
        return std::nullopt;
    }
    // Nothing but the end of <plist> may follow.
    if (xml.readNextStartElement() || xml.hasError()) {
        return std::nullopt;
    }
    return value;
}

} // namespace tf::PropertyList
