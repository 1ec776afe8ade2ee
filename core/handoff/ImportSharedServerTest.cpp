// Captured items imported from a shared inbox and pushed by one round to the
// stand-in server in this process: the other member's walk brings in the
// to-dos with their link record and the snapshot picture's bytes.

#include "core/handoff/CapturedItems.h"
#include "core/handoff/ImportShared.h"
#include "core/model/records/LinkRecord.h"
#include "core/store/Store.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;
using tf::testing::SyncedDevice;

// Gives the test an inbox container and a copies folder of its own, on top of the shared list and
// the two synced devices that the base fixture brings.
class ImportSharedServer : public SharedListFixture {
protected:
    QTemporaryDir container;
    QTemporaryDir copies;
    std::optional<QString> base() const { return container.path(); }
    // Lists plain files and leaves out folders, so an empty result means that both the JSON files
    // and the pictures are gone.
    QStringList inboxFiles() const { return QDir(*SharedInbox::directory(base())).entryList(QDir::Files); }
};

TEST_F(ImportSharedServer, ImportedCapturesReachTheOtherMemberWithLinkAndSnapshot)
{
    // The length is passed by hand and has to match the literal: 8 signature bytes and 14 of text
    // make 22, and 40 repeats give 880 bytes.
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n page picture ", 22).repeated(40);
    const QVariantMap page{
        {QStringLiteral("url"), QStringLiteral("https://paint.example/colours")},
        {QStringLiteral("title"), QStringLiteral("Warm colours")},
        {QStringLiteral("selection"), QStringLiteral("Ivory on the north wall")},
        {QStringLiteral("snapshot"), QStringLiteral("data:image/png;base64,") + QString::fromLatin1(picture.toBase64())},
    };
    CapturedItems::addCapture(page, base());
    SharedInbox::Item mail = CapturedItems::email(QStringLiteral("Paint order"),
        QStringLiteral("\"Shop\" <shop@example.org>"), QStringLiteral("<order-7@example.org>"));
    // A mail's picture marks its link record, a change queued after the file.
    const QByteArray receipt = QByteArray("\xff\xd8\xff receipt ", 12).repeated(30);
    // The path is a bare file name inside the inbox folder. It contains the item's id, so pictures
    // of two items cannot collide.
    mail.snapshotPath = mail.id + QStringLiteral("-snapshot.jpg");
    {
        // The picture is written before the item is added, so the inbox holds no item whose
        // picture is still to come.
        QDir().mkpath(*SharedInbox::directory(base()));
        QFile file(QDir(*SharedInbox::directory(base())).filePath(*mail.snapshotPath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(receipt);
    }
    SharedInbox::add(mail, base());
    const std::vector<SharedInbox::Item> waiting = SharedInbox::pending(base());
    ASSERT_EQ(waiting.size(), 2u);
    // Two items with a picture each: two JSON files and two pictures.
    ASSERT_EQ(inboxFiles().size(), 4);
    // The capture's id was made inside addCapture, so the web item is found as the one that is not
    // the mail. This also keeps the test independent of the order of the two.
    const SharedInbox::Item web = waiting[0].id == mail.id ? waiting[1] : waiting[0];
    ASSERT_TRUE(web.snapshotPath);

    const ImportResult result = importShared(*annLaptop.engine, list, base(), copies.path());
    ASSERT_TRUE(result.failures.empty()) << result.failures[0].message.toStdString();
    ASSERT_EQ(result.tasks.size(), 2u);
    EXPECT_TRUE(inboxFiles().isEmpty());
    // One round has to carry the to-dos, the page, the link record and both pictures; a change
    // left behind would show in the queue count.
    annLaptop.sync();
    EXPECT_EQ(queued(annLaptop), 0);

    bobPhone.sync(true);
    const std::optional<TaskRecord> bobsWeb = bobPhone.find<TaskRecord>(web.id);
    ASSERT_TRUE(bobsWeb);
    EXPECT_EQ(bobsWeb->listID, list);
    EXPECT_EQ(bobsWeb->kind(), TaskRecord::Kind::link);
    EXPECT_EQ(bobsWeb->url, QStringLiteral("https://paint.example/colours"));
    EXPECT_EQ(bobsWeb->title, QStringLiteral("Warm colours"));
    const std::optional<PageRecord> bobsPage =
        bobPhone.store->read([&](sql::Handle& h) { return Store::pageOfTask(web.id, h); });
    ASSERT_TRUE(bobsPage);
    EXPECT_TRUE(bobsPage->plainText.contains(QStringLiteral("Ivory on the north wall")))
        << bobsPage->plainText.toStdString();
    const std::vector<FileRecord> files = bobPhone.store->files(web.id);
    ASSERT_EQ(files.size(), 1u);
    // The name is built from a fixed prefix, the item's id and the inbox file name, which ties the
    // file to its item.
    EXPECT_EQ(files[0].name, QStringLiteral("tf-snapshot-") + web.id + QStringLiteral("-") + *web.snapshotPath);
    EXPECT_EQ(files[0].contentType, QStringLiteral("image/png"));
    EXPECT_EQ(blockOn(bobPhone.engine->fileData(files[0])), picture);

    const std::optional<TaskRecord> bobsMail = bobPhone.find<TaskRecord>(mail.id);
    ASSERT_TRUE(bobsMail);
    EXPECT_EQ(bobsMail->listID, list);
    EXPECT_EQ(bobsMail->kind(), TaskRecord::Kind::todo);
    EXPECT_EQ(bobsMail->title, QStringLiteral("Paint order"));
    const std::vector<LinkRecord> links = bobPhone.store->links(mail.id);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].url, *mail.url);
    EXPECT_TRUE(links[0].url.startsWith(QStringLiteral("message:")));
    EXPECT_EQ(links[0].title, QStringLiteral("Paint order"));
    EXPECT_EQ(links[0].siteName, QStringLiteral("Shop"));
    const std::vector<FileRecord> mailFiles = bobPhone.store->files(mail.id);
    ASSERT_EQ(mailFiles.size(), 1u);
    EXPECT_EQ(mailFiles[0].contentType, QStringLiteral("image/jpeg"));
    // The link must name the very file the other member received, so the id set at import has to
    // survive the push of both records.
    EXPECT_EQ(links[0].snapshotFileID, mailFiles[0].id);
    EXPECT_EQ(blockOn(bobPhone.engine->fileData(mailFiles[0])), receipt);
}

} // namespace
} // namespace tf
