/*
 * Runs a real BackgroundWriter on files in a temporary folder and compares the bytes that land
 * there. Values are handed over on the test's thread and written on the writer's, so a test calls
 * flush() or destroys the writer before it relies on the disk or on the list of failures. The
 * settings tests also keep several QSettings of one path open, because those share one copy of the
 * keys in the process and must see a new value before the file has it.
 */
#include "platform/files/BackgroundWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using tf::BackgroundWriter;

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same
// here.
QByteArray writtenBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The owner's, the group's and others' bits, without Qt's bits for the
// current user.
QFileDevice::Permissions permissionsOf(const QString& path)
{
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

class BackgroundWriterTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    QStringList failures;
    // Declared last so that it is destroyed first: its destructor joins the thread, which may
    // still write into the folder and append to the failures. The handler runs on that thread
    // without a lock of its own, so the list is read only after flush().
    std::unique_ptr<BackgroundWriter> writer = std::make_unique<BackgroundWriter>(
        [this](const tf::TfError& error) { failures << error.message(); });
};

TEST_F(BackgroundWriterTest, AFileReadsBackAtOnceAndTheLatestOfManyLandsWhole)
{
    const QString file = path("recent.json");
    const QString other = path("other.json");
    // The order of the two reads matters: pendingFile() is asked first, and when it has nothing
    // the write has ended, so the disk must hold this value. Reading the disk first could catch
    // the previous number.
    for (int i = 0; i < 50; ++i) {
        writer->writeFile(file, QByteArray::number(i), ownerOnly);
        // Pending, or already on the disk when the writer was quicker.
        EXPECT_EQ(writer->pendingFile(file).value_or(writtenBytes(file)), QByteArray::number(i));
    }
    writer->writeFile(other, "other", QFileDevice::ReadOwner);
    writer->flush();
    EXPECT_EQ(writer->pendingFile(file), std::nullopt);
    EXPECT_EQ(writtenBytes(file), "49");
    EXPECT_EQ(writtenBytes(other), "other");
    EXPECT_EQ(permissionsOf(file), ownerOnly);
    EXPECT_EQ(permissionsOf(other), QFileDevice::ReadOwner);
    EXPECT_TRUE(failures.isEmpty());
    // The exact listing also shows that no temporary file of a save stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"other.json", "recent.json"}));
}

TEST_F(BackgroundWriterTest, ASettingsKeyLeavesTheFileAsQtItselfWritesIt)
{
    struct Case {
        const char* name;
        QVariant value;
    } cases[] = {
        {"text", QStringLiteral("list:L2")},
        {"text with an equals sign and a comma", QStringLiteral("a=b, c")},
        {"number", 7},
        {"list", QStringList({"x", "y"})},
    };
    for (const Case& c : cases) {
        const QString ours = path("ours.ini");
        const QString qts = path("qts.ini");
        for (const QString& file : {ours, qts}) {
            QSettings before(file, QSettings::IniFormat);
            // The cases reuse both files, so each one starts by dropping the keys the last one
            // left. The new keys reach the disk when this QSettings goes out of scope.
            before.clear();
            before.setValue(QStringLiteral("lastSelection"), QStringLiteral("list:L1"));
            before.setValue(QStringLiteral("sidebar/expanded"), QStringList({"f1"}));
        }
        QSettings window(ours, QSettings::IniFormat);
        QSettings memory(ours, QSettings::IniFormat);
        writer->setValue(memory, QStringLiteral("lastSelection"), c.value);
        // Checked before flush(): the value comes from the keys shared by the QSettings of this
        // path, whether or not the file has it yet.
        EXPECT_EQ(window.value(QStringLiteral("lastSelection")), c.value) << c.name;
        writer->flush();
        // The temporary QSettings writes its file when it is destroyed at the end of this
        // statement, so the comparison below needs no sync().
        QSettings(qts, QSettings::IniFormat).setValue(QStringLiteral("lastSelection"), c.value);
        EXPECT_EQ(writtenBytes(ours), writtenBytes(qts)) << c.name;
    }
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"ours.ini", "qts.ini"}));
}

// Qt's own write of another key through the window's QSettings keeps ours,
// and ours keeps that one, whichever runs last.
TEST_F(BackgroundWriterTest, QtsOwnWritesOfTheFileAndOursKeepEachOther)
{
    const QString file = path("defaults.ini");
    const QByteArray expected = "[General]\nlastSelection=list:L2\nshowCompleted=false\n";
    {
        QSettings window(file, QSettings::IniFormat);
        QSettings memory(file, QSettings::IniFormat);
        window.setValue(QStringLiteral("showCompleted"), true);
        window.sync();
        // The writer copies the file as it stands, with showCompleted=true in it, and sets its one
        // key in the copy. Had sync() not run first, the copy would lack the other key.
        writer->setValue(memory, QStringLiteral("lastSelection"), QStringLiteral("list:L1"));
        writer->flush();
        window.setValue(QStringLiteral("showCompleted"), false);
        window.sync();
        writer->setValue(memory, QStringLiteral("lastSelection"), QStringLiteral("list:L2"));
        writer->flush();
        EXPECT_EQ(writtenBytes(file), expected);
    }
    // Both QSettings are gone by now, and whatever they wrote on going must have left the same
    // bytes.
    EXPECT_EQ(writtenBytes(file), expected);
}

// The write waits here for the file's lock, held as another process's write
// of it would: the window's QSettings of the file still answer, the new
// value too.
TEST_F(BackgroundWriterTest, TheWindowsSettingsAnswerWhileTheFileIsBeingWritten)
{
    const QString file = path("defaults.ini");
    QSettings(file, QSettings::IniFormat).setValue(QStringLiteral("showCompleted"), true);
    QSettings window(file, QSettings::IniFormat);
    QSettings sidebar(file, QSettings::IniFormat);
    QSettings memory(file, QSettings::IniFormat);
    {
        // The writer's thread blocks on this lock before it makes its copy. The block has to end
        // before flush(), which would otherwise wait forever for a write that waits for this lock.
        QLockFile held(file + QStringLiteral(".lock"));
        ASSERT_TRUE(held.lock());
        writer->setValue(memory, QStringLiteral("lastSelection"), QStringLiteral("list:L1"));
        // The window's next turn of its event loop.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(window.value(QStringLiteral("showCompleted")).toBool());
        EXPECT_EQ(sidebar.value(QStringLiteral("lastSelection")).toString(), "list:L1");
        // The old contents prove that the answers above came from memory and not from a finished
        // write.
        EXPECT_EQ(writtenBytes(file), "[General]\nshowCompleted=true\n");
    }
    writer->flush();
    EXPECT_EQ(writtenBytes(file), "[General]\nlastSelection=list:L1\nshowCompleted=true\n");
}

TEST_F(BackgroundWriterTest, AFailedWriteIsToldAndTheNextOneStillLands)
{
    // The folder "gone" is never made, and writing a whole file does not make it, unlike writing a
    // settings key, so opening the file fails.
    const QString missing = dir.filePath(QStringLiteral("gone/recent.json"));
    writer->writeFile(missing, "[]", ownerOnly);
    writer->writeFile(path("recent.json"), "[]", ownerOnly);
    writer->flush();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains(missing)) << failures.front().toStdString();
    EXPECT_EQ(writtenBytes(path("recent.json")), "[]");
}

TEST_F(BackgroundWriterTest, ASettingsFileWhoseFolderIsNotMadeYetIsWrittenThere)
{
    const QString file = dir.filePath(QStringLiteral("config/Tallyforge.conf"));
    // The job takes its format from this object, so the copy is written as NativeFormat too, which
    // on Linux is INI text.
    QSettings memory(file, QSettings::NativeFormat);
    writer->setValue(memory, QStringLiteral("lastSelection"), QStringLiteral("list:L1"));
    writer->flush();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(writtenBytes(file), "[General]\nlastSelection=list:L1\n");
}

TEST_F(BackgroundWriterTest, GoingAwayWritesWhatWaits)
{
    QSettings memory(path("defaults.ini"), QSettings::IniFormat);
    // A file and a settings key are separate jobs, so at most one of each waits at a time, and the
    // newest pair is what the writer finishes with.
    for (int i = 0; i < 20; ++i) {
        writer->writeFile(path("recent.json"), QByteArray::number(i), ownerOnly);
        writer->setValue(memory, QStringLiteral("lastSelection"), i);
    }
    // The thread leaves its loop only when nothing waits, so no flush() is needed. The QSettings
    // is still alive when the file is read, so the 19 there comes from the writer.
    writer.reset();
    EXPECT_EQ(writtenBytes(path("recent.json")), "19");
    EXPECT_EQ(writtenBytes(path("defaults.ini")), "[General]\nlastSelection=19\n");
}

} // namespace
