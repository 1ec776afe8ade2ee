/*
 * Decodes a preference row through one row and record pair shared by the whole process: a call
 * whose row equals the kept one, in column names and values, copies the kept record instead of
 * decoding.
 */
#include "core/store/DecodedPreference.h"

#include "core/store/RowCoding.h"

#include <mutex>
#include <optional>

namespace tf {

namespace {

struct Kept {
    std::mutex lock;
    std::optional<sql::Row> row;
    ListPreferenceRecord record;
};

Kept& kept()
{
    static Kept last;
    return last;
}

bool sameRow(const sql::Row& a, const sql::Row& b)
{
    if (a.columnNames() != b.columnNames())
        return false;
    for (int i = 0; i < a.columnCount(); ++i) {
        if (!(a.at(i) == b.at(i)))
            return false;
    }
    return true;
}

} // namespace

ListPreferenceRecord DecodedPreference::of(const sql::Row& row)
{
    Kept& last = kept();
    {
        std::lock_guard guard(last.lock);
        if (last.row && sameRow(*last.row, row))
            return last.record;
    }
    // Decoded with the lock released, so a long decode holds up no other thread; two threads may
    // decode at once, and the last to finish is kept.
    ListPreferenceRecord record = RowCoding::decode<ListPreferenceRecord>(row);
    std::lock_guard guard(last.lock);
    last.row = row;
    last.record = record;
    return record;
}

} // namespace tf
