// Pictures for review, light and dark, in gallery/page-inserting under the
// build folder: the slash menu under a "/", the link prompt it asks, and
// files and a link just inserted, drawn from their drafts.
#include "app/page/PageEditor.h"

#include "app/page/SlashMenu.h"
#include "app/shell/ThemeColor.h"
#include "core/sync/DetailEdits.h"
#include "core/sync/LinkEdits.h"
#include "kit/actions/DialogPrompter.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/Gallery.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/PageEditorFixture.h"

#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tf::testing {
namespace {

// Each test draws all its pictures once per mode, and the mode ends up in the picture's name.
const char* const insertingModes[] = {"light", "dark"};

class PageInsertingGallery : public PageEditorFixture {
protected:
    // Links are never read from the web here.
    PageInsertingGallery() { model->engine().setLinkPreviewSource(nullptr); }
    const Gallery gallery{QStringLiteral("page-inserting")};
    QTemporaryDir folder;

    // The application palette outlives the fixture, so it is put back to light after a test that
    // ended in dark.
    ~PageInsertingGallery() override { kit::ApplicationPalette::show(false); }

    // Sets the app's appearance and the application palette together, then lets the change settle,
    // so that page and dialogs are drawn in the same mode.
    void setMode(const char* mode)
    {
        setAppearance(mode);
        kit::ApplicationPalette::show(QString::fromLatin1(mode) == QStringLiteral("dark"));
        drainEvents();
    }

    // The mode is set before the editor is opened, so the editor starts out in its colours. The
    // caller deletes the editor before opening the next one.
    app::PageEditor* openIn(const char* mode)
    {
        setMode(mode);
        app::PageEditor* editor = open();
        host.show();
        fillBackdrop(host, app::themeColor(model->palette().colors.bgRaised));
        editor->textView()->setFocus();
        drainEvents();
        return editor;
    }

    // Joins picture and mode, as in "slash-menu-dark", so the two modes do not overwrite each
    // other.
    QString name(const char* picture, const char* mode) const
    {
        return QString::fromLatin1(picture) + QLatin1Char('-') + QString::fromLatin1(mode);
    }
};

TEST_F(PageInsertingGallery, TheSlashMenuAndTheLinkPrompt)
{
    // The line feed at the end leaves an empty last line, where a "/" can stand alone and open the
    // menu.
    setPage({PageBlock::textBlock(QStringLiteral("Paint the fence\n"), std::nullopt, {}, QStringLiteral("b"))});
    for (const char* mode : insertingModes) {
        app::PageEditor* editor = openIn(mode);
        editor->textView()->setSelectedRange({editor->storage().length(), 0});
        QKeyEvent slash(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
        QCoreApplication::sendEvent(editor->textView(), &slash);
        drainEvents();
        ASSERT_TRUE(editor->slashMenu() && editor->slashMenu()->isVisible()) << mode;
        EXPECT_TRUE(gallery.save(*editor->slashMenu(), name("slash-menu", mode)));
        // Closed without a choice, so the "/" is still on its line when the Link entry is chosen
        // below, which takes it away.
        editor->slashMenu()->close();

        // The answer is queued before the question is asked. Cancelling adds no link, so the page
        // stays free of embeds for the next mode.
        prompter.answer(QStringLiteral("Cancel"));
        editor->chooseSlashItem(QStringLiteral("Link"));
        ASSERT_TRUE(runUntil([&] { return prompter.pending() == 0; }));
        // The picture is of a dialog built anew from the prompt that was recorded, after the
        // question has already been answered.
        std::unique_ptr<QDialog> dialog(kit::DialogPrompter::build(prompter.asked().back(), nullptr));
        dialog->adjustSize();
        EXPECT_TRUE(gallery.save(*dialog, name("link-prompt", mode)));
        delete editor;
    }
}

TEST_F(PageInsertingGallery, FilesAndALinkJustInserted)
{
    setPage({PageBlock::textBlock(QStringLiteral("What we need"), std::nullopt, {}, QStringLiteral("b"))});
    std::vector<QUrl> files;
    // A document, an image and a name without an extension, so that different kinds of file are
    // drawn side by side.
    for (const char* file : {"fence-plan.pdf", "colours.png", "notes"}) {
        QFile out(folder.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("bytes");
        files.push_back(QUrl::fromLocalFile(out.fileName()));
    }
    for (const char* mode : insertingModes) {
        app::PageEditor* editor = openIn(mode);
        editor->textView()->setSelectedRange({editor->storage().length(), 0});
        // Neither call is given a location here, unlike the calls from the slash menu.
        editor->insertFiles(files, std::nullopt);
        editor->insertLink(QStringLiteral("example.com/paint-guide"), QStringLiteral("Paint guide"), std::nullopt);
        drainEvents();
        // The editor takes the height its content needs at a width of 400, and the host follows,
        // so the picture shows the whole page.
        editor->resize(400, editor->heightForWidth(400));
        host.resize(editor->size());
        drainEvents();
        EXPECT_TRUE(gallery.save(host, name("inserted-embeds", mode)));
        delete editor;
        // What the deleted editor leaves queued runs before its files and links are deleted from
        // the store.
        drainEvents();
        // The next picture starts from the same page.
        for (const FileRecord& file : model->store().files(task))
            model->engine().details().deleteFile(file.id);
        for (const LinkRecord& link : model->store().links(task))
            model->engine().links().deleteLink(link.id);
        // Written back because the inserted embeds may have changed the page; without it the dark
        // picture could start with the light one's embeds.
        setPage({PageBlock::textBlock(QStringLiteral("What we need"), std::nullopt, {}, QStringLiteral("b"))});
    }
}

} // namespace
} // namespace tf::testing
