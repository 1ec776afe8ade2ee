/*
 * Runs two page editors on two devices against a test server and checks that pasted text, files
 * and links inserted on the first arrive on the second. Each test shares a to-do, gives the first
 * engine a link preview source, inserts through the editor, then advances the fixture's clock and
 * nudges the coordinator. The waits poll the stores until records and blocks agree, and the
 * detailed checks run after that. One test stays online and adds edits from both sides; the other
 * inserts offline and reconnects.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "core/media/LinkPreviews.h"
#include "core/media/PagePreviewSource.h"
#include "core/net/SyncCoordinator.h"
#include "core/sync/PageReads.h"
#include "core/sync/SyncEngine.h"
#include "kit/text/TextStorage.h"
#include "testing/app/TwoPageEditorsFixture.h"
#include "testing/media/PageServer.h"

#include <QFile>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann puts pasted text, files and a link on a page while Bob, on a second
// device, writes elsewhere on it; the stand-in server carries both, and the
// link's page is served on loopback.
class PageInsertingAcrossDevices : public TwoPageEditorsFixture {
protected:
    PageServer web;

    QUrl write(const QString& name, const QByteArray& bytes) const
    {
        // The file is closed when this local goes out of scope, so the bytes are on disk before
        // the caller can hand the address to insertFiles().
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return QUrl::fromLocalFile(out.fileName());
    }

    static std::vector<PageBlock> stored(app::AppModel& m, const QString& id)
    {
        return m.store().read([&](sql::Handle& h) { return PageReads::blocks(id, h); });
    }

    // Neither device has a change left to send and both hold the page at
    // the same revision: a save of one that the other has not merged yet
    // still leaves a revision to come.
    bool settled() const
    {
        const auto revision = [&](app::AppModel& m) {
            const std::optional<PageRecord> page = PageReads::page(m.store(), task);
            // A device without the page counts as revision -1, so two devices that both lack it
            // compare equal; the caller checks the content as well.
            return page ? page->revision : -1;
        };
        return anns->store().pendingCount() == 0 && bobs->store().pendingCount() == 0 && revision(*anns) == revision(*bobs);
    }

    static void type(app::PageEditor& editor, const QString& text)
    {
        // Each character goes in as its own key press with key code 0, so the text alone says what
        // is typed. Sending is synchronous, which lets the event live on the stack; the event loop
        // runs once, after the last character.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(editor.textView(), &press);
        }
        drainEvents();
    }
};

TEST_F(PageInsertingAcrossDevices, PastedTextFilesAndALinkReachTheSecondDeviceReadyAndDescribed)
{
    shareOneToDoAndSync(list, task);
    // Has to be in place before the first link goes in, because insertLink() has the engine
    // describe the link right after adding its record.
    anns->engine().setLinkPreviewSource(
        std::make_shared<PagePreviewSource>(LinkPreviews::create(folder.filePath(QStringLiteral("previews")))));
    web.page("/paint", "<html><head><title>Paint guide</title></head><body>Colours.</body></html>");
    web.page("/tools", "<html><head><title>Tools</title></head><body>Brushes.</body></html>");
    annsPage = open(*anns, annsHost, QSize(400, 600));
    bobsPage = open(*bobs, bobsHost, QSize(400, 600));
    annsHost.show();
    bobsHost.show();

    annsPage->textView()->setSelectedRange({0, 0});
    annsPage->pasteText(QStringLiteral("Before we paint\nthe fence"));
    annsPage->textView()->setSelectedRange({annsPage->storage().length(), 0});
    // A lone newline is empty once trimmed, so it is typed as text and opens an empty line for the
    // link pasted next.
    annsPage->pasteText(QStringLiteral("\n"));
    // The space and newline around the address are trimmed before the link check, so this goes
    // through the key model and becomes an embed, not typed text.
    annsPage->pasteText(QStringLiteral(" ") + web.address("/tools") + QStringLiteral("\n"));
    const QUrl plan = write(QStringLiteral("plan.pdf"), QByteArray("%PDF-1.4 a plan"));
    const QUrl notes = write(QStringLiteral("notes"), QByteArray("no extension"));
    annsPage->insertFiles({plan, notes}, std::nullopt);
    // No title is passed, so the "Paint guide" expected below has to come from the served page.
    annsPage->insertLink(QStringLiteral("  ") + web.address("/paint") + QStringLiteral("\n"), std::nullopt, std::nullopt);
    clock.advance(std::chrono::milliseconds(350));
    anns->coordinator().nudge();

    // The size checks stand before the indexing, so a list that is still short ends the test of
    // the condition before an element is read.
    ASSERT_TRUE(syncUntil([&] {
        const std::vector<FileRecord> files = bobs->store().files(task);
        const std::vector<LinkRecord> links = bobs->store().links(task);
        return files.size() == 2 && files[0].state == QStringLiteral("ready") && files[1].state == QStringLiteral("ready")
            && links.size() == 2 && links[0].title && links[1].title && !annsPage->hasUnsavedText()
            && stored(*bobs, task) == stored(*anns, task);
    })) << annsPage->storage().text().toStdString();
    // Keyed by name, so the order in which the store lists the records does not matter.
    std::map<QString, QString> types;
    for (const FileRecord& file : bobs->store().files(task))
        types[file.name] = file.contentType;
    EXPECT_EQ(types, (std::map<QString, QString>{{"plan.pdf", "application/pdf"}, {"notes", "application/octet-stream"}}));
    std::map<QString, QString> titles;
    for (const LinkRecord& link : bobs->store().links(task))
        titles[link.url] = link.title.value_or(QString());
    EXPECT_EQ(titles, (std::map<QString, QString>{{web.address("/tools"), "Tools"}, {web.address("/paint"), "Paint guide"}}));

    // Bob writes in the first line while Ann adds one more file at the end.
    ASSERT_TRUE(runUntil([&] { return bobsPage->describeLines(bobsPage->textView()) == annsPage->describeLines(annsPage->textView()); }));
    // Offset 6 is right after "Before", so typing " all" gives "Before all we paint". The wait
    // above matters: until the second editor shows the same lines, the offset could point into
    // other text.
    bobsPage->textView()->setSelectedRange({6, 0});
    type(*bobsPage, QStringLiteral(" all"));
    // The bytes need not be a real image, since the content type is taken from the extension
    // alone.
    annsPage->insertFiles({write(QStringLiteral("wall.png"), QByteArray("\x89PNG not really"))}, std::nullopt);
    clock.advance(std::chrono::milliseconds(350));
    drainEvents();
    // Equal blocks in the stores are not enough here: the first editor's own text must also show
    // the words typed on the second device.
    ASSERT_TRUE(syncUntil([&] {
        return bobs->store().files(task).size() == 3 && !annsPage->hasUnsavedText() && !bobsPage->hasUnsavedText()
            && settled() && stored(*bobs, task) == stored(*anns, task)
            && annsPage->storage().text().startsWith(QStringLiteral("Before all we paint"));
    })) << annsPage->storage().text().toStdString() << " / " << bobsPage->storage().text().toStdString();

    const std::vector<PageBlock> saved = stored(*bobs, task);
    const std::vector<QString> lines = annsPage->describeLines(annsPage->textView());
    EXPECT_EQ(lines, (std::vector<QString>{"text:Before all we paint", "text:the fence", "link:Tools", "file:plan.pdf",
                         "file:notes", "link:Paint guide", "file:wall.png"}));
    // A new editor has to build the page from the store, with nothing left over from the earlier
    // editing; blocksForSave() then shows that loading and saving change no block.
    delete bobsPage;
    bobsPage = open(*bobs, bobsHost, QSize(400, 600));
    drainEvents();
    EXPECT_EQ(bobsPage->blocksForSave().blocks, saved) << "reopened on the second device, the page reads back the same";
    EXPECT_EQ(bobsPage->storage().text(), annsPage->storage().text());
    EXPECT_EQ(bobsPage->describeLines(bobsPage->textView()), lines);
}

// Offline, the file waits in the queue and the link is described on this
// device; both reach the second device once the engine is back online.
TEST_F(PageInsertingAcrossDevices, OfflineTheInsertedItemsWaitAndLandLater)
{
    shareOneToDoAndSync(list, task);
    anns->engine().setLinkPreviewSource(
        std::make_shared<PagePreviewSource>(LinkPreviews::create(folder.filePath(QStringLiteral("previews")))));
    web.page("/paint", "<html><head><title>Paint guide</title></head><body>Colours.</body></html>");
    annsPage = open(*anns, annsHost, QSize(400, 600));
    // The to-do is shared and the page opened before this, so what waits in the queue afterwards
    // comes from the insertions.
    anns->engine().setOffline(true);

    annsPage->insertFiles({write(QStringLiteral("plan.pdf"), QByteArray("%PDF-1.4 a plan"))}, std::nullopt);
    annsPage->insertLink(web.address("/paint"), std::nullopt, std::nullopt);
    clock.advance(std::chrono::milliseconds(350));
    // Uses runUntil(), as nothing is expected to reach the server yet. The title still arrives,
    // because the page is read from the local web server even with the engine offline.
    ASSERT_TRUE(runUntil([&] {
        const std::vector<LinkRecord> links = anns->store().links(task);
        return links.size() == 1 && links[0].title == QStringLiteral("Paint guide") && !annsPage->hasUnsavedText();
    }));
    ASSERT_EQ(anns->store().files(task).size(), 1U);
    EXPECT_EQ(anns->store().files(task)[0].state, QStringLiteral("pending"));
    // Nudging while offline gives the queue a chance to leave, so the empty lists on the second
    // device mean it was held back and not merely that nobody asked.
    anns->coordinator().nudge();
    drainEvents();
    EXPECT_TRUE(bobs->store().files(task).empty()) << "nothing left the device";
    EXPECT_TRUE(bobs->store().links(task).empty());

    // Going online comes before the second nudge, which then finds the file and link still queued.
    anns->engine().setOffline(false);
    anns->coordinator().nudge();
    ASSERT_TRUE(syncUntil([&] {
        const std::vector<FileRecord> files = bobs->store().files(task);
        const std::vector<LinkRecord> links = bobs->store().links(task);
        return files.size() == 1 && files[0].state == QStringLiteral("ready") && links.size() == 1
            && links[0].title == QStringLiteral("Paint guide") && stored(*bobs, task) == stored(*anns, task);
    }));
}

} // namespace
} // namespace tf::testing
