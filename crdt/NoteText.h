#pragma once

#include "crdt/Document.h"
#include "crdt/ObjId.h"

#include <string_view>

namespace tf::crdt {

// The form of a note's document, shared by the client's notes and the
// server's imports: the root holds the whole note as one text object under
// "text".
namespace NoteText {

inline constexpr std::string_view key = "text";

struct Made {
    Document document;
    ObjId text;
};

// A new note document holding `text` (Unicode scalars only).
Made create(std::u32string_view text);

} // namespace NoteText

} // namespace tf::crdt
