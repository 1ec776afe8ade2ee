#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace tf::sql {

// One SQLite value: NULL, INTEGER, REAL, TEXT or BLOB. Booleans are stored as
// the integers 0 and 1; QByteArray always means a BLOB, never text.
class Value {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(std::int64_t{b ? 1 : 0}) {}
    Value(int n) : v_(std::int64_t{n}) {}
    Value(unsigned n) : v_(std::int64_t{n}) {}
    Value(long n) : v_(std::int64_t{n}) {}
    Value(long long n) : v_(static_cast<std::int64_t>(n)) {}
    Value(double d) : v_(d) {}
    Value(const char* utf8) : v_(QString::fromUtf8(utf8)) {}
    Value(QString s) : v_(std::move(s)) {}
    Value(QByteArray blob) : v_(std::move(blob)) {}
    template<typename T>
    Value(const std::optional<T>& o)
    {
        if (o)
            *this = Value(*o);
    }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&v_); }
    const double* real() const { return std::get_if<double>(&v_); }
    const QString* text() const { return std::get_if<QString>(&v_); }
    const QByteArray* blob() const { return std::get_if<QByteArray>(&v_); }

    bool operator==(const Value&) const = default;

    // "NULL", "INTEGER", ... for error texts.
    static const char* kindName(Kind kind);

private:
    std::variant<std::monostate, std::int64_t, double, QString, QByteArray> v_;
};

} // namespace tf::sql
