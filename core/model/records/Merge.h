#pragma once

#include "core/model/values/JSONValue.h"

#include <QStringList>

#include <optional>

namespace tf::Merge {

// Three-way merge of one record's JSON: a local edit of an editable key wins,
// everything else is the server's. `base` is the last server copy known before
// the local change, if any; `mine` the local record's json(); `theirs` the
// server's copy. Keys outside `editable` come from `theirs` untouched.
JSONValue::Object threeWay(const std::optional<JSONValue::Object>& base, const JSONValue::Object& mine,
    const JSONValue::Object& theirs, const QStringList& editable);

} // namespace tf::Merge
