/*
 * Drives SaveFiles::commit and SaveFiles::overwrite against real files, each test in a temporary
 * directory of its own. The commit tests hand over a QSaveFile, written or never opened, and then
 * look at the returned flag and at what is on disk. The overwrite tests start from a path and
 * compare the bytes read back, or expect a refusal where no file can be made.
 */
#include "platform/files/SaveFiles.h"

#include "testing/files/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A file that is missing or cannot be opened reads as empty, so a match with non-empty text also
// proves that the file is there.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SaveFiles, ASaveCutByAFullDiskLeavesTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old text");
    }
    // Small enough to stay in the file's buffer until the end: only the
    // final flush meets the limit.
    const QByteArray fresh(3000, 'x');
    bool saved = true;
    {
        // The limit lasts for this block alone. The 3000 bytes exceed its 1024, yet write still
        // reports all of them as taken, so commit is the first call that can show the failure.
        tf::testing::FileSizeLimit limit(1024);
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(fresh), fresh.size());
        saved = tf::SaveFiles::commit(file);
        EXPECT_FALSE(file.errorString().isEmpty());
    }
    // Checked after the block, when the QSaveFile is destroyed and its temporary file should be
    // gone too.
    EXPECT_FALSE(saved);
    EXPECT_EQ(contents(path), QByteArray("the old text"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.txt")}) << "no partial file";

    // The same bytes to the same path succeed once the limit is lifted, which ties the earlier
    // failure to the limit.
    QSaveFile again(path);
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.write(fresh);
    EXPECT_TRUE(tf::SaveFiles::commit(again));
    EXPECT_EQ(contents(path), fresh);
}

// Over a longer file, a shorter one, none, or a file that may not be read,
// the file holds the new bytes and nothing else.
TEST(SaveFiles, AnOverwrittenFileHoldsJustTheNewBytes)
{
    struct Case {
        const char* what;
        // nullopt leaves the path without a file, unlike an empty array, which would create an
        // empty one.
        std::optional<QByteArray> old;
        QByteArray fresh;
        bool writeOnly = false;
    };
    // The longer file goes from 100,000 bytes to 4, so old bytes left past the end would show up
    // in the comparison.
    const Case cases[] = {
        {"a longer file", QByteArray(100'000, 'x'), "{\n}\n"},
        {"a shorter file", QByteArray("ab"), QByteArray(5000, 'y')},
        {"a file of the same length", QByteArray("abc"), "xyz"},
        {"no file", std::nullopt, "fresh"},
        {"nothing written over a file", QByteArray("old"), QByteArray()},
        {"a file that may not be read", QByteArray(64, 'x'), "fresh", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.json"));
        if (c.old) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(*c.old);
        }
        if (c.writeOnly) {
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        }
        EXPECT_TRUE(tf::SaveFiles::overwrite(path, c.fresh));
        // Read permission has to come back before contents opens the file, or the write-only case
        // would compare against an empty array.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(contents(path), c.fresh);
    }
}

TEST(SaveFiles, APlaceThatCannotHoldAFileIsNotWritten)
{
    QTemporaryDir dir;
    EXPECT_FALSE(tf::SaveFiles::overwrite(dir.path(), "bytes")) << "a folder";
    const QString missing = dir.filePath(QStringLiteral("no/such/report.json"));
    EXPECT_FALSE(tf::SaveFiles::overwrite(missing, "bytes"));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(SaveFiles, AFileThatWasNeverOpenedIsNotSaved)
{
    QTemporaryDir dir;
    QSaveFile file(dir.filePath(QStringLiteral("never.txt")));
    EXPECT_FALSE(tf::SaveFiles::commit(file));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("never.txt"))));
}

} // namespace
