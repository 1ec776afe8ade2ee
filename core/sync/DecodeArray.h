#pragma once

#include "core/model/values/JSONValue.h"

#include <optional>
#include <vector>

namespace tf {

// An array of server records as typed records, in the array's order. An
// absent member or one that is not an array gives an empty list; the first
// element that does not decode fails the whole call with the decoder's
// error (RecordDecodeError, or JSONError for a value that cannot be
// written), so a caller never works on part of a reply.
template <class R>
std::vector<R> decodeArray(const std::optional<JSONValue>& value)
{
    std::vector<R> records;
    const JSONValue::Array* items = value ? value->arrayValue() : nullptr;
    if (!items)
        return records;
    records.reserve(items->size());
    for (const JSONValue& item : *items)
        records.push_back(R::decode(item));
    return records;
}

} // namespace tf
