/*
 * Runs the previewer from file records to the visible window, with the cache filled beforehand.
 * The fixture puts a temporary cache in place of the shared one, writes each copy where the cache
 * looks for it, and blocks until the preview coroutine is done. The previewer and its window
 * belong to the process and carry over from test to test, so the fixture closes the window after
 * each one.
 */
#include "app/preview/QuickLooker.h"

#include "app/preview/PreviewPanel.h"
#include "core/media/FileCache.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"

#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::PreviewPanel;
using app::detail::QuickLooker;

class QuickLook : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    QTemporaryDir cacheFolder;
    std::shared_ptr<FileCache> cache = FileCache::create(cacheFolder.path());

    QuickLook() { FileCache::setShared(cache); }
    ~QuickLook() override
    {
        // Closing also empties the previewer's list, so the next test does not start with
        // addresses in this test's cache folder, which is deleted with the fixture.
        if (PreviewPanel* panel = QuickLooker::shared().panel()) {
            panel->close();
        }
        // The shared cache is released before the temporary folder goes away with the fixture's
        // members.
        FileCache::setShared(nullptr);
        blockOn(model->shutdown());
    }

    // A file item's record whose copy is in the cache already.
    FileRecord cached(const QString& id, const QString& name, const QString& state, const QByteArray& bytes)
    {
        FileRecord file;
        file.id = id;
        file.taskID = QStringLiteral("t-1");
        file.listID = QStringLiteral("l-1");
        file.name = name;
        file.state = state;
        file.byteSize = bytes.size();
        // A record without a key has no place in the cache, so nothing is written for it and the
        // record is returned as it is.
        if (const auto key = FileCache::fileKey(file)) {
            const QString path = cache->directory() + QLatin1Char('/') + *key;
            // Opening a file for writing does not create its folder, so that is made first.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        return file;
    }

    // At 40 × 30 the picture is below the panel's reading limit and has to come back at its own
    // size.
    static QByteArray png()
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    void preview(std::vector<FileRecord> files)
    {
        // blockOn returns when the coroutine has finished, so the list is final here; the events
        // drained next let the window catch up. A picture may still be being read.
        blockOn(QuickLooker::shared().preview(std::move(files), model->engine().weak_from_this()));
        drainEvents();
    }
};

TEST_F(QuickLook, OnlyReadyFilesInOrderAndTheWindowStepsThroughThem)
{
    const FileRecord picture = cached(QStringLiteral("f-1"), QStringLiteral("red.png"), FileRecord::ready, png());
    const FileRecord uploading = cached(QStringLiteral("f-2"), QStringLiteral("wait.txt"), FileRecord::pending, "x");
    const FileRecord text = cached(QStringLiteral("f-3"), QStringLiteral("notes.txt"), FileRecord::ready, "Plain notes");
    const FileRecord unusable = cached(QStringLiteral("f-4"), QStringLiteral(".."), FileRecord::ready, "");
    // The length is given because the data starts with a zero byte; read as a C string it would be
    // empty.
    const FileRecord other = cached(QStringLiteral("f-5"), QStringLiteral("data.bin"), FileRecord::ready,
        QByteArray("\x00\x01\x02\x03", 4));
    // Three of the five remain: the pending record is left out by its state, and the one named
    // ".." is ready but yields no copy.
    preview({picture, uploading, text, unusable, other});

    QuickLooker& looker = QuickLooker::shared();
    ASSERT_EQ(looker.count(), 3);
    EXPECT_TRUE(looker.item(0).toLocalFile().endsWith(QStringLiteral("/red.png")));
    EXPECT_TRUE(looker.item(1).toLocalFile().endsWith(QStringLiteral("/notes.txt")));
    EXPECT_TRUE(looker.item(2).toLocalFile().endsWith(QStringLiteral("/data.bin")));
    // With three files, 3 is the first index past the end.
    for (const int outside : {-1, 3, 100}) {
        EXPECT_TRUE(looker.item(outside).isEmpty()) << outside;
    }

    PreviewPanel* panel = looker.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->shown(), PreviewPanel::Shown::picture);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("red.png"));
    // The label is there at once but stays without a pixmap until the pool has read the file,
    // hence the wait.
    ASSERT_TRUE(runUntil([&] {
        auto* label = qobject_cast<QLabel*>(panel->content());
        return label && !label->pixmap().isNull();
    }));
    EXPECT_EQ(qobject_cast<QLabel*>(panel->content())->pixmap().size(), QSize(40, 30));

    // Text is read within the key press, so the next lines can check it without waiting.
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(panel->shown(), PreviewPanel::Shown::text);
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(panel->content())->toPlainText(), QStringLiteral("Plain notes"));
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(panel->shown(), PreviewPanel::Shown::other);
    EXPECT_TRUE(panel->caption().startsWith(QStringLiteral("data.bin")));
    // The last file stays at the end; Left steps back.
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(panel->current(), 2);
    QTest::keyClick(panel, Qt::Key_Left);
    EXPECT_EQ(panel->current(), 1);

    // Space closes the window, and its closed signal is what empties the previewer's list.
    QTest::keyClick(panel, Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(looker.count(), 0);
}

TEST_F(QuickLook, AReloadReadsTheFilesAgainAndKeepsTheOneShown)
{
    const FileRecord first = cached(QStringLiteral("f-7"), QStringLiteral("first.txt"), FileRecord::ready, "One");
    FileRecord notes = cached(QStringLiteral("f-8"), QStringLiteral("notes.txt"), FileRecord::ready, "Old");
    preview({first, notes});
    PreviewPanel* panel = QuickLooker::shared().panel();
    ASSERT_NE(panel, nullptr);
    // Stepping to the second file matters: a reload that merely started over would land on index 0
    // and be caught.
    QTest::keyClick(panel, Qt::Key_Right);
    ASSERT_EQ(qobject_cast<QPlainTextEdit*>(panel->content())->toPlainText(), QStringLiteral("Old"));

    // The file is changed at the very address the window reads from, and closed before the reload
    // so that the new bytes are on disk.
    QFile changed(QuickLooker::shared().item(1).toLocalFile());
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("New");
    changed.close();
    QuickLooker::shared().reload();
    EXPECT_EQ(panel->current(), 1);
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(panel->content())->toPlainText(), QStringLiteral("New"));

    // For index 0 the reload takes no extra step, as setting the files shows the first one
    // already.
    QTest::keyClick(panel, Qt::Key_Left);
    QuickLooker::shared().reload();
    EXPECT_EQ(panel->current(), 0) << "the first stays first";
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(panel->content())->toPlainText(), QStringLiteral("One"));
}

TEST_F(QuickLook, NothingFetchedShowsNothingAndTheCloseHookIsMadeOnce)
{
    QuickLooker& looker = QuickLooker::shared();
    // The copy is in the cache, so only the pending state can keep this file out.
    preview({cached(QStringLiteral("f-6"), QStringLiteral("later.txt"), FileRecord::pending, "soon")});
    EXPECT_EQ(looker.count(), 0);
    // An earlier test may have made the window already, so either no window or a hidden one is
    // right.
    EXPECT_TRUE(!looker.panel() || !looker.panel()->isVisible());

    const FileRecord text = cached(QStringLiteral("f-7"), QStringLiteral("a.txt"), FileRecord::ready, "A");
    // The second round meets a window that has been closed once; it must show again, and closing
    // it must still empty the list.
    for (int round = 0; round < 2; ++round) {
        preview({text});
        ASSERT_EQ(looker.count(), 1) << round;
        EXPECT_TRUE(looker.watchesClosing());
        EXPECT_TRUE(looker.panel()->isVisible());
        looker.panel()->close();
        EXPECT_EQ(looker.count(), 0) << round;
    }
}

TEST_F(QuickLook, CachedCopiesNeverKeepAnExecutableBit)
{
    const FileRecord script = cached(QStringLiteral("f-8"), QStringLiteral("run.sh"), FileRecord::ready,
        "#!/bin/sh\necho hi\n");
    const QString path = cache->directory() + QLatin1Char('/') + *FileCache::fileKey(script);
    // Set after cached() has written the file, so the bits are on the copy when the preview picks
    // it up from the cache.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser
            | QFile::ExeGroup | QFile::ExeOther));
    preview({script});
    ASSERT_EQ(QuickLooker::shared().count(), 1);
    const QFile::Permissions now = QFile::permissions(path);
    EXPECT_FALSE(now & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));
    // Only the executable bits may go: the owner must still be able to read the copy, or the
    // preview could not show it.
    EXPECT_TRUE(now & QFile::ReadOwner);
}

} // namespace
} // namespace tf::testing
