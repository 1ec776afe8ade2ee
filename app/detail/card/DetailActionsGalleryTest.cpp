// Pictures of the detail pane's menus and item cards for review, light and
// dark, in gallery/detail-actions under the build folder: the plus and
// options menus, a link card with its page's picture, a picture file, a
// video's still and the detail window.
#include "app/detail/card/TaskDetailViewControllerTesting.h"

#include "app/detail/previews/FillImageView.h"
#include "app/detail/previews/ItemPreview.h"
#include "app/detail/window/DetailWindowController.h"
#include "app/shell/Selection.h"
#include "core/media/FileCache.h"
#include "core/media/LinkPreviews.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/DetailPaneFixture.h"
#include "testing/app/Gallery.h"
#include "testing/app/TestClips.h"
#include "testing/media/PngBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Both save loops run in this order, so a call leaves the dark appearance on until the next
// setMode or the destructor. The mode also ends the picture's name: "plus-menu" gives
// "plus-menu-light" and "plus-menu-dark".
const char* const reviewModes[] = {"light", "dark"};

// Member order matters here: folder comes first because the previews and the cache take their
// paths from it while being built, and it is destroyed after them.
class DetailActionsGallery : public DetailPaneFixture {
protected:
    const Gallery gallery{QStringLiteral("detail-actions")};
    QTemporaryDir folder;
    // Both functions answer from memory whatever address they are given, the first with one fixed
    // page and the second with one 640 by 360 blue picture, so the link card looks the same on
    // each run and needs no network.
    std::shared_ptr<LinkPreviews> previews = LinkPreviews::create(
        folder.filePath(QStringLiteral("previews")),
        [](QUrl url) -> QCoro::Task<std::optional<LinkPreviews::Page>> {
            co_return LinkPreviews::Page{
                QStringLiteral("<html><head><title>Ferries</title>"
                               "<meta property=\"og:description\" content=\"Timetables for the island boats\">"
                               "<meta property=\"og:image\" content=\"/boat.png\"></head></html>"),
                url};
        },
        [](QUrl) -> QCoro::Task<std::optional<QByteArray>> { co_return pngBytes({640, 360}, QColor(40, 110, 190)); });
    std::shared_ptr<FileCache> cache = FileCache::create(folder.filePath(QStringLiteral("files")));
    // Declared after cache so that it runs first on destruction and the shared pointer is cleared
    // before this member lets go of the cache. The std::function is spelled out because a member
    // can't deduce a lambda's type.
    QScopeGuard<std::function<void()>> restore{[] { FileCache::setShared(nullptr); }};

    DetailActionsGallery() { FileCache::setShared(cache); }
    // Menus take the application's palette, which the program sets with
    // the appearance.
    ~DetailActionsGallery() override { kit::ApplicationPalette::show(false); }

    // Sets the appearance in two places: the stored setting and the application palette. Changing
    // just one would leave a view and its menus in different modes.
    void setMode(const char* mode)
    {
        SettingRecord s = makeSetting(QStringLiteral("s-appearance"), account.userID);
        s.key = QStringLiteral("appearance");
        s.value = QString::fromLatin1(mode);
        put(s);
        // Any value but "dark" gives the light palette.
        kit::ApplicationPalette::show(s.value == QStringLiteral("dark"));
    }

    // Puts the previews in place right after opening the pane. Call it before selecting a link, or
    // the pane may ask its usual source for the page.
    app::TaskDetailViewController& watched()
    {
        app::TaskDetailViewController& p = open();
        app::TaskDetailViewControllerTesting::outside(p).linkPreviews = [this] { return previews; };
        return p;
    }

    // Saves the same widget twice, changing only the mode in between. A picture that can't be
    // saved is reported without stopping the other mode.
    void saveBoth(QWidget& view, const QString& name)
    {
        for (const char* mode : reviewModes) {
            setMode(mode);
            EXPECT_TRUE(gallery.save(view, name + QLatin1Char('-') + QString::fromLatin1(mode))) << name.toStdString();
        }
    }

    // A menu is made afresh on each click, so each mode opens its own.
    void saveMenuBoth(app::TaskDetailViewController& p, const QString& name, bool plus)
    {
        for (const char* mode : reviewModes) {
            setMode(mode);
            // The options menu gets no anchor button here, since only its looks matter and not its
            // place.
            plus ? p.showPlusMenu() : p.showOptionsMenu(nullptr);
            drainEvents();
            QMenu* menu = p.shownMenu();
            // A failure leaves this function only; the calling test carries on with its next step.
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(gallery.save(*menu, name + QLatin1Char('-') + QString::fromLatin1(mode))) << name.toStdString();
            // Closing and draining finishes this menu before the next mode opens its own, so
            // shownMenu() can't hand back the old one.
            menu->close();
            drainEvents();
        }
    }

    // Fills in what describes the file itself. The task, list and state are left for fileItem, and
    // the byte size is simply stated, not measured from the file written later.
    static FileRecord record(const QString& id, const QString& name, const QString& type, qint64 bytes)
    {
        FileRecord file;
        file.id = id;
        file.name = name;
        file.contentType = type;
        file.byteSize = bytes;
        return file;
    }

    // Makes a file item whose copy already lies in the cache. The record gets its task, list and
    // state before the key is worked out, and write receives a path whose folder exists. The
    // caller must select the item only after this returns, when both record and file are there.
    QString fileItem(const QString& title, FileRecord file, const std::function<void(const QString&)>& write)
    {
        const QString id = addTask(title);
        changeTask(id, [](TaskRecord& t) { t.setKind(TaskRecord::Kind::file); });
        file.taskID = id;
        file.listID = list;
        file.state = FileRecord::ready;
        put(file);
        const QString path = cache->directory() + QLatin1Char('/') + *FileCache::fileKey(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        write(path);
        return id;
    }
};

TEST_F(DetailActionsGallery, MenusCardsAndTheDetailWindow)
{
    reduced = true;
    // Added before the link that names this person as its creator, so the options menu has a name
    // to show.
    person(QStringLiteral("u-bo"), QStringLiteral("Bo Reyes"));
    const QString plan = addTask(QStringLiteral("Plan the island trip"));
    addTask(QStringLiteral("Pack the tent & the stove"));
    const QString link = addTask(QStringLiteral("Ferry timetable"));
    changeTask(link, [](TaskRecord& t) {
        t.setKind(TaskRecord::Kind::link);
        t.url = QStringLiteral("https://www.ferries.example/island");
        t.createdByID = QStringLiteral("u-bo");
    });
    const FileRecord photo = record(QStringLiteral("f-photo"), QStringLiteral("campsite.png"), QStringLiteral("image/png"), 182'000);
    const QString picture = fileItem(QStringLiteral("Campsite"), photo, [](const QString& path) {
        QImage image(800, 500, QImage::Format_RGB32);
        image.fill(QColor(70, 150, 90));
        image.save(path, "PNG");
    });
    const FileRecord clip =
        record(QStringLiteral("f-clip"), QStringLiteral("harbour.avi"), QStringLiteral("video/x-msvideo"), 2'400'000);
    const QString video = fileItem(QStringLiteral("Harbour at dawn"), clip, [](const QString& path) {
        // This assertion ends only the lambda; the test itself goes on to make the item.
        ASSERT_TRUE(writeVideoClip(path, QSize(320, 180), 30, 1, 10));
    });

    app::TaskDetailViewController& p = watched();
    select({plan});
    saveMenuBoth(p, QStringLiteral("plus-menu"), true);
    select({link});
    saveMenuBoth(p, QStringLiteral("options-menu-link"), false);
    // The page and its picture arrive asynchronously, so the card is saved only once the picture
    // has been set.
    ASSERT_TRUE(runUntil([&] { return !p.itemPreview()->picture()->image().isNull(); }));
    saveBoth(p, QStringLiteral("link-card"));

    select({picture});
    ASSERT_TRUE(runUntil([&] { return !p.itemPreview()->picture()->image().isNull(); }));
    saveBoth(p, QStringLiteral("file-card"));
    saveMenuBoth(p, QStringLiteral("options-menu-file"), false);

    select({video});
    // Stills are kept by file id, not by task id. The drain that follows lets the pane draw the
    // new still before it is saved.
    ASSERT_TRUE(runUntil([&] { return p.videoStills().contains(clip.id); }));
    drainEvents();
    saveBoth(p, QStringLiteral("video-still"));

    // The window gets an AppModel of its own over the same data, with its own selection, so the
    // pane's selection stays as it was.
    app::AppModel windowModel(*model, sources());
    windowModel.setSelection(app::Selection::list(list));
    windowModel.setSelectedTaskIDs({plan});
    {
        // The inner block destroys the window before its model shuts down, with a drain in between
        // for whatever the window left queued.
        app::DetailWindowController window(windowModel, plan);
        window.showWindow();
        drainEvents();
        saveBoth(*window.window(), QStringLiteral("detail-window"));
    }
    drainEvents();
    blockOn(windowModel.shutdown());
}

} // namespace
} // namespace tf::testing
