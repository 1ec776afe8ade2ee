/*
 * Runs additions through a real model and checks both ends: the toast and alert the user sees, and
 * the to-do that arrives in the store or, after a push, on a second device. Since addToInbox()
 * returns before the import is done, the tests wait with runUntil() until the task exists and no
 * capture folder is left. The remaining cases cover an unknown list, a folder that cannot be made,
 * two additions in a row, a folder left by an earlier run and a store without an Inbox.
 */
#include "app/capture/AddToInbox.h"

#include "core/handoff/CapturedItems.h"
#include "core/media/PagePreviewSource.h"
#include "core/media/WebFetch.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "testing/capture/AddToInboxFixture.h"
#include "testing/media/PageServer.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

SharedInbox::Item page(const QString& title, std::optional<QString> listID = std::nullopt)
{
    SharedInbox::Item item = *CapturedItems::fromText(std::nullopt, QStringLiteral("https://example.com/") + title,
        title);
    item.listID = std::move(listID);
    return item;
}

using AddToInboxServer = AddToInboxFixture;

// Follows each case from the toast to a second device, so that the list, the title and the link
// are checked after a full trip through the server.
TEST_F(AddToInboxServer, TheToDoAndItsLinkReachTheServerAndTheToastNamesThePlace)
{
    struct Case {
        const char* name;
        SharedInbox::Item item;
        QString expectedList;
        QString place;
    };
    const QString inbox = ann.inboxId();
    SharedInbox::Item mail = CapturedItems::email(QStringLiteral("Invoice"), QStringLiteral("Bob <b@example.org>"),
        QStringLiteral("m-7@example.org"));
    // The mail item gets its list afterwards, because email() is given only the subject, the
    // sender and the message id.
    mail.listID = errands;
    const std::vector<Case> cases{
        {"a page without list: the Inbox", page(QStringLiteral("Page1")), inbox, QStringLiteral("your Inbox")},
        {"a page for another list: its title", page(QStringLiteral("Page2"), errands), errands,
            QStringLiteral("Errands")},
        {"the Inbox named by id", page(QStringLiteral("Page3"), inbox), inbox, QStringLiteral("your Inbox")},
        {"a mail message keeps its link", mail, errands, QStringLiteral("Errands")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedInbox::Item& item = c.item;
        app::addToInbox(item, *model);
        // The toast is emitted inside addToInbox(), so it can be checked without waiting. The
        // assertion stops the test before back() is called on an empty list.
        ASSERT_FALSE(seen->toasts.empty());
        EXPECT_EQ(seen->toasts.back(), QStringLiteral("Added “") + item.title + QStringLiteral("” to ") + c.place);
        // The task alone is not enough to wait for: it is stored before its links are described,
        // and the folder goes last. Both conditions together mean the import has finished before
        // the push.
        ASSERT_TRUE(runUntil([&] { return localTask(item.id) && leftFolders().isEmpty(); }));
        blockOn(model->engine().pushPending());

        // Reading from another device shows what the server received, where the model's own store
        // would only show the local write.
        SyncedDevice other = device(ann);
        other.sync(true);
        const auto reached = other.find<TaskRecord>(item.id);
        ASSERT_TRUE(reached);
        EXPECT_EQ(reached->title, item.title);
        EXPECT_EQ(reached->listID, c.expectedList);
        const std::vector<LinkRecord> links = other.store->links(item.id);
        // A web address makes the to-do itself a link, with the address in its url. The address of
        // a mail message is kept as a separate link record of the to-do instead.
        if (item.url->startsWith(QStringLiteral("https:"))) {
            EXPECT_EQ(reached->kind(), TaskRecord::Kind::link);
            EXPECT_EQ(reached->url, item.url);
        } else {
            ASSERT_EQ(links.size(), 1u);
            EXPECT_EQ(links[0].url, *item.url);
        }
    }
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(AddToInboxServer, WithPagePreviewsWiredTheImportKeepsWhatCaptureReadAndFetchesNothing)
{
    // The program's own wiring: links described through a preview store,
    // here over a loopback page server. A captured page becomes a link
    // to-do (its preview is loaded where it is shown) and a mail message's
    // link is no web page, so describing the new links asks the web for
    // nothing.
    QTemporaryDir cache;
    // The page offers a title and a description on purpose, so there is something to fetch, and
    // the server counts how often it is asked.
    PageServer web;
    web.page("/article", "<meta property=\"og:title\" content=\"The article\">"
                         "<meta name=\"description\" content=\"What it says\">");
    auto fetch = std::make_shared<WebFetch>();
    model->engine().setLinkPreviewSource(std::make_shared<PagePreviewSource>(
        LinkPreviews::create(cache.path(), LinkPreviews::loaderOf(fetch), LinkPreviews::fetcherOf(fetch))));
    const SharedInbox::Item pageItem = *CapturedItems::fromText(QStringLiteral("Quoted words"),
        web.address("/article"), QStringLiteral("Tab title"));
    const SharedInbox::Item mail = CapturedItems::email(QStringLiteral("Invoice"),
        QStringLiteral("Bob <b@example.org>"), QStringLiteral("m-8@example.org"));

    app::addToInbox(pageItem, *model);
    app::addToInbox(mail, *model);
    ASSERT_TRUE(runUntil([&] { return localTask(pageItem.id) && localTask(mail.id) && leftFolders().isEmpty(); }));
    blockOn(model->engine().pushPending());

    SyncedDevice other = device(ann);
    other.sync(true);
    const auto page = other.find<TaskRecord>(pageItem.id);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->kind(), TaskRecord::Kind::link);
    EXPECT_EQ(page->url, web.address("/article"));
    // The address sits on the task itself, so no link record may exist beside it.
    EXPECT_TRUE(other.store->links(pageItem.id).empty());
    const std::vector<LinkRecord> mailLinks = other.store->links(mail.id);
    ASSERT_EQ(mailLinks.size(), 1u);
    EXPECT_EQ(mailLinks[0].url, *mail.url);
    // The title is the captured subject, and the absent description shows that nothing was looked
    // up for this link.
    EXPECT_EQ(mailLinks[0].title, QStringLiteral("Invoice"));
    EXPECT_EQ(mailLinks[0].description, std::nullopt);
    // Zero requests is the point of the test: the checks above could also pass if the page had
    // been loaded and its words ignored.
    EXPECT_EQ(web.count("/article"), 0);
    EXPECT_TRUE(prompter.asked().empty());
}

// A fresh id names a list that the store does not hold. The item can still be written to its
// folder, so the toast comes first and only the import fails.
TEST_F(AddToInboxServer, AListNamedButUnknownIsToastedThenTheImportFails)
{
    const SharedInbox::Item item = page(QStringLiteral("Lost"), st::newId());
    prompter.answer(QStringLiteral("OK"));
    app::addToInbox(item, *model);
    ASSERT_EQ(seen->toasts.size(), 1u);
    // With no record to take a title from, placeWords() falls back to "the list".
    EXPECT_EQ(seen->toasts[0], QStringLiteral("Added “Lost” to the list"));
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
    EXPECT_EQ(prompter.asked()[0].message, QStringLiteral("That didn't work"));
    EXPECT_FALSE(localTask(item.id));
    // The failed import has removed its folder as well, so the next start will not repeat the
    // alert.
    EXPECT_TRUE(leftFolders().isEmpty());
}

TEST_F(AddToInboxServer, AFailedWriteShowsTheAlertAndNoToast)
{
    // Creates only the parent, so that a plain file can then take the place of the captures
    // folder. No item folder can be made below a file, which forces the failure before any import
    // starts.
    QDir().mkpath(QFileInfo(app::captureFolders()).absolutePath());
    QFile blocker(app::captureFolders());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompter.answer(QStringLiteral("OK"));

    const SharedInbox::Item item = page(QStringLiteral("Blocked"));
    app::addToInbox(item, *model);
    // Lets queued work run first, so that a late toast or a second alert would be noticed by the
    // checks below.
    drainEvents();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].message, QStringLiteral("That didn't work"));
    EXPECT_TRUE(seen->toasts.empty());
    EXPECT_FALSE(localTask(item.id));
}

// The second addition starts without waiting for the first. Each must end with its own title or
// list, which would go wrong if they shared a folder.
TEST_F(AddToInboxServer, TwoQuickAdditionsKeepTheirOwnFolders)
{
    const SharedInbox::Item first = page(QStringLiteral("First"));
    const SharedInbox::Item second = page(QStringLiteral("Second"), errands);
    app::addToInbox(first, *model);
    app::addToInbox(second, *model);
    ASSERT_TRUE(runUntil([&] { return localTask(first.id) && localTask(second.id) && leftFolders().isEmpty(); }));
    EXPECT_EQ(localTask(first.id)->title, QStringLiteral("First"));
    EXPECT_EQ(localTask(second.id)->listID, errands);
    EXPECT_TRUE(prompter.asked().empty());
    // The mask keeps only the bits of group and others, so the result must be empty: 0700 leaves
    // nothing, while 0750 would leave read and execute for the group.
    EXPECT_EQ(QFileInfo(app::captureFolders()).permissions() & (QFile::ReadGroup | QFile::ReadOther |
                  QFile::WriteGroup | QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
        QFile::Permissions()) << "nobody else may plant or read items there";
}

TEST_F(AddToInboxServer, WhatAnEndedRunLeftIsImportedAtTheNextStart)
{
    const SharedInbox::Item item = page(QStringLiteral("Leftover"), errands);
    // Builds by hand what a run leaves when it ends between writing the item and importing it. The
    // name must begin with the prefix used by addToInbox(), since leftovers are found by it.
    const QString left = QDir(app::captureFolders()).filePath(QStringLiteral("tf-services-") + item.id);
    ASSERT_TRUE(QDir().mkpath(left));
    SharedInbox::add(item, left);

    app::importLeftoverCaptures(*model);
    ASSERT_TRUE(runUntil([&] { return localTask(item.id) && leftFolders().isEmpty(); }));
    // The import is started with the Inbox as its target, yet the list stored with the item wins.
    // No toast follows, because only addToInbox() emits one.
    EXPECT_EQ(localTask(item.id)->listID, errands);
    EXPECT_TRUE(seen->toasts.empty());
}

TEST_F(AddToInboxServer, WithoutAnInboxTheItemIsDropped)
{
    // A model over a new, empty database has no lists, so there is no Inbox to fall back on. It
    // needs its own signal recorder to show that no toast comes from it.
    auto fresh = makeModel(QStringLiteral("empty.sqlite"));
    ModelSignals freshSeen(*fresh);
    app::addToInbox(page(QStringLiteral("Nowhere")), *fresh);
    drainEvents();
    EXPECT_TRUE(freshSeen.toasts.empty());
    EXPECT_TRUE(leftFolders().isEmpty());
    EXPECT_TRUE(prompter.asked().empty());
    // The model is local to this test, so its shutdown is waited for before it is destroyed.
    blockOn(fresh->shutdown());
}

} // namespace
} // namespace tf::testing
