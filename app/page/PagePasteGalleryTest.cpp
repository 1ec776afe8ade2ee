// Pictures for review of a pasted picture's tile, light and dark, in
// gallery/page-paste under the build folder.
#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "app/shell/ProgramPasteboard.h"
#include "core/media/FileCache.h"
#include "core/store/RowCoding.h"
#include "kit/desktop/AppPasteboard.h"
#include "platform/async/WorkPool.h"
#include "testing/app/Gallery.h"
#include "testing/app/PageEditorFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Pastes a drawn screenshot through the program's pasteboard, then does the upload's part by hand:
// it copies the saved bytes into a file cache and marks the record ready. The host is painted
// until the tile shows its picture, and one image is saved for each appearance.
class PagePasteGallery : public PageEditorFixture {
protected:
    PagePasteGallery() { app::ProgramPasteboard::useMemory(); }
    const Gallery gallery{QStringLiteral("page-paste")};
    QTemporaryDir cache;

    // A window with a title bar and a few shapes, as a screenshot shows one.
    static QImage screenshot()
    {
        QImage image(900, 560, QImage::Format_RGB32);
        // A QImage made from a size starts with undefined pixels, so the fill has to come before
        // the shapes, which leave gaps between them.
        image.fill(QColor(236, 238, 242));
        QPainter p(&image);
        p.fillRect(0, 0, 900, 44, QColor(52, 60, 78));
        p.fillRect(40, 90, 380, 420, QColor(255, 255, 255));
        p.fillRect(470, 90, 390, 200, QColor(120, 170, 220));
        p.fillRect(470, 310, 390, 200, QColor(230, 180, 90));
        return image;
    }
};

// The picture as the upload leaves it: the record ready and its bytes in
// the file cache, where the tile reads them.
TEST_F(PagePasteGallery, APastedPicturesTile)
{
    const std::shared_ptr<FileCache> files = FileCache::create(cache.path());
    // "Before the paste\n" is 17 characters long, so {17, 0} is an empty selection after the line
    // feed, and the picture is pasted there.
    app::PageEditor* editor = openFocused({blockOf("b", "Before the paste\n")}, {17, 0});
    QObject::connect(model.get(), &app::AppModel::storeDidChange, editor, &app::PageEditor::refresh);
    app::PageEditorTesting::setFileCache(*editor, files);
    auto data = std::make_unique<QMimeData>();
    data->setImageData(screenshot());
    app::ProgramPasteboard::shared().write(std::move(data));
    editor->textView()->perform(QStringLiteral("paste:"), nullptr);
    // The paste finishes its work on the pool, so each round waits for the pool before it looks
    // for the one file record.
    ASSERT_TRUE(runUntil([&] {
        workPool().waitForDone();
        return model->store().files(task).size() == 1;
    }));
    FileRecord file = model->store().files(task)[0];
    // The saved copy lies in a folder of its own under uploads. Its name is read from the disk, as
    // the test has no other hold on it.
    const QString saved = QDir(QDir(home).filePath(QStringLiteral("uploads"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
    const QString key = *FileCache::fileKey(file);
    // QFile::copy does not create folders, and the key may contain some, so the path above the
    // target is made first.
    QDir().mkpath(QFileInfo(QDir(cache.path()).filePath(key)).path());
    ASSERT_TRUE(QFile::copy(QDir(home).filePath(QStringLiteral("uploads/") + saved + QLatin1Char('/') + file.name),
        QDir(cache.path()).filePath(key)));
    // The record turns ready only after its bytes are in the cache, so a tile refreshed by the
    // store change can find them.
    file.state = QStringLiteral("ready");
    model->store().write([&](sql::Handle& h) { RowCoding::update(h, file); });
    model->noteStoreChange();
    host.show();
    // Grabbing the host paints it in each round, and the wait ends once the page's only child is
    // this file, described as true.
    ASSERT_TRUE(runUntil([&] {
        (void)host.grab();
        return editor->describeChildren() == std::map<QString, bool>{{QStringLiteral("file:") + file.name, true}};
    }));
    // The refresh after each switch of appearance lets the page take it up before its picture is
    // saved.
    for (const char* mode : {"light", "dark"}) {
        setAppearance(mode);
        editor->refresh();
        EXPECT_TRUE(savePicture(gallery, *editor, QStringLiteral("pasted-picture-") + QString::fromLatin1(mode)));
    }
    delete editor;
}

} // namespace
} // namespace tf::testing
