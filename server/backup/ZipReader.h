#pragma once

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

namespace tf::server {

// Reads a ZIP archive strictly, from its central directory: one disk, no
// encryption, stored or deflated entries, each entry's local header
// agreeing with the directory and no two entries' bytes overlapping.
// Anything else throws ArchiveError. Names are only text here: nothing
// makes a path of them.
class ZipReader {
public:
    struct Entry {
        QString name;
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint64_t packedSize = 0;
        std::uint64_t size = 0;
        // Where the entry's bytes start.
        std::uint64_t dataOffset = 0;
    };

    // `file` stays open and seekable while the reader is used.
    explicit ZipReader(QIODevice& file);

    const std::vector<Entry>& entries() const { return entries_; }

    // Writes the entry's bytes to `out`, checking its size and CRC; throws
    // ArchiveError once the bytes would pass `cap` (whatever the directory
    // claims) or do not match it.
    void extract(const Entry& entry, QIODevice& out, std::uint64_t cap) const;

private:
    QByteArray readAt(std::uint64_t offset, qint64 bytes) const;
    std::uint64_t findEnd(std::uint64_t& count, std::uint64_t& centralSize) const;
    void readCentral(std::uint64_t offset, std::uint64_t size, std::uint64_t count);
    void checkLocal(Entry& e, std::uint64_t headerOffset, std::uint64_t centralOffset) const;
    void checkOverlaps(std::uint64_t centralOffset);
    void copyStored(const Entry& entry, QIODevice& out) const;
    void inflate(const Entry& entry, QIODevice& out, std::uint64_t cap) const;

    QIODevice& file_;
    std::uint64_t fileSize_;
    std::vector<Entry> entries_;
};

} // namespace tf::server
