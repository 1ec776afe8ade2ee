/*
 * Reuses the previous QString of a column when the UTF-8 bytes are equal.
 */
#include "platform/sql/RepeatedTexts.h"

#include <cstring>

namespace tf::sql {

QString RepeatedTexts::text(int column, const char* utf8, int size)
{
    Last& last = last_[static_cast<std::size_t>(column)];
    if (size > maxBytes || last.missesInARow >= missesBeforeGivingUp)
        return QString::fromUtf8(utf8, size);
    if (last.valid && last.utf8.size() == static_cast<std::size_t>(size)
        && std::memcmp(last.utf8.data(), utf8, static_cast<std::size_t>(size)) == 0) {
        last.missesInARow = 0;
        return last.text;
    }
    // The first text is no miss: seventeen different ones in a row make 16 misses, and from then
    // on the column is converted without comparing, for the life of the object.
    if (last.valid)
        ++last.missesInARow;
    last.utf8.assign(utf8, static_cast<std::size_t>(size));
    last.text = QString::fromUtf8(utf8, size);
    last.valid = true;
    return last.text;
}

} // namespace tf::sql
