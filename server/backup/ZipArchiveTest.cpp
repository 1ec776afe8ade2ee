/*
 * Checks the ZIP writer and reader against each other and against an outside judge. The first two
 * tests write an archive to a temporary file, let the unzip program verify it and read it back
 * through ZipReader. The last test builds archives with rawZip instead, spoils them and expects
 * ArchiveError. An archive must be finished and flushed before unzip starts, because that separate
 * process sees just what has left the QFile's buffer.
 */
#include "server/backup/ArchiveError.h"
#include "server/backup/ZipReader.h"
#include "server/backup/ZipWriter.h"
#include "testing/server/RawZip.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

const QDateTime modified = QDateTime(QDate(2026, 3, 9), QTime(10, 30), Qt::UTC);

QByteArray randomBytes(qsizetype n)
{
    QByteArray out(n, Qt::Uninitialized);
    for (char& c : out)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return out;
}

// Debian's unzip, testing every entry's CRC and the directory.
void expectUnzipPasses(const QString& path)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // A failed ASSERT_ returns from this helper alone: the test is marked as failed, but its
    // caller goes on.
    ASSERT_FALSE(unzip.isEmpty()) << "unzip is missing: scripts/deps installs it";
    QProcess p;
    p.start(unzip, {QStringLiteral("-tqq"), path});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
}

// Returns a map from name to bytes, so a comparison does not depend on entry order; a repeated
// name would keep just its last bytes.
std::map<QString, QByteArray> readBack(QIODevice& file)
{
    std::map<QString, QByteArray> out;
    const ZipReader zip(file);
    for (const ZipReader::Entry& e : zip.entries()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The entry's declared size serves as the cap, so the cap check cannot fail here, while
        // the size and CRC checks still count.
        zip.extract(e, buffer, e.size);
        out[e.name] = bytes;
    }
    return out;
}

// The classic layout, and the same entries with bounds so low that every
// size, offset and the count take ZIP64 records: both pass unzip and read
// back byte for byte.
TEST(ZipArchive, WrittenArchivesPassUnzipAndReadBack)
{
    struct Case {
        const char* name;
        ZipWriter::Bounds bounds;
        bool zip64;
    };
    // With Bounds{16, 1} a value above 16 or a count above 1 goes to ZIP64. The 30-byte
    // backup.json does so by its size; the empty and the one-byte entry keep classic sizes and do
    // so by their offsets, so mixed extra fields are covered too.
    const Case cases[] = {
        {"classic", ZipWriter::Bounds{}, false},
        {"zip64", ZipWriter::Bounds{16, 1}, true},
    };
    const std::map<QString, QByteArray> entries{
        {QStringLiteral("backup.json"), QByteArray(R"({"format":"tallyforge-export"})")},
        {QStringLiteral("files/0190a1b2-0000-7000-8000-000000000001"), randomBytes(300 * 1024)},
        {QStringLiteral("files/0190a1b2-0000-7000-8000-000000000002"), QByteArray()},
        {QStringLiteral("files/ünïcode"), QByteArray("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("a.zip")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ZipWriter zip(file, modified, c.bounds);
        for (const auto& [name, bytes] : entries)
            zip.add(name, bytes);
        zip.finish();
        file.flush();
        expectUnzipPasses(file.fileName());
        EXPECT_EQ(readBack(file), entries);
        // readBack leaves the device wherever its last read ended.
        file.seek(0);
        EXPECT_EQ(file.readAll().contains(QByteArray("PK\x06\x06", 4)), c.zip64);
    }
}

TEST(ZipArchive, MoreEntriesThanTheClassicCountHolds)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("many.zip")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ZipWriter zip(file, modified);
    // This is 65546, whose low 16 bits alone would say 10. It is above the default bound of
    // 0xFFFE, so ZIP64 records appear without lowered bounds.
    constexpr int count = 0x10000 + 10;
    for (int i = 0; i < count; ++i)
        zip.add(QStringLiteral("files/%1").arg(i), QByteArray::number(i % 10));
    zip.finish();
    file.flush();
    expectUnzipPasses(file.fileName());
    const ZipReader reader(file);
    ASSERT_EQ(reader.entries().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(reader.entries().back().name, QStringLiteral("files/%1").arg(count - 1));
}

// Every way an archive can lie about itself is caught, when the archive is
// opened or at the latest when the entry is extracted, before any byte
// past the cap is produced.
TEST(ZipArchive, ReaderRefusesDamagedAndForgedArchives)
{
    const QByteArray text = QByteArray("hello, archive ").repeated(200);
    const QByteArray zeros(4 * 1024 * 1024, '\0');
    const QByteArray good = rawZip({storedEntry("a.txt", text), deflatedEntry("b.txt", text)});
    auto changed = [](QByteArray bytes, qsizetype at, char c) {
        bytes[at] = c;
        return bytes;
    };
    RawZipEntry bomb = deflatedEntry("bomb", zeros);
    // Declares 1000 bytes for 4 MiB of zeros. The cap of 1 << 30 lets that claim through extract's
    // first check, so the count kept while inflating has to stop it.
    bomb.size = 1000;
    RawZipEntry badCrc = storedEntry("a.txt", text);
    badCrc.crc ^= 1;
    RawZipEntry bzip2 = storedEntry("a.txt", text);
    bzip2.method = 12;
    RawZipEntry encrypted = storedEntry("a.txt", text);
    encrypted.flags |= 1;
    RawZipEntry liesAboutSize = storedEntry("a.txt", text);
    liesAboutSize.size += 10;
    RawZipEntry truncatedDeflate = deflatedEntry("b.txt", text);
    truncatedDeflate.data.chop(5);

    struct Case {
        const char* name;
        QByteArray archive;
        std::uint64_t cap;
    };
    // The 32 bytes of text pass the 22-byte minimum and fail in the search for an end record; the
    // empty file fails the minimum itself. A byte cut or added at the end breaks the rule that the
    // end record reaches exactly to the end of the file. Offset 40 lies beyond the 30-byte local
    // header and the 5-byte name.
    const Case cases[] = {
        {"not an archive", QByteArray("just some text, not a zip at all"), 1 << 20},
        {"empty file", QByteArray(), 1 << 20},
        {"cut in half", good.left(good.size() / 2), 1 << 20},
        {"last byte cut", good.left(good.size() - 1), 1 << 20},
        {"bytes after the end", good + "trailing", 1 << 20},
        {"a flipped data byte", changed(good, 40, 'X'), 1 << 20},
        {"a wrong CRC", rawZip({badCrc}), 1 << 20},
        {"a bomb claiming a small size", rawZip({bomb}), 1 << 30},
        {"larger than the cap", rawZip({deflatedEntry("big", zeros)}), 1 << 20},
        {"an unknown method", rawZip({bzip2}), 1 << 20},
        {"encrypted", rawZip({encrypted}), 1 << 20},
        {"stored sizes that differ", rawZip({liesAboutSize}), 1 << 20},
        {"deflated data cut short", rawZip({truncatedDeflate}), 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.archive;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Opening and extracting share one statement, since some cases fail in the constructor and
        // others not until extract.
        EXPECT_THROW(
            {
                const ZipReader zip(buffer);
                for (const ZipReader::Entry& e : zip.entries()) {
                    QByteArray out;
                    QBuffer sink(&out);
                    sink.open(QIODevice::WriteOnly);
                    zip.extract(e, sink, c.cap);
                    ASSERT_LE(static_cast<std::uint64_t>(out.size()), c.cap);
                }
            },
            ArchiveError);
    }
    // The good archive itself reads.
    QByteArray bytes = good;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Without this check the refusals above could stem from rawZip itself rather than from the
    // damage.
    const std::map<QString, QByteArray> expected{{QStringLiteral("a.txt"), text}, {QStringLiteral("b.txt"), text}};
    EXPECT_EQ(readBack(buffer), expected);
}

} // namespace
} // namespace tf::server
