/*
 * Writes each entry as a local header followed by its bytes, then goes back to fill in the CRC,
 * and remembers name, size, CRC and offset for the directory. finish turns those records into the
 * central directory and the end records. at_ counts the bytes written from 0 and is used as an
 * absolute position, so the archive has to start at the beginning of the device. The calls must be
 * any number of adds, then one finish.
 */
#include "server/backup/ZipWriter.h"

#include "server/backup/ArchiveError.h"
#include "server/backup/ZipFormat.h"

#include <QBuffer>

#include <zlib.h>

namespace tf::server {

using namespace ZipFormat;

namespace {

constexpr qint64 chunkBytes = 1 << 20;
// Made by: ZIP 4.5 on Unix, so readers take the mode in the attributes.
constexpr std::uint16_t madeBy = (3 << 8) | 45;
constexpr std::uint16_t classicVersion = 20;
constexpr std::uint16_t zip64Version = 45;
// The Unix mode goes in the upper 16 bits of the external attributes: 0100644 is 0x81A4, which
// gives 0x81A40000.
constexpr std::uint32_t regularFileMode = 0100644u << 16;

// Five bits of hour, six of minute and five of seconds halved, so an odd second is rounded down.
// 10:30:00 becomes 10 << 11 | 30 << 5 = 0x53C0.
std::uint16_t dosTime(const QTime& t)
{
    return static_cast<std::uint16_t>((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

// The year has seven bits counted from 1980, hence the clamp to 2107. 9 March 2026 becomes 46 << 9
// | 3 << 5 | 9 = 0x5C69.
std::uint16_t dosDate(const QDate& d)
{
    const int year = std::clamp(d.year(), 1980, 2107);
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (d.month() << 5) | d.day());
}

} // namespace

ZipWriter::ZipWriter(QIODevice& out, const QDateTime& modified) : ZipWriter(out, modified, Bounds{}) {}

ZipWriter::ZipWriter(QIODevice& out, const QDateTime& modified, Bounds bounds)
    : out_(out), dosTime_(dosTime(modified.toUTC().time())), dosDate_(dosDate(modified.toUTC().date())), bounds_(bounds)
{
}

// Keeps at_ in step with the device, so whatever extends the archive has to go through here.
void ZipWriter::write(const QByteArray& bytes)
{
    if (out_.write(bytes) != bytes.size())
        throw ArchiveError(QStringLiteral("cannot write the archive: %1").arg(out_.errorString()));
    at_ += static_cast<std::uint64_t>(bytes.size());
}

void ZipWriter::add(const QString& name, QIODevice& source, std::int64_t size)
{
    Entry e;
    e.name = name.toUtf8();
    e.size = static_cast<std::uint64_t>(size);
    e.offset = at_;
    const bool big = large(e.size);

    // Sizes are known beforehand; the CRC goes in once the bytes are through.
    QByteArray head;
    put32(head, localSignature);
    put16(head, big ? zip64Version : classicVersion);
    put16(head, utf8NameFlag);
    put16(head, stored);
    put16(head, dosTime_);
    put16(head, dosDate_);
    // Placeholder for the CRC, 14 bytes into the header.
    put32(head, 0);
    put32(head, big ? classicMax : e.size);
    put32(head, big ? classicMax : e.size);
    put16(head, e.name.size());
    // Four bytes of id and length plus two 8-byte sizes, which are equal because the entry is
    // stored.
    put16(head, big ? 20 : 0);
    head += e.name;
    if (big) {
        put16(head, zip64ExtraId);
        put16(head, 16);
        put64(head, e.size);
        put64(head, e.size);
    }
    write(head);

    uLong crc = crc32(0, nullptr, 0);
    std::int64_t left = size;
    while (left > 0) {
        const QByteArray part = source.read(std::min<qint64>(left, chunkBytes));
        if (part.isEmpty())
            throw ArchiveError(QStringLiteral("%1 ended %2 bytes early").arg(name).arg(left));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(part.constData()), static_cast<uInt>(part.size()));
        write(part);
        left -= part.size();
    }
    e.crc = static_cast<std::uint32_t>(crc);

    QByteArray crcBytes;
    put32(crcBytes, e.crc);
    // Writes to out_ directly, since overwriting the placeholder must not advance at_; the last
    // seek returns to the end for what follows.
    if (!out_.seek(static_cast<qint64>(e.offset) + 14) || out_.write(crcBytes) != 4 || !out_.seek(static_cast<qint64>(at_)))
        throw ArchiveError(QStringLiteral("cannot write the archive: %1").arg(out_.errorString()));
    entries_.push_back(std::move(e));
}

void ZipWriter::add(const QString& name, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    add(name, buffer, bytes.size());
}

// The extra field holds just the values whose classic fields carry the marker, sizes before
// offset, the order readZip64Extra expects. With only a large offset it has 8 bytes of payload, 12
// with its id and length.
void ZipWriter::writeCentral(const Entry& e)
{
    const bool bigSize = large(e.size);
    const bool bigOffset = large(e.offset);
    QByteArray extra;
    if (bigSize) {
        put64(extra, e.size);
        put64(extra, e.size);
    }
    if (bigOffset)
        put64(extra, e.offset);
    QByteArray head;
    put32(head, centralSignature);
    put16(head, madeBy);
    put16(head, extra.isEmpty() ? classicVersion : zip64Version);
    put16(head, utf8NameFlag);
    put16(head, stored);
    put16(head, dosTime_);
    put16(head, dosDate_);
    put32(head, e.crc);
    put32(head, bigSize ? classicMax : e.size);
    put32(head, bigSize ? classicMax : e.size);
    put16(head, e.name.size());
    put16(head, extra.isEmpty() ? 0 : extra.size() + 4);
    put16(head, 0); // comment
    put16(head, 0); // disk
    put16(head, 0); // internal attributes
    put32(head, regularFileMode);
    put32(head, bigOffset ? classicMax : e.offset);
    head += e.name;
    if (!extra.isEmpty()) {
        put16(head, zip64ExtraId);
        put16(head, extra.size());
        head += extra;
    }
    write(head);
}

void ZipWriter::writeEnd(std::uint64_t centralOffset, std::uint64_t centralSize)
{
    const std::uint64_t count = entries_.size();
    const bool zip64 = count > bounds_.entries || large(centralOffset) || large(centralSize);
    QByteArray end;
    if (zip64) {
        // Taken before anything is written: the records are gathered in `end` first, so at_ is
        // still where the ZIP64 record will start.
        const std::uint64_t end64Offset = at_;
        put32(end, end64Signature);
        // The size field leaves out the signature and itself, 12 bytes together, so it says 56 -
        // 12 = 44.
        put64(end, end64Bytes - 12);
        put16(end, madeBy);
        put16(end, zip64Version);
        put32(end, 0);
        put32(end, 0);
        put64(end, count);
        put64(end, count);
        put64(end, centralSize);
        put64(end, centralOffset);
        put32(end, locator64Signature);
        put32(end, 0);
        put64(end, end64Offset);
        put32(end, 1);
    }
    // Each classic field is marked on its own: too many entries give a count of 0xFFFF while a
    // small directory offset stays readable in place.
    const bool manyEntries = count > bounds_.entries;
    put32(end, endSignature);
    put16(end, 0);
    put16(end, 0);
    put16(end, manyEntries ? classicMaxEntries : count);
    put16(end, manyEntries ? classicMaxEntries : count);
    put32(end, large(centralSize) ? classicMax : centralSize);
    put32(end, large(centralOffset) ? classicMax : centralOffset);
    put16(end, 0);
    write(end);
}

void ZipWriter::finish()
{
    // Must be taken before the directory is written, as at_ moves with each entry and the
    // difference below is the directory's size.
    const std::uint64_t centralOffset = at_;
    for (const Entry& e : entries_)
        writeCentral(e);
    writeEnd(centralOffset, at_ - centralOffset);
}

} // namespace tf::server
