#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct sqlite3_blob;

namespace tf::sql {

// One row's text or blob value read a stretch of bytes at a time. A query
// loads a column's whole value even to cut a prefix off it; this reads the
// pages of the bytes asked for alone. Opened by Handle::valueBytes, it lives
// within that handle's closure.
class ValueBytes {
public:
    ValueBytes(const ValueBytes&) = delete;
    ValueBytes& operator=(const ValueBytes&) = delete;
    ValueBytes(ValueBytes&& other) noexcept;
    ValueBytes& operator=(ValueBytes&&) = delete;
    ~ValueBytes();

    // The value's length in bytes.
    qsizetype size() const { return size_; }
    // Up to `count` bytes from `offset` on; fewer at the value's end.
    QByteArray read(qsizetype offset, qsizetype count) const;

private:
    friend class Handle;
    ValueBytes(sqlite3_blob* blob, QString where);

    sqlite3_blob* blob_;
    qsizetype size_;
    // The table and column, for errors.
    QString where_;
};

} // namespace tf::sql
