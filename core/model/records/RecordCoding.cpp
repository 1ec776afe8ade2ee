/*
 * Supplies the non-template part of record coding: strict readers for single JSON values, the
 * errors they raise and the fill-in of editable keys. The templates in the header pick a reader by
 * member type and pass a path, which each reader hands to fail() so the error names the exact
 * place.
 */
#include "core/model/records/RecordCoding.h"

#include "core/model/values/StrictBase64.h"

#include <cmath>

namespace tf::RecordCoding {

namespace detail {

QString describeKind(const JSONValue& v)
{
    switch (v.kind()) {
    case JSONValue::Kind::Bool: return QStringLiteral("a boolean");
    case JSONValue::Kind::Number: return QStringLiteral("a number");
    case JSONValue::Kind::String: return QStringLiteral("a string");
    case JSONValue::Kind::Array: return QStringLiteral("an array");
    case JSONValue::Kind::Object: return QStringLiteral("an object");
    case JSONValue::Kind::Null: return QStringLiteral("null");
    }
    return {};
}

namespace {

// An empty path means the top-level value itself, as decode() starts with one.
QString where(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("the record") : QStringLiteral("\"%1\"").arg(path);
}

} // namespace

// Throws for each reason, which callers rely on: they dereference their optional or pointer right
// after the check. found may be null for missingKey, but wrongKind and numberDoesNotFit read it.
void fail(RecordDecodeError::Reason reason, const QString& path, const JSONValue* found)
{
    using Reason = RecordDecodeError::Reason;
    QString message;
    switch (reason) {
    case Reason::missingKey:
        message = QStringLiteral("No value for the key \"%1\"").arg(path);
        break;
    case Reason::nullValue:
        message = QStringLiteral("Null for the key \"%1\", where a value is required").arg(path);
        break;
    case Reason::wrongKind:
        message = QStringLiteral("Wrong kind of value for %1: found %2").arg(where(path), describeKind(*found));
        break;
    case Reason::numberDoesNotFit:
        message = QStringLiteral("The number %1 for %2 is not a whole number within 64 bits")
                      .arg(found->description(), where(path));
        break;
    case Reason::invalidBase64:
        message = QStringLiteral("The text for %1 is not valid base64").arg(where(path));
        break;
    }
    throw RecordDecodeError(reason, path, message);
}

// Walks nested arrays and objects to the bottom, because decode() runs this before reading fields:
// an infinite number is refused even under a key that the record would ignore.
void checkWritable(const JSONValue& v)
{
    switch (v.kind()) {
    case JSONValue::Kind::Number:
        if (!std::isfinite(*v.numberValue()))
            throw JSONError(QStringLiteral("cannot write the number %1 as JSON").arg(*v.numberValue()));
        return;
    case JSONValue::Kind::Array:
        for (const JSONValue& item : *v.arrayValue())
            checkWritable(item);
        return;
    case JSONValue::Kind::Object:
        for (const auto& member : *v.objectValue())
            checkWritable(member.second);
        return;
    default:
        return;
    }
}

} // namespace detail

using Reason = RecordDecodeError::Reason;

QString textFromJSON(const JSONValue& v, const QString& path)
{
    std::optional<QString> s = v.stringValue();
    if (!s)
        detail::fail(Reason::wrongKind, path, &v);
    return *s;
}

std::int64_t integerFromJSON(const JSONValue& v, const QString& path)
{
    std::optional<double> d = v.numberValue();
    if (!d)
        detail::fail(Reason::wrongKind, path, &v);
    std::optional<std::int64_t> n = v.intValue();
    // A number that is not whole is refused, not rounded: 2.5 truncates to 2 and differs, so it
    // fails, while 2.0 passes and gives 2.
    if (!n || std::trunc(*d) != *d)
        detail::fail(Reason::numberDoesNotFit, path, &v);
    return *n;
}

bool booleanFromJSON(const JSONValue& v, const QString& path)
{
    std::optional<bool> b = v.boolValue();
    if (!b)
        detail::fail(Reason::wrongKind, path, &v);
    return *b;
}

QByteArray bytesFromJSON(const JSONValue& v, const QString& path)
{
    // A value that is not a string already fails inside textFromJSON as wrongKind; invalidBase64
    // is left for strings that do not decode.
    std::optional<QByteArray> bytes = StrictBase64::decode(textFromJSON(v, path));
    if (!bytes)
        detail::fail(Reason::invalidBase64, path, &v);
    return std::move(*bytes);
}

// Returns a reference into v, so v must outlive its use.
const JSONValue::Array& arrayFromJSON(const JSONValue& v, const QString& path)
{
    const JSONValue::Array* items = v.arrayValue();
    if (!items)
        detail::fail(Reason::wrongKind, path, &v);
    return *items;
}

QStringList textListFromJSON(const JSONValue& v, const QString& path)
{
    const JSONValue::Array& items = arrayFromJSON(v, path);
    QStringList out;
    out.reserve(static_cast<qsizetype>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        out.push_back(textFromJSON(items[i], path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
    return out;
}

JSONValue::Object fillEditable(JSONValue::Object object, const QStringList& editable)
{
    static const QString kindKey = QStringLiteral("kind");
    for (const QString& key : editable) {
        if (object.find(key) == object.end())
            object.emplace(key, key == kindKey ? JSONValue(QStringLiteral("todo")) : JSONValue());
    }
    return object;
}

} // namespace tf::RecordCoding
