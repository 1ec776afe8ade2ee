/*
 * Hands the saved body to the given limits for checking.
 */
#include "core/model/records/NoteRecord.h"

#include "core/model/rules/Limits.h"

namespace tf {

void NoteRecord::ensureWithinLimit(const Limits& limits) const
{
    limits.ensureNoteDocument(body);
}

} // namespace tf
