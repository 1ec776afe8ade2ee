/*
 * Implements the strict readers that the page coding builds on. Keyed readers fetch a value
 * through member or optionalMember, check its type, and throw PageDecodeError with the path
 * extended by the key. Nothing is coerced from one JSON type to another. References and pointers
 * returned here point into the JSON passed in, which must outlive them.
 */
#include "core/pages/PageJSON.h"

#include "core/model/records/RecordCoding.h"
#include "core/pages/PageDecodeError.h"

#include <cmath>
#include <limits>

namespace tf::PageJSON {

namespace {

QString where(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("the value") : QStringLiteral("\"%1\"").arg(path);
}

[[noreturn]] void wrongType(const JSONValue& value, const char* expected, const QString& path)
{
    // The three-argument arg fills its places in one pass, so a "%1" inside a key is not replaced
    // again.
    throw PageDecodeError(path, QStringLiteral("Expected %1 for %2, found %3")
                                    .arg(QLatin1String(expected), where(path), RecordCoding::detail::describeKind(value)));
}

} // namespace

// At the root the key stands alone without a leading dot; below it, "blocks[1]" and "id" give
// "blocks[1].id".
QString keyPath(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

QString indexPath(const QString& path, std::size_t index)
{
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

const JSONValue::Object& object(const JSONValue& value, const QString& path)
{
    const JSONValue::Object* o = value.objectValue();
    if (!o) {
        wrongType(value, "an object", path);
    }
    return *o;
}

// Null means missing or JSON null. A value of the wrong type is still returned, for the caller to
// reject.
const JSONValue* optionalMember(const JSONValue::Object& object, const QString& key)
{
    auto it = object.find(key);
    if (it == object.end() || it->second.isNull()) {
        return nullptr;
    }
    return &it->second;
}

// Only a missing key fails here. JSON null is returned like any other value, so a required string
// that is null is reported as a wrong type, not as a missing key.
const JSONValue& member(const JSONValue::Object& object, const QString& key, const QString& path)
{
    auto it = object.find(key);
    if (it == object.end()) {
        throw PageDecodeError(keyPath(path, key), QStringLiteral("No value for the key %1").arg(where(keyPath(path, key))));
    }
    return it->second;
}

QString string(const JSONValue::Object& object, const QString& key, const QString& path)
{
    const JSONValue& value = member(object, key, path);
    std::optional<QString> text = value.stringValue();
    if (!text) {
        wrongType(value, "a string", keyPath(path, key));
    }
    return *text;
}

std::optional<QString> optionalString(const JSONValue::Object& object, const QString& key, const QString& path)
{
    const JSONValue* value = optionalMember(object, key);
    if (!value) {
        return std::nullopt;
    }
    std::optional<QString> text = value->stringValue();
    if (!text) {
        wrongType(*value, "a string", keyPath(path, key));
    }
    return text;
}

std::int64_t integer(const JSONValue::Object& object, const QString& key, const QString& path)
{
    const JSONValue& value = member(object, key, path);
    const std::optional<double> number = value.numberValue();
    if (!number) {
        wrongType(value, "an integer", keyPath(path, key));
    }
    // Numbers are doubles: the largest 64-bit integer reads back as 2^63.
    constexpr double limit = 9223372036854775808.0;
    const double d = *number;
    // Rejects fractions such as 1.5, NaN, infinities and anything beyond 2^63 on either side.
    // Exactly -2^63 passes, as it is the smallest 64-bit integer.
    if (!std::isfinite(d) || std::trunc(d) != d || d < -limit || d > limit) {
        throw PageDecodeError(keyPath(path, key), QStringLiteral("The number %1 for %2 is not a whole number within 64 bits")
                                                      .arg(value.description(), where(keyPath(path, key))));
    }
    // 2^63 itself is one more than the type can hold, and casting it would be undefined behaviour.
    // The largest integer, 9223372036854775807, rounds up to this double when stored, so mapping
    // it back keeps that value intact.
    if (d == limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(d);
}

bool boolean(const JSONValue::Object& object, const QString& key, const QString& path)
{
    const JSONValue& value = member(object, key, path);
    std::optional<bool> b = value.boolValue();
    if (!b) {
        wrongType(value, "true or false", keyPath(path, key));
    }
    return *b;
}

const JSONValue::Array& array(const JSONValue& value, const QString& path)
{
    const JSONValue::Array* items = value.arrayValue();
    if (!items) {
        wrongType(value, "an array", path);
    }
    return *items;
}

// Never returns, which lets callers use the looked-up value right after their check.
void unknownName(const QString& what, const QString& name, const QString& path)
{
    throw PageDecodeError(path, QStringLiteral("Unknown %1 \"%2\" for %3").arg(what, name, where(path)));
}

} // namespace tf::PageJSON
