#pragma once

#include "platform/error/TfError.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace tf {

// Reading or writing JSON failed: malformed text, too deep, a non-finite number.
class JSONError : public TfError {
public:
    using TfError::TfError;
};

// Reading stopped: the parsed form would take more memory than allowed.
class JSONTooLarge : public JSONError {
public:
    using JSONError::JSONError;
};

// The one in-memory form of untyped JSON. Numbers are doubles; writing
// follows the integer rule (whole and below 10^15 → digits only) and sorts
// object keys. Equality compares texts by canonical equivalence.
class JSONValue {
public:
    enum class Kind { Bool, Number, String, Array, Object, Null };
    using Array = std::vector<JSONValue>;
    // Keys are unique; std::map keeps them sorted by UTF-16 code unit, which
    // is the order the writer uses.
    using Object = std::map<QString, JSONValue>;

    JSONValue() = default; // null
    JSONValue(std::nullptr_t) {}
    JSONValue(bool b) : v_(b) {}
    JSONValue(int n) : v_(static_cast<double>(n)) {}
    JSONValue(long n) : v_(static_cast<double>(n)) {}
    JSONValue(long long n) : v_(static_cast<double>(n)) {}
    JSONValue(unsigned n) : v_(static_cast<double>(n)) {}
    JSONValue(double d) : v_(d) {}
    JSONValue(const char* s) : v_(QString::fromUtf8(s)) {}
    // A single character is a text, never its code as a number.
    JSONValue(char c) : v_(QString(QLatin1Char(c))) {}
    JSONValue(QChar c) : v_(QString(c)) {}
    JSONValue(QString s) : v_(std::move(s)) {}
    JSONValue(Array a) : v_(std::make_shared<const Array>(std::move(a))) {}
    JSONValue(Object o) : v_(std::make_shared<const Object>(std::move(o))) {}

    static JSONValue number(double d) { return JSONValue(d); }
    static JSONValue array(std::initializer_list<JSONValue> items) { return JSONValue(Array(items)); }
    // Duplicate keys in a literal are a programming error (asserted).
    static JSONValue object(std::initializer_list<std::pair<const QString, JSONValue>> members);

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }

    // Member of an object, or nullopt when not an object or no such key.
    std::optional<JSONValue> operator[](const QString& key) const;
    const JSONValue* find(const QString& key) const;

    std::optional<QString> stringValue() const;
    std::optional<bool> boolValue() const;
    // Fraction cut toward zero; nullopt when not finite or outside int64.
    std::optional<std::int64_t> intValue() const;
    std::optional<double> numberValue() const;
    const Array* arrayValue() const;
    const Object* objectValue() const;

    // Parsing: strict JSON, at most `maxDepth` nested arrays/objects, and
    // JSONTooLarge once the parsed form would hold about `maxBytes` (a
    // small text of many empty values takes many times its size).
    static constexpr int defaultMaxDepth = 512;
    static JSONValue parse(const QByteArray& utf8, int maxDepth = defaultMaxDepth);
    static JSONValue parse(const QByteArray& utf8, int maxDepth, qint64 maxBytes);
    static std::optional<JSONValue> tryParse(const QByteArray& utf8, int maxDepth = defaultMaxDepth) noexcept;

    // Compact JSON, sorted keys, the integer rule; throws JSONError on a
    // non-finite number anywhere inside.
    QByteArray serialize() const;
    // Same text, or "?" when the value cannot be written.
    QString description() const;

    friend bool operator==(const JSONValue& a, const JSONValue& b);
    friend bool operator!=(const JSONValue& a, const JSONValue& b) { return !(a == b); }
    std::size_t hash() const;

private:
    using Storage = std::variant<std::monostate, bool, double, QString,
        std::shared_ptr<const Array>, std::shared_ptr<const Object>>;
    Storage v_;
};

struct JSONValueHash {
    std::size_t operator()(const JSONValue& v) const { return v.hash(); }
};

} // namespace tf
