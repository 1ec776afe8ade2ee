// The host's answers to each message, its log lines and what a capture
// leaves in the group container.

#include "extensions/browser/WebExtensionHandler.h"

#include "core/handoff/SharedInbox.h"
#include "extensions/browser/CaptureLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::browser {
namespace {

// The level is put before each line, so one list shows the text, the level and the order of
// everything logged.
class RecordingLog final : public CaptureLog {
public:
    QStringList lines;
    void info(const QString& line) override { lines.append(QStringLiteral("info ") + line); }
    void error(const QString& line) override { lines.append(QStringLiteral("error ") + line); }
};

// The handler is declared last because members are built in order: it takes a reference to the log
// and the container's path, so both must exist first.
class HandlerFixture : public ::testing::Test {
protected:
    QTemporaryDir container;
    RecordingLog log;
    WebExtensionHandler handler{log, container.path()};

    QString reply(const QByteArray& frame) { return QString::fromUtf8(handler.respond(frame)); }
    // Gives an empty list when the folder was never created, so it also serves tests in which
    // nothing is saved.
    QStringList inboxFiles() const
    {
        return QDir(container.filePath(QStringLiteral("SharedInbox"))).entryList(QDir::Files, QDir::Name);
    }
};

// One message with its exact reply and its complete log; an extra line fails as much as a missing
// one.
struct Exchange {
    const char* name;
    QByteArray message;
    QString reply;
    QStringList log;
};

TEST_F(HandlerFixture, EachMessageGetsItsReplyAndItsLogLines)
{
    // The %1 is filled in for each row with the type the handler read.
    const QString notUnderstood = QStringLiteral(R"({"error":"Tallyforge didn't understand the browser's message (%1).","ok":false})");
    const QString noPage = QStringLiteral(R"({"error":"The browser sent no page.","ok":false})");
    const QString nothing = QStringLiteral(R"({"error":"Nothing to capture on this page.","ok":false})");
    // The keys tell two failures apart. Invalid JSON, an array and an empty frame are replaced by
    // an empty object and log no keys, while a type of 7 logs its key although the type reads as
    // "?". In the blank url row the JSON escape becomes a real line break, and the log shows the
    // url untrimmed. The url of 12 is kept as a value that isn't text, so it logs as empty.
    const std::vector<Exchange> table = {
        {"empty object", "{}", notUnderstood.arg(QStringLiteral("?")),
            {QStringLiteral("info message: ?"), QStringLiteral("error unknown message (keys: )")}},
        {"empty frame", "", notUnderstood.arg(QStringLiteral("?")),
            {QStringLiteral("info message: ?"), QStringLiteral("error unknown message (keys: )")}},
        {"invalid JSON", R"({"type": "settings")", notUnderstood.arg(QStringLiteral("?")),
            {QStringLiteral("info message: ?"), QStringLiteral("error unknown message (keys: )")}},
        {"an array", R"(["settings"])", notUnderstood.arg(QStringLiteral("?")),
            {QStringLiteral("info message: ?"), QStringLiteral("error unknown message (keys: )")}},
        {"type not text", R"({"type": 7})", notUnderstood.arg(QStringLiteral("?")),
            {QStringLiteral("info message: ?"), QStringLiteral("error unknown message (keys: type)")}},
        {"unknown type, keys sorted", R"({"type": "fetch", "b": 1, "a": 2})", notUnderstood.arg(QStringLiteral("fetch")),
            {QStringLiteral("info message: fetch"), QStringLiteral("error unknown message (keys: a,b,type)")}},
        {"settings never changed", R"({"type": "settings"})", QStringLiteral(R"({"snapshot":false})"),
            {QStringLiteral("info message: settings")}},
        {"capture without page", R"({"type": "capture"})", noPage,
            {QStringLiteral("info message: capture"), QStringLiteral("error capture: no page in the message")}},
        {"page not an object", R"({"type": "capture", "page": "https://example.com"})", noPage,
            {QStringLiteral("info message: capture"), QStringLiteral("error capture: no page in the message")}},
        {"page without url", R"({"type": "capture", "page": {"title": "Hello"}})", nothing,
            {QStringLiteral("info message: capture"), QStringLiteral("error capture: nothing to add (url: )")}},
        {"blank url", R"({"type": "capture", "page": {"url": "  \n", "title": "Hello"}})", nothing,
            {QStringLiteral("info message: capture"), QStringLiteral("error capture: nothing to add (url:   \n)")}},
        {"url not text", R"({"type": "capture", "page": {"url": 12}})", nothing,
            {QStringLiteral("info message: capture"), QStringLiteral("error capture: nothing to add (url: )")}},
    };
    for (const Exchange& e : table) {
        // The rows share one handler and one log, so each must start from an empty list.
        log.lines.clear();
        EXPECT_EQ(reply(e.message), e.reply) << e.name;
        EXPECT_EQ(log.lines, e.log) << e.name;
    }
    // Checked once after all the rows: none of these messages may leave a file, the refused
    // captures included.
    EXPECT_TRUE(inboxFiles().isEmpty());
}

// One handler answers both times, so the setting must be read anew for each message and not kept
// from the first.
TEST_F(HandlerFixture, SettingsFollowTheContainerDefaults)
{
    SharedInbox::setSnapshotsOn(true, container.path());
    EXPECT_EQ(reply(R"({"type":"settings"})"), QStringLiteral(R"({"snapshot":true})"));
    SharedInbox::setSnapshotsOn(false, container.path());
    EXPECT_EQ(reply(R"({"type":"settings"})"), QStringLiteral(R"({"snapshot":false})"));
}

// Follows one capture through to its stored item: "selection" becomes the item's text, "site" its
// site name, and the title loses the spaces around it.
TEST_F(HandlerFixture, ACaptureWritesTheItemAndPostsTheNotification)
{
    const QByteArray message = R"({"type":"capture","page":{"url":"https://example.com/a","title":" A page ",
        "selection":"the part I want","site":"Example","image":"https://example.com/a.png"}})";
    EXPECT_EQ(reply(message), QStringLiteral(R"({"ok":true})"));
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("info message: capture"),
                             QStringLiteral("info capture: added https://example.com/a")}));
    const auto items = SharedInbox::pending(container.path());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, QStringLiteral("A page"));
    EXPECT_EQ(items[0].url, QStringLiteral("https://example.com/a"));
    EXPECT_EQ(items[0].text, QStringLiteral("the part I want"));
    EXPECT_EQ(items[0].siteName, QStringLiteral("Example"));
    // The message names no list, and the item must show that as no value.
    EXPECT_EQ(items[0].listID, std::nullopt);
    // The notification leaves a file of its own name in the container, which lets the test check
    // it without an observer.
    EXPECT_TRUE(QFile::exists(container.filePath(SharedInbox::addedNotification())));
}

// A snapshot that can't be used never fails the capture: each row expects an ok reply and one
// saved item, and only the snapshot path differs.
TEST_F(HandlerFixture, SnapshotsAreKeptOnlyWhenTheyDecodeWithinTheCap)
{
    struct Case {
        const char* name;
        QString snapshot;
        QString file;
    };
    // A few leading bytes are enough here, since the rows check the file's name and not its
    // picture.
    const QString png = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(QByteArray("\x89PNG").toBase64());
    const QString jpeg = QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(QByteArray("\xff\xd8").toBase64());
    // The last column is the file extension expected, empty when no snapshot may be kept. A jpeg
    // address is stored as "jpg".
    const std::vector<Case> table = {
        {"png", png, QStringLiteral("png")},
        {"jpeg", jpeg, QStringLiteral("jpg")},
        {"not a data address", QStringLiteral("https://example.com/shot.png"), QString()},
        {"no comma", QStringLiteral("data:image/png;base64"), QString()},
        {"not base64", QStringLiteral("data:image/png;base64,@@@@"), QString()},
        // One group more than the largest picture kept takes: refused by its length.
        {"over the cap", QStringLiteral("data:image/png;base64,") + QString(20'000'004, QLatin1Char('A')), QString()},
    };
    for (const Case& c : table) {
        // A container for each row keeps the count of pending items at one.
        QTemporaryDir fresh;
        RecordingLog quiet;
        WebExtensionHandler own(quiet, fresh.path());
        const QVariantMap page{{QStringLiteral("url"), QStringLiteral("https://example.com")},
            {QStringLiteral("snapshot"), c.snapshot}};
        // The map goes straight to capture, without the JSON parsing and the conversion of the
        // page that a real message passes through.
        EXPECT_EQ(own.capture(page), JSONValue::object({{QStringLiteral("ok"), true}})) << c.name;
        const auto items = SharedInbox::pending(fresh.path());
        ASSERT_EQ(items.size(), 1u) << c.name;
        if (c.file.isEmpty()) {
            EXPECT_EQ(items[0].snapshotPath, std::nullopt) << c.name;
        } else {
            // The file is named after the item: its id, "-snapshot." and the extension.
            EXPECT_EQ(items[0].snapshotPath, items[0].id + QStringLiteral("-snapshot.") + c.file) << c.name;
        }
    }
}

// Tests the length check alone, with nothing decoded or saved.
TEST_F(HandlerFixture, TheLengthCheckDropsOnlyWhatCannotFit)
{
    const QString head = QStringLiteral("data:image/png;base64,");
    // The given length is that of the encoded part only; the head before it doesn't count towards
    // the limit.
    const auto kept = [&](qsizetype length) {
        const QVariantMap page{{QStringLiteral("snapshot"), head + QString(length, QLatin1Char('A'))}};
        return WebExtensionHandler::withinSnapshotCap(page).contains(QStringLiteral("snapshot"));
    };
    EXPECT_TRUE(kept(20'000'000));
    // One character over is enough to be dropped, even though base64 comes in groups of four.
    EXPECT_FALSE(kept(20'000'001));
}

TEST_F(HandlerFixture, NoContainerAndAFailedSaveAreReplies)
{
    RecordingLog own;
    // The container does exist; only the replaced directory function says otherwise, so the
    // refusal comes from that check and not from a failed save.
    WebExtensionHandler homeless(own, container.path(), [] { return std::optional<QString>(); });
    const QVariantMap page{{QStringLiteral("url"), QStringLiteral("https://example.com")}};
    const QString group = SharedInbox::appGroup();
    EXPECT_EQ(homeless.capture(page)[QStringLiteral("error")],
        JSONValue(QStringLiteral("Tallyforge's shared folder isn't available (app group ") + group
            + QStringLiteral("). Open Tallyforge once.")));
    // The log has no "message:" line because capture is called directly and respondTo is what
    // writes it.
    EXPECT_EQ(own.lines, QStringList{QStringLiteral("error capture: no app group container for ") + group});

    // A file where the inbox folder should be.
    QFile blocker(container.filePath(QStringLiteral("SharedInbox")));
    // Opening for writing creates the empty file, and no folder can then be made under that name.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This is the fixture's own handler with the usual directory function, so the capture gets
    // past the folder check and fails in the save.
    const JSONValue failed = handler.capture(page);
    EXPECT_EQ(failed[QStringLiteral("ok")], JSONValue(false));
    const QString sentence = *failed[QStringLiteral("error")]->stringValue();
    // Only the start is compared, since the rest is the text of the error that was caught.
    EXPECT_TRUE(sentence.startsWith(QStringLiteral("Couldn't save it: "))) << sentence.toStdString();
    EXPECT_TRUE(log.lines.last().startsWith(QStringLiteral("error capture: couldn't save: "))) << log.lines.last().toStdString();
    // The failed save must return before the notification is posted.
    EXPECT_FALSE(QFile::exists(container.filePath(SharedInbox::addedNotification())));
}

} // namespace
} // namespace tf::browser
