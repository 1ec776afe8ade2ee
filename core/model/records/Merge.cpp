/*
 * Merges local edits into the server's copy of a record, key by key, treating a missing key as
 * null.
 */
#include "core/model/records/Merge.h"

namespace tf::Merge {

namespace {

JSONValue memberOrNull(const JSONValue::Object& object, const QString& key)
{
    auto it = object.find(key);
    return it == object.end() ? JSONValue() : it->second;
}

} // namespace

JSONValue::Object threeWay(const std::optional<JSONValue::Object>& base, const JSONValue::Object& mine,
    const JSONValue::Object& theirs, const QStringList& editable)
{
    JSONValue::Object result = theirs;
    for (const QString& key : editable) {
        JSONValue m = memberOrNull(mine, key);
        // Without a base nothing can be shown to be unchanged, so each editable key counts as a
        // local edit, even one missing from mine.
        bool changedLocally = !base || m != memberOrNull(*base, key);
        if (changedLocally)
            result.insert_or_assign(key, std::move(m));
    }
    return result;
}

} // namespace tf::Merge
