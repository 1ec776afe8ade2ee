#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

namespace tf::server {

// A note record's content made from plain text, in the document form the
// client's notes open: the body (padded base64 of the saved document), its
// plain text and the checklist read from it.
namespace NoteFromText {

JSONValue::Object fields(const QString& text);

} // namespace NoteFromText

} // namespace tf::server
