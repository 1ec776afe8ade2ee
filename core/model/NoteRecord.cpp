/*
 * Checks a note's body through the limits passed in.
 */
#include "core/model/NoteRecord.h"

#include "core/model/Limits.h"

namespace tf {

void NoteRecord::ensureWithinLimit(const Limits& limits) const
{
    limits.ensureNoteDocument(body);
}

} // namespace tf
