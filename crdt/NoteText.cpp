/*
 * Builds a note document with one text object under key; an empty text leaves that object without
 * an update.
 */
#include "crdt/NoteText.h"

namespace tf::crdt::NoteText {

Made create(std::u32string_view text)
{
    Document document = Document::create();
    const ObjId id = document.putObject(document.root(), key, ObjType::Text);
    if (!text.empty())
        document.updateText(id, text);
    return Made{std::move(document), id};
}

} // namespace tf::crdt::NoteText
