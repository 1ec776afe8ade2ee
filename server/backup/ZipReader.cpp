/*
 * Opens an archive from its end: the constructor finds the end record, parses the central
 * directory it points to, matches each entry with its local header and then compares the entries'
 * byte ranges. A failed check throws, so a constructed reader holds only entries that passed them.
 * Extraction streams one entry in chunks and checks its length and CRC as it goes. These steps
 * share the position of file_, which the const methods move too, so each seeks before it reads and
 * two extractions must not be interleaved.
 */
#include "server/backup/ZipReader.h"

#include "server/backup/ArchiveError.h"
#include "server/backup/ZipFormat.h"

#include <zlib.h>

#include <algorithm>

namespace tf::server {

using namespace ZipFormat;

namespace {

// Bounds each read and the inflate buffer to 1 MiB, whatever size an entry declares.
constexpr qint64 chunkBytes = 1 << 20;
constexpr qint64 maxCommentBytes = 0xFFFF;

[[noreturn]] void bad(const QString& why)
{
    throw ArchiveError(why);
}

// The ZIP64 extra field's values, in their fixed order, for the classic
// fields that hold the marker.
void readZip64Extra(const QByteArray& extra, std::uint64_t& size, std::uint64_t& packed, std::uint64_t* offset)
{
    // A block is a 2-byte id, a 2-byte length and that many bytes of payload; blocks with other
    // ids are stepped over.
    qsizetype at = 0;
    while (at + 4 <= extra.size()) {
        const auto id = get(extra, at, 2);
        const auto length = static_cast<qsizetype>(get(extra, at + 2, 2));
        if (at + 4 + length > extra.size())
            bad(QStringLiteral("an extra field runs past its header"));
        if (id == zip64ExtraId) {
            qsizetype v = at + 4;
            // Consumes 8 bytes only for a field that holds the marker, since the others have no
            // value in the block. If the sizes are classic and just the offset is marked, the
            // offset is therefore the first value, not the third.
            auto take = [&](std::uint64_t& field) {
                if (field != classicMax)
                    return;
                if (v + 8 > at + 4 + length)
                    bad(QStringLiteral("a ZIP64 field is too short"));
                field = get(extra, v, 8);
                v += 8;
            };
            take(size);
            take(packed);
            if (offset)
                take(*offset);
        }
        at += 4 + length;
    }
    if (size == classicMax || packed == classicMax || (offset && *offset == classicMax))
        bad(QStringLiteral("a size is marked as ZIP64 without a ZIP64 field"));
}

} // namespace

ZipReader::ZipReader(QIODevice& file) : file_(file), fileSize_(static_cast<std::uint64_t>(file.size()))
{
    std::uint64_t count = 0;
    std::uint64_t centralSize = 0;
    // findEnd also fills count and centralSize, which the next call needs.
    const std::uint64_t centralOffset = findEnd(count, centralSize);
    readCentral(centralOffset, centralSize, count);
    checkOverlaps(centralOffset);
}

// Returns exactly `bytes` bytes or throws, so callers can use get at fixed positions within the
// result. The length is compared with what is left after offset rather than added to it, because a
// sum with a forged 64-bit offset could wrap. A negative length becomes a huge unsigned number in
// the cast and is refused as well.
QByteArray ZipReader::readAt(std::uint64_t offset, qint64 bytes) const
{
    if (offset > fileSize_ || static_cast<std::uint64_t>(bytes) > fileSize_ - offset)
        bad(QStringLiteral("the archive is cut short"));
    if (!file_.seek(static_cast<qint64>(offset)))
        bad(QStringLiteral("cannot read the archive"));
    QByteArray out = file_.read(bytes);
    if (out.size() != bytes)
        bad(QStringLiteral("the archive is cut short"));
    return out;
}

std::uint64_t ZipReader::findEnd(std::uint64_t& count, std::uint64_t& centralSize) const
{
    if (fileSize_ < static_cast<std::uint64_t>(endBytes))
        bad(QStringLiteral("not a ZIP archive"));
    // A comment is at most 65535 bytes, so the end record starts within the last 22 + 65535 =
    // 65557 bytes.
    const qint64 tail = static_cast<qint64>(std::min<std::uint64_t>(fileSize_, endBytes + maxCommentBytes));
    const QByteArray last = readAt(fileSize_ - static_cast<std::uint64_t>(tail), tail);
    // The end record whose comment reaches exactly to the end of the file.
    qsizetype at = -1;
    // The signature may also turn up by chance inside the comment, so a match counts only if the
    // 2-byte comment length at offset 20 leads exactly to the end of the file.
    for (qsizetype i = last.size() - endBytes; i >= 0; --i) {
        if (get(last, i, 4) == endSignature && i + endBytes + static_cast<qsizetype>(get(last, i + 20, 2)) == last.size()) {
            at = i;
            break;
        }
    }
    if (at < 0)
        bad(QStringLiteral("not a ZIP archive, or one cut short"));
    if (get(last, at + 4, 2) != 0 || get(last, at + 6, 2) != 0)
        bad(QStringLiteral("archives on several disks are not read"));
    count = get(last, at + 10, 2);
    if (get(last, at + 8, 2) != count)
        bad(QStringLiteral("the entry counts disagree"));
    centralSize = get(last, at + 12, 4);
    std::uint64_t centralOffset = get(last, at + 16, 4);
    const std::uint64_t endOffset = fileSize_ - static_cast<std::uint64_t>(tail) + static_cast<std::uint64_t>(at);
    // A classic field at its maximum says that the real value is in the ZIP64 end record, which
    // must then exist.
    const bool marked = count == classicMaxEntries || centralSize == classicMax || centralOffset == classicMax;
    // The locator, when there is one, sits directly before the end record. It is looked for even
    // if no field is marked, and the ZIP64 values then replace the classic ones.
    if (endOffset >= static_cast<std::uint64_t>(locator64Bytes)) {
        const QByteArray locator = readAt(endOffset - locator64Bytes, locator64Bytes);
        if (get(locator, 0, 4) == locator64Signature) {
            const std::uint64_t end64Offset = get(locator, 8, 8);
            const QByteArray end64 = readAt(end64Offset, end64Bytes);
            // The record has to end before the locator begins. readAt has already held end64Offset
            // to the file's size, so this sum cannot wrap.
            if (get(end64, 0, 4) != end64Signature || end64Offset + end64Bytes > endOffset - locator64Bytes)
                bad(QStringLiteral("the ZIP64 end record is missing"));
            count = get(end64, 32, 8);
            if (get(end64, 24, 8) != count)
                bad(QStringLiteral("the entry counts disagree"));
            centralSize = get(end64, 40, 8);
            centralOffset = get(end64, 48, 8);
            if (centralOffset + centralSize > end64Offset)
                bad(QStringLiteral("the central directory runs past its end"));
            return centralOffset;
        }
    }
    if (marked)
        bad(QStringLiteral("the ZIP64 end record is missing"));
    if (centralOffset + centralSize > endOffset)
        bad(QStringLiteral("the central directory runs past its end"));
    return centralOffset;
}

void ZipReader::readCentral(std::uint64_t offset, std::uint64_t size, std::uint64_t count)
{
    // Each entry takes at least a fixed header: a count beyond that is a lie.
    if (count > size / centralHeaderBytes)
        bad(QStringLiteral("the central directory is too small for its entries"));
    // Must come before the reserve: readAt refuses a directory larger than the file, and with
    // count at most size / 46 that also bounds the memory reserved for entries_.
    const QByteArray dir = readAt(offset, static_cast<qint64>(size));
    qsizetype at = 0;
    entries_.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        if (at + centralHeaderBytes > dir.size() || get(dir, at, 4) != centralSignature)
            bad(QStringLiteral("a central directory entry is damaged"));
        const auto flags = get(dir, at + 8, 2);
        Entry e;
        e.method = static_cast<std::uint16_t>(get(dir, at + 10, 2));
        e.crc = static_cast<std::uint32_t>(get(dir, at + 16, 4));
        e.packedSize = get(dir, at + 20, 4);
        e.size = get(dir, at + 24, 4);
        const auto nameBytes = static_cast<qsizetype>(get(dir, at + 28, 2));
        const auto extraBytes = static_cast<qsizetype>(get(dir, at + 30, 2));
        const auto commentBytes = static_cast<qsizetype>(get(dir, at + 32, 2));
        const auto disk = get(dir, at + 34, 2);
        std::uint64_t headerOffset = get(dir, at + 42, 4);
        // Has to pass before the name and extra field are cut out, because mid would quietly
        // return less than asked for.
        if (at + centralHeaderBytes + nameBytes + extraBytes + commentBytes > dir.size())
            bad(QStringLiteral("a central directory entry runs past the directory"));
        // Bit 0 marks an encrypted entry and bit 6 strong encryption.
        if (flags & 0x0041)
            bad(QStringLiteral("encrypted entries are not read"));
        if (e.method != stored && e.method != deflated)
            bad(QStringLiteral("an entry is compressed in a way that is not read"));
        // 0xFFFF is the ZIP64 marker for this 16-bit field, not a disk number.
        if (disk != 0 && disk != 0xFFFF)
            bad(QStringLiteral("archives on several disks are not read"));
        const QByteArray name = dir.mid(at + centralHeaderBytes, nameBytes);
        e.name = QString::fromUtf8(name);
        // fromUtf8 puts a replacement character in place of invalid bytes, so such a name does not
        // convert back to the same bytes.
        if (e.name.toUtf8() != name)
            bad(QStringLiteral("an entry name is not UTF-8"));
        // Must run before the sizes are compared or used: until then either may still be the
        // marker, and two markers would pass as equal.
        readZip64Extra(dir.mid(at + centralHeaderBytes + nameBytes, extraBytes), e.size, e.packedSize, &headerOffset);
        if (e.method == stored && e.packedSize != e.size)
            bad(QStringLiteral("a stored entry's sizes disagree"));
        // Sets e.dataOffset, so it has to come before the entry is moved into the list.
        checkLocal(e, headerOffset, offset);
        entries_.push_back(std::move(e));
        at += centralHeaderBytes + nameBytes + extraBytes + commentBytes;
    }
}

// Compares the method and name with the directory's; the sizes and CRC used later are the
// directory's own.
void ZipReader::checkLocal(Entry& e, std::uint64_t headerOffset, std::uint64_t centralOffset) const
{
    const QByteArray head = readAt(headerOffset, localHeaderBytes);
    if (get(head, 0, 4) != localSignature)
        bad(QStringLiteral("an entry's local header is missing"));
    if (get(head, 8, 2) != e.method)
        bad(QStringLiteral("an entry's headers disagree"));
    const auto nameBytes = get(head, 26, 2);
    const auto extraBytes = get(head, 28, 2);
    if (readAt(headerOffset + localHeaderBytes, static_cast<qint64>(nameBytes)) != e.name.toUtf8())
        bad(QStringLiteral("an entry's headers disagree on its name"));
    // The lengths come from the local header because its extra field may differ in length from the
    // one in the directory. A header at 0 with a 5-byte name and no extra field puts the data at
    // 35.
    e.dataOffset = headerOffset + localHeaderBytes + nameBytes + extraBytes;
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (e.dataOffset > centralOffset || e.packedSize > centralOffset - e.dataOffset)
        bad(QStringLiteral("an entry runs into the central directory"));
}

void ZipReader::checkOverlaps(std::uint64_t centralOffset)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    for (const Entry& e : entries_)
        spans.emplace_back(e.dataOffset, e.dataOffset + e.packedSize);
    // Once sorted by start, comparing neighbours is enough. If one entry's data covers 35 to 135,
    // the next may not start before 165, since its own 30-byte header must fit between them.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) {
        // Local headers sit between entries' bytes, so even an empty entry
        // starts past the one before.
        if (spans[i].first < spans[i - 1].second + localHeaderBytes)
            bad(QStringLiteral("two entries share bytes"));
    }
    if (!spans.empty() && spans.back().second > centralOffset)
        bad(QStringLiteral("an entry runs into the central directory"));
}

// The CRC is known only after the bytes have been written, so a throw can leave part or all of an
// entry in `out`, and the caller must discard it.
void ZipReader::extract(const Entry& entry, QIODevice& out, std::uint64_t cap) const
{
    if (entry.size > cap)
        bad(QStringLiteral("%1 is larger than allowed").arg(entry.name));
    if (entry.method == stored)
        copyStored(entry, out);
    else
        inflate(entry, out, std::min(cap, entry.size));
}

void ZipReader::copyStored(const Entry& entry, QIODevice& out) const
{
    if (!file_.seek(static_cast<qint64>(entry.dataOffset)))
        bad(QStringLiteral("cannot read the archive"));
    uLong crc = crc32(0, nullptr, 0);
    // readCentral has made sure that a stored entry's size equals its packed size, so this count
    // serves for both reading and writing.
    std::uint64_t left = entry.size;
    while (left > 0) {
        const QByteArray part = file_.read(static_cast<qint64>(std::min<std::uint64_t>(left, chunkBytes)));
        if (part.isEmpty())
            bad(QStringLiteral("the archive is cut short"));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(part.constData()), static_cast<uInt>(part.size()));
        if (out.write(part) != part.size())
            throw ArchiveError(QStringLiteral("cannot write %1: %2").arg(entry.name, out.errorString()));
        left -= static_cast<std::uint64_t>(part.size());
    }
    if (crc != entry.crc)
        bad(QStringLiteral("%1 fails its CRC").arg(entry.name));
}

void ZipReader::inflate(const Entry& entry, QIODevice& out, std::uint64_t cap) const
{
    z_stream z{};
    // Negative window bits select raw deflate: ZIP entries carry no zlib header or checksum.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw ArchiveError(QStringLiteral("cannot start inflating"));
    // Frees zlib's state on each way out, including the throws below. It is declared after
    // inflateInit2 has succeeded, so there is a state to free.
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};
    if (!file_.seek(static_cast<qint64>(entry.dataOffset)))
        bad(QStringLiteral("cannot read the archive"));
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t packedLeft = entry.packedSize;
    std::uint64_t produced = 0;
    QByteArray output(chunkBytes, Qt::Uninitialized);
    int status = Z_OK;
    // Lives outside the loop because z.next_in points into it between calls.
    QByteArray input;
    while (status != Z_STREAM_END) {
        if (z.avail_in == 0) {
            // The stream has not reached its end, yet the packed bytes the directory declares are
            // used up.
            if (packedLeft == 0)
                bad(QStringLiteral("%1 is cut short").arg(entry.name));
            input = file_.read(static_cast<qint64>(std::min<std::uint64_t>(packedLeft, chunkBytes)));
            if (input.isEmpty())
                bad(QStringLiteral("the archive is cut short"));
            packedLeft -= static_cast<std::uint64_t>(input.size());
            z.next_in = reinterpret_cast<Bytef*>(input.data());
            z.avail_in = static_cast<uInt>(input.size());
        }
        while (z.avail_in > 0 && status != Z_STREAM_END) {
            z.next_out = reinterpret_cast<Bytef*>(output.data());
            z.avail_out = static_cast<uInt>(output.size());
            status = ::inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                bad(QStringLiteral("%1 is not valid deflated data").arg(entry.name));
            // The part of the buffer zlib left unused is subtracted: with 1048000 of 1048576 bytes
            // still free, 576 were produced.
            const auto n = static_cast<std::uint64_t>(output.size()) - z.avail_out;
            produced += n;
            // Checked before the write, so nothing past the cap reaches `out`. An entry that
            // declares 1000 bytes fails here even if a single pass fills the whole 1 MiB buffer.
            if (produced > cap)
                bad(QStringLiteral("%1 inflates past its size").arg(entry.name));
            crc = crc32(crc, reinterpret_cast<const Bytef*>(output.constData()), static_cast<uInt>(n));
            if (out.write(output.constData(), static_cast<qint64>(n)) != static_cast<qint64>(n))
                throw ArchiveError(QStringLiteral("cannot write %1: %2").arg(entry.name, out.errorString()));
            // Z_BUF_ERROR alone is not fatal, but without any output it means no progress, and the
            // loop could spin forever.
            if (status == Z_BUF_ERROR && n == 0)
                bad(QStringLiteral("%1 is not valid deflated data").arg(entry.name));
        }
    }
    // The deflate stream marks its own end; packed bytes after it mean that the declared packed
    // size is wrong.
    if (packedLeft != 0 || z.avail_in != 0)
        bad(QStringLiteral("%1 has bytes past its end").arg(entry.name));
    // Too many bytes were caught by the cap, which is at most entry.size, so this finds an entry
    // that came out short.
    if (produced != entry.size)
        bad(QStringLiteral("%1 has the wrong size").arg(entry.name));
    if (crc != entry.crc)
        bad(QStringLiteral("%1 fails its CRC").arg(entry.name));
}

} // namespace tf::server
