/*
 * Maps each kind to SQLite's name for it; a number outside the enum falls past the switch to "?".
 */
#include "platform/sql/Value.h"

namespace tf::sql {

const char* Value::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Null:
        return "NULL";
    case Kind::Integer:
        return "INTEGER";
    case Kind::Real:
        return "REAL";
    case Kind::Text:
        return "TEXT";
    case Kind::Blob:
        return "BLOB";
    }
    return "?";
}

} // namespace tf::sql
