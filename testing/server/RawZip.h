/*
 * Turns a list of entries into the bytes of one ZIP archive held in memory. The entry builders
 * fill in a checksum and sizes that agree with the data, and a test may then change any field
 * before handing the entry to the writer. The writer copies the fields as given and checks none of
 * them, so a false size or checksum reaches the reader under test unchanged. Only the stored
 * length, name length, offsets and entry counts are worked out from the real bytes.
 */
#pragma once

// Test helper: ZIP archives put together field by field, so a test can
// make the damaged, forged and deflated archives a writer never would.

#include <QByteArray>
#include <QString>

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace tf::server::testing {

struct RawZipEntry {
    QByteArray name;
    QByteArray data; // as stored in the archive (deflated for method 8)
    std::uint32_t crc = 0;
    // Written independently of data.size(), so the two may disagree; only the low 32 bits reach
    // the archive.
    std::uint64_t size = 0; // the unpacked size the headers claim
    std::uint16_t method = 0;
    std::uint16_t flags = 0x0800;
};

inline std::uint32_t crcOf(const QByteArray& bytes)
{
    return static_cast<std::uint32_t>(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
}

inline QByteArray rawDeflate(const QByteArray& bytes)
{
    // Negative window bits make zlib emit a bare deflate stream without its own header and
    // trailer, which is the form ZIP method 8 holds.
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case length, so the single Z_FINISH call below has room for the
    // whole stream; the buffer is then cut to total_out.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(bytes.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

inline RawZipEntry storedEntry(const QByteArray& name, const QByteArray& bytes)
{
    return RawZipEntry{name, bytes, crcOf(bytes), static_cast<std::uint64_t>(bytes.size()), 0, 0x0800};
}

inline RawZipEntry deflatedEntry(const QByteArray& name, const QByteArray& bytes)
{
    return RawZipEntry{name, rawDeflate(bytes), crcOf(bytes), static_cast<std::uint64_t>(bytes.size()), 8, 0x0800};
}

inline QByteArray rawZip(const std::vector<RawZipEntry>& entries)
{
    // Appends the low bytes of v, least significant first: 0x04034b50 in 4 bytes becomes 50 4b 03
    // 04. Higher bytes are dropped.
    auto put = [](QByteArray& out, std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    QByteArray body, central;
    for (const RawZipEntry& e : entries) {
        // Taken before the entry is appended, so it points at its local header. After a first
        // entry with a 5-byte name and 10 bytes of data, the second starts at 30 + 5 + 10 = 45.
        const auto offset = static_cast<std::uint64_t>(body.size());
        // The 26 bytes that local header and central record share, in the same order, so both
        // always make the same claims about an entry.
        auto common = [&](QByteArray& out) {
            put(out, 20, 2);
            put(out, e.flags, 2);
            put(out, e.method, 2);
            put(out, 0, 4); // time and date
            put(out, e.crc, 4);
            put(out, static_cast<std::uint64_t>(e.data.size()), 4);
            put(out, e.size, 4);
            put(out, static_cast<std::uint64_t>(e.name.size()), 2);
            put(out, 0, 2);
        };
        put(body, 0x04034b50, 4);
        common(body);
        body += e.name + e.data;
        put(central, 0x02014b50, 4);
        put(central, 20, 2);
        common(central);
        put(central, 0, 2); // comment
        put(central, 0, 2); // disk
        put(central, 0, 2); // internal attributes
        put(central, 0, 4); // external attributes
        put(central, offset, 4);
        central += e.name;
    }
    QByteArray out = body + central;
    put(out, 0x06054b50, 4);
    put(out, 0, 4);
    put(out, entries.size(), 2);
    put(out, entries.size(), 2);
    put(out, static_cast<std::uint64_t>(central.size()), 4);
    // The directory directly follows the bodies, so their total length is also its offset.
    put(out, static_cast<std::uint64_t>(body.size()), 4);
    put(out, 0, 2);
    return out;
}

} // namespace tf::server::testing
