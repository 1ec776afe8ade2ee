#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

namespace tf::server {

// Writes a ZIP archive of stored (uncompressed) entries to a seekable
// device. Each entry's CRC-32 is taken while its bytes stream through and
// written back into its local header, so no entry is held in memory.
// ZIP64 records appear only where a size, an offset or the entry count
// passes what the classic fields hold.
class ZipWriter {
public:
    // The largest values the classic fields take; lower in tests, so that
    // small archives carry the ZIP64 records.
    struct Bounds {
        std::uint64_t value = 0xFFFFFFFEu;
        std::uint64_t entries = 0xFFFEu;
    };

    ZipWriter(QIODevice& out, const QDateTime& modified);
    ZipWriter(QIODevice& out, const QDateTime& modified, Bounds bounds);

    // Throws ArchiveError when the device fails or `source` gives other
    // than `size` bytes.
    void add(const QString& name, QIODevice& source, std::int64_t size);
    void add(const QString& name, const QByteArray& bytes);
    // The central directory and its end; nothing may be added after.
    void finish();

private:
    struct Entry {
        QByteArray name;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
    };

    void write(const QByteArray& bytes);
    void writeCentral(const Entry& e);
    void writeEnd(std::uint64_t centralOffset, std::uint64_t centralSize);
    bool large(std::uint64_t v) const { return v > bounds_.value; }

    QIODevice& out_;
    std::uint16_t dosTime_;
    std::uint16_t dosDate_;
    Bounds bounds_;
    std::vector<Entry> entries_;
    std::uint64_t at_ = 0;
};

} // namespace tf::server
