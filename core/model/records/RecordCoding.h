#pragma once

// Record coding: every record type declares its fields once, in declaration
// order, and this one engine writes and reads its JSON form from that table.
// The store codes rows from the same table.
//
//     struct SubtaskRecord : SyncRecord<SubtaskRecord> {
//         QString id;
//         std::int64_t revision = 0;
//         std::optional<QString> createdAt;
//         QString title;
//         ...
//         static constexpr auto fields()
//         {
//             using R = SubtaskRecord;
//             return FieldList{
//                 Field{"id", &R::id},
//                 Field{"revision", &R::revision},
//                 Field{"created_at", &R::createdAt},
//                 Field{"title", &R::title, Editable},
//                 ...
//             };
//         }
//     };
//
// A field's key is its JSON key and its column name. Its kind follows from the
// member's type (`Field::kind`):
//     QString                       text
//     std::int64_t                  integer (JSON: a whole number within 64 bits)
//     bool                          boolean (JSON: true or false only)
//     QByteArray                    bytes (JSON: standard base64 text; row: BLOB)
//     QStringList                   list of texts (JSON: array of strings; row: that array as JSON text)
//     std::vector<T>, T with fields()  list of nested objects (JSON: array of objects; row: JSON text)
// A member of type std::optional<...> is an optional field (absent when the
// key is missing or null; left out when written); any other member is required.
// `Editable` marks the keys a local edit may change; their order in the table
// is the order of `editableFields()`.
//
// Entry points: RecordCoding::toJSON(record), RecordCoding::decode<R>(json)
// (strict; RecordDecodeError), RecordCoding::syncJSON(record) (the fill-in of
// SyncRecord::json()), RecordCoding::editableFields<R>().
//
// For row coding and other generic work:
//     RecordCoding::forEachField<R>([&](const auto& field, const QString& key) {
//         using F = std::decay_t<decltype(field)>;   // Field<R, M>
//         // F::Value (the member type), F::Stored (without optional), F::isOptional,
//         // F::kind, field.editable, field.get(record) (const or mutable reference)
//     });
//     RecordCoding::jsonValue(value) / RecordCoding::fromJSON<T>(json, path)
//         code one member value (QStringList and nested lists give the array the
//         row keeps as JSON text).

#include "core/model/records/FieldList.h"
#include "core/model/values/JSONValue.h"
#include "platform/error/TfError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace tf {

// Reading a record from JSON failed: a required key is missing or null, a
// value has the wrong kind, or a number is not a whole 64-bit number.
class RecordDecodeError : public TfError {
public:
    enum class Reason { missingKey, nullValue, wrongKind, numberDoesNotFit, invalidBase64 };

    RecordDecodeError(Reason reason, QString path, QString message)
        : TfError(std::move(message)), reason_(reason), path_(std::move(path))
    {
    }
    Reason reason() const { return reason_; }
    // The key, with the index and key inside nested values ("checklist[2].text").
    const QString& path() const { return path_; }

private:
    Reason reason_;
    QString path_;
};

enum FieldFlag { NotEditable = 0, Editable = 1 };

enum class FieldKind { text, integer, boolean, bytes, textList, objectList };

template <class T>
concept HasFields = requires { T::fields(); };

namespace detail {

template <class T>
struct OptionalTraits {
    using Stored = T;
    static constexpr bool isOptional = false;
};
template <class T>
struct OptionalTraits<std::optional<T>> {
    using Stored = T;
    static constexpr bool isOptional = true;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
constexpr FieldKind kindOf()
{
    if constexpr (std::is_same_v<T, QString>)
        return FieldKind::text;
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return FieldKind::integer;
    else if constexpr (std::is_same_v<T, bool>)
        return FieldKind::boolean;
    else if constexpr (std::is_same_v<T, QByteArray>)
        return FieldKind::bytes;
    else if constexpr (std::is_same_v<T, QStringList>)
        return FieldKind::textList;
    else if constexpr (IsVector<T>::value && HasFields<typename T::value_type>)
        return FieldKind::objectList;
    else
        static_assert(sizeof(T) == 0, "a record field needs one of the coded member types");
}

} // namespace detail

template <class R, class M>
struct Field {
    using Record = R;
    using Value = M;
    using Stored = typename detail::OptionalTraits<M>::Stored;
    static constexpr bool isOptional = detail::OptionalTraits<M>::isOptional;
    static constexpr FieldKind kind = detail::kindOf<Stored>();

    constexpr Field(const char* k, M R::*m, FieldFlag flag = NotEditable)
        : key(k), member(m), editable(flag == Editable)
    {
    }

    const M& get(const R& record) const { return record.*member; }
    M& get(R& record) const { return record.*member; }

    const char* key;
    M R::*member;
    bool editable;
};

namespace RecordCoding {

namespace detail {

template <class R>
constexpr std::size_t fieldCount = decltype(R::fields())::size;

// The keys as QStrings, made once per record type.
template <class R>
const std::vector<QString>& keys()
{
    static const std::vector<QString> cached = [] {
        std::vector<QString> out;
        R::fields().apply([&](const auto&... f) { (out.push_back(QString::fromLatin1(f.key)), ...); });
        return out;
    }();
    return cached;
}

[[noreturn]] void fail(RecordDecodeError::Reason reason, const QString& path, const JSONValue* found);
QString describeKind(const JSONValue& v);
void checkWritable(const JSONValue& v);

} // namespace detail

template <class R, class Visit>
void forEachField(Visit&& visit)
{
    const auto& names = detail::keys<R>();
    std::size_t i = 0;
    R::fields().apply([&](const auto&... f) { ((visit(f, names[i]), ++i), ...); });
}

template <class R>
const QStringList& editableFields()
{
    static const QStringList cached = [] {
        QStringList out;
        forEachField<R>([&](const auto& f, const QString& key) {
            if (f.editable)
                out.push_back(key);
        });
        return out;
    }();
    return cached;
}

template <class R>
JSONValue toJSON(const R& record);
template <class R>
R decodeObject(const JSONValue& value, const QString& path);

// One member value (not optional) in its JSON form.
template <class T>
JSONValue jsonValue(const T& value)
{
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool>) {
        return JSONValue(value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return JSONValue(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return JSONValue(QString::fromLatin1(value.toBase64()));
    } else if constexpr (std::is_same_v<T, QStringList>) {
        JSONValue::Array items;
        items.reserve(static_cast<std::size_t>(value.size()));
        for (const QString& s : value)
            items.emplace_back(s);
        return JSONValue(std::move(items));
    } else {
        JSONValue::Array items;
        items.reserve(value.size());
        for (const auto& item : value)
            items.push_back(toJSON(item));
        return JSONValue(std::move(items));
    }
}

QString textFromJSON(const JSONValue& v, const QString& path);
std::int64_t integerFromJSON(const JSONValue& v, const QString& path);
bool booleanFromJSON(const JSONValue& v, const QString& path);
QByteArray bytesFromJSON(const JSONValue& v, const QString& path);
QStringList textListFromJSON(const JSONValue& v, const QString& path);
const JSONValue::Array& arrayFromJSON(const JSONValue& v, const QString& path);

// One member value (not optional) read strictly from JSON; `path` names it in errors.
template <class T>
T fromJSON(const JSONValue& v, const QString& path)
{
    if constexpr (std::is_same_v<T, QString>) {
        return textFromJSON(v, path);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return integerFromJSON(v, path);
    } else if constexpr (std::is_same_v<T, bool>) {
        return booleanFromJSON(v, path);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return bytesFromJSON(v, path);
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return textListFromJSON(v, path);
    } else {
        using Item = typename T::value_type;
        const JSONValue::Array& items = arrayFromJSON(v, path);
        T out;
        out.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            out.push_back(decodeObject<Item>(items[i], path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
        return out;
    }
}

// The record's JSON form: every required field, optional fields only when present.
template <class R>
JSONValue toJSON(const R& record)
{
    JSONValue::Object out;
    forEachField<R>([&](const auto& f, const QString& key) {
        using F = std::decay_t<decltype(f)>;
        const auto& value = f.get(record);
        if constexpr (F::isOptional) {
            if (value)
                out.emplace(key, jsonValue(*value));
        } else {
            out.emplace(key, jsonValue(value));
        }
    });
    return JSONValue(std::move(out));
}

template <class R>
R decodeObject(const JSONValue& value, const QString& path)
{
    const JSONValue::Object* object = value.objectValue();
    if (!object)
        detail::fail(RecordDecodeError::Reason::wrongKind, path, &value);
    R record;
    forEachField<R>([&](const auto& f, const QString& key) {
        using F = std::decay_t<decltype(f)>;
        const QString at = path.isEmpty() ? key : path + QLatin1Char('.') + key;
        auto it = object->find(key);
        const JSONValue* member = it == object->end() ? nullptr : &it->second;
        if constexpr (F::isOptional) {
            if (!member || member->isNull())
                f.get(record).reset();
            else
                f.get(record) = fromJSON<typename F::Stored>(*member, at);
        } else {
            if (!member)
                detail::fail(RecordDecodeError::Reason::missingKey, at, nullptr);
            if (member->isNull())
                detail::fail(RecordDecodeError::Reason::nullValue, at, member);
            f.get(record) = fromJSON<typename F::Stored>(*member, at);
        }
    });
    return record;
}

// Strict reading of a record from a JSON object; keys the record lacks are
// ignored. Throws JSONError when the value could not be written as JSON text
// (a non-finite number anywhere), RecordDecodeError otherwise.
template <class R>
R decode(const JSONValue& value)
{
    detail::checkWritable(value);
    return decodeObject<R>(value, QString());
}

// The JSON form with every editable key present: absent ones as null, "kind" as "todo".
JSONValue::Object fillEditable(JSONValue::Object object, const QStringList& editable);

template <class R>
JSONValue::Object syncJSON(const R& record)
{
    JSONValue form = toJSON(record);
    const JSONValue::Object* object = form.objectValue();
    return fillEditable(object ? *object : JSONValue::Object(), editableFields<R>());
}

} // namespace RecordCoding

// Records that have a JSON form but are not synced (BlockRecord).
template <class Derived>
class CodedRecord {
public:
    JSONValue toJSON() const { return RecordCoding::toJSON(static_cast<const Derived&>(*this)); }
    static Derived decode(const JSONValue& value) { return RecordCoding::decode<Derived>(value); }

    bool operator==(const CodedRecord&) const = default;
};

} // namespace tf
