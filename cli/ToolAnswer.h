#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tf::cli {

// What a tool answers: the content blocks of a file, then the answer's
// JSON, then notes; or a sentence that is an error.
struct ToolAnswer {
    JSONValue::Array blocks;
    std::optional<JSONValue> json;
    QStringList notes;
    QString error;
};

} // namespace tf::cli
