#pragma once

#include "core/model/records/EntityType.h"
#include "core/model/values/JSONValue.h"
#include "core/model/records/RecordCoding.h"

#include <QStringList>

#include <concepts>
#include <cstdint>

namespace tf {

// The contract of the nineteen synced record types. A record derives from
// SyncRecord<Itself> (a to-do's child through TaskChildRecord<Itself>), has
// public `id` and `revision`, declares
// `static constexpr EntityType entityType` and its `fields()` table
// (RecordCoding.h); everything else follows from the table.
template <class Derived>
class SyncRecord {
public:
    // The record's JSON form: absent optional fields left out.
    JSONValue toJSON() const { return RecordCoding::toJSON(self()); }
    // The JSON form with every editable key present (null, or "todo" for
    // "kind"): the base of a change, a push body, a side of a merge.
    JSONValue::Object json() const { return RecordCoding::syncJSON(self()); }
    static Derived decode(const JSONValue& value) { return RecordCoding::decode<Derived>(value); }
    static const QStringList& editableFields() { return RecordCoding::editableFields<Derived>(); }
    static constexpr bool isLeaf() { return EntityType(Derived::entityType).isLeaf(); }

    bool operator==(const SyncRecord&) const = default;

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

template <class R>
concept SyncRecordType = std::derived_from<R, SyncRecord<R>> && std::equality_comparable<R>
    && requires(R record, const R& constRecord, const JSONValue& value) {
           { R::entityType } -> std::convertible_to<EntityType>;
           { constRecord.id } -> std::convertible_to<QString>;
           { record.revision = std::int64_t{} };
           { R::editableFields() } -> std::convertible_to<QStringList>;
           { R::isLeaf() } -> std::convertible_to<bool>;
           { constRecord.json() } -> std::same_as<JSONValue::Object>;
           { R::decode(value) } -> std::same_as<R>;
       };

} // namespace tf
