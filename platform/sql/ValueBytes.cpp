/*
 * Owns an open blob handle until destruction and reads ranges from it, cut to the size taken once
 * at construction.
 */
#include "platform/sql/ValueBytes.h"

#include "platform/sql/SqlError.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace tf::sql {

ValueBytes::ValueBytes(sqlite3_blob* blob, QString where)
    : blob_(blob), size_(sqlite3_blob_bytes(blob)), where_(std::move(where))
{
}

// The source is left with a null handle, so the blob is closed once.
ValueBytes::ValueBytes(ValueBytes&& other) noexcept
    : blob_(std::exchange(other.blob_, nullptr)), size_(other.size_), where_(std::move(other.where_))
{
}

ValueBytes::~ValueBytes()
{
    if (blob_)
        sqlite3_blob_close(blob_);
}

QByteArray ValueBytes::read(qsizetype offset, qsizetype count) const
{
    const qsizetype from = std::clamp<qsizetype>(offset, 0, size_);
    // With a size of 10, offset 8 and count 5 read 2 bytes; an offset of 12 becomes 10 and reads
    // none.
    const qsizetype n = std::clamp<qsizetype>(count, 0, size_ - from);
    QByteArray bytes(n, Qt::Uninitialized);
    if (n == 0)
        return bytes;
    const int rc = sqlite3_blob_read(blob_, bytes.data(), static_cast<int>(n), static_cast<int>(from));
    if (rc != SQLITE_OK)
        throw SqlError(rc, QString::fromUtf8(sqlite3_errstr(rc)), where_);
    return bytes;
}

} // namespace tf::sql
