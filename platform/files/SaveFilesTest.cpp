#include "platform/files/SaveFiles.h"

#include "testing/files/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
        tf::testing::FileSizeLimit limit(1024);
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(fresh), fresh.size());
        saved = tf::SaveFiles::commit(file);
        EXPECT_FALSE(file.errorString().isEmpty());
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(contents(path), QByteArray("the old text"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.txt")}) << "no partial file";

    QSaveFile again(path);
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.write(fresh);
    EXPECT_TRUE(tf::SaveFiles::commit(again));
    EXPECT_EQ(contents(path), fresh);
}

TEST(SaveFiles, AFileThatWasNeverOpenedIsNotSaved)
{
    QTemporaryDir dir;
    QSaveFile file(dir.filePath(QStringLiteral("never.txt")));
    EXPECT_FALSE(tf::SaveFiles::commit(file));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("never.txt"))));
}

} // namespace
