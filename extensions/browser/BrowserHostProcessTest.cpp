// The built host as the browsers run it: frames piped into its standard
// input, the exact reply frames read from its standard output.

#include "core/handoff/SharedInbox.h"
#include "extensions/browser/NativeFrames.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::browser {
namespace {

// Expected replies go through this as well as the input, so a comparison covers the four length
// bytes and not just the JSON. An empty message becomes four zero bytes, which the host reads as a
// message of no bytes and answers, unlike the end of the input.
QByteArray frame(const QByteArray& message)
{
    return NativeFrames::header(static_cast<std::uint32_t>(message.size())) + message;
}

// The output stays raw bytes because the frames' lengths are binary; standard error holds the log
// lines and is read as text.
struct HostRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

class HostProcess : public ::testing::Test {
protected:
    // Each test gets a new container, but several runs inside one test share it.
    QTemporaryDir container;

    // Runs the host once from start to exit. All the input is written up front, so a test sees the
    // replies only after the process has ended. The default argument is the origin of the
    // configured Chromium extension, which lets tests that are not about the caller get past the
    // check in main.
    HostRun run(const QByteArray& input,
        const QStringList& arguments = {QStringLiteral("chrome-extension://" TF_CHROMIUM_EXTENSION_ID "/")})
    {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The host's main passes no base folder to its handler, so the environment points the
        // child at the temporary container. The rest of the environment is inherited.
        env.insert(QStringLiteral("TF_GROUP_HOME"), container.path());
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(TF_BROWSER_HOST_PROGRAM), arguments);
        EXPECT_TRUE(host.waitForStarted());
        host.write(input);
        // Closing the channel gives the host its end of input. Without it the read loop would wait
        // for another frame and the run would last until the timeout below.
        host.closeWriteChannel();
        EXPECT_TRUE(host.waitForFinished(30000));
        return {host.exitCode(), host.readAllStandardOutput(), QString::fromUtf8(host.readAllStandardError())};
    }
};

// All the messages go to one process in one stream, so this also shows that an error reply doesn't
// end the loop and that replies keep the order of the messages.
TEST_F(HostProcess, EveryMessageGetsExactlyItsReplyFrame)
{
    struct Case {
        QByteArray message;
        QByteArray reply;
    };
    // The replies are compared byte for byte, key order included: the handler builds a failure
    // with "ok" first, but the serialized text has "error" first.
    const std::vector<Case> table = {
        {R"({"type":"settings"})", R"({"snapshot":false})"},
        {"{}", R"({"error":"Tallyforge didn't understand the browser's message (?).","ok":false})"},
        {"", R"({"error":"Tallyforge didn't understand the browser's message (?).","ok":false})"},
        {"not json", R"({"error":"Tallyforge didn't understand the browser's message (?).","ok":false})"},
        {R"({"type":"open","a":1})", R"({"error":"Tallyforge didn't understand the browser's message (open).","ok":false})"},
        {R"({"type":"capture"})", R"({"error":"The browser sent no page.","ok":false})"},
        {R"({"type":"capture","page":[1]})", R"({"error":"The browser sent no page.","ok":false})"},
        {R"({"type":"capture","page":{"title":"No address"}})", R"({"error":"Nothing to capture on this page.","ok":false})"},
        {R"({"type":"capture","page":{"url":"https://example.com/read","title":"Read"}})", R"({"ok":true})"},
    };
    QByteArray input, expected;
    for (const Case& c : table) {
        input += frame(c.message);
        expected += frame(c.reply);
    }
    const HostRun done = run(input);
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    EXPECT_EQ(done.out, expected);
    // Standard error puts the program's name before each line, so the texts are searched for
    // inside it. The two "unknown message" lines differ in their keys: input that is no JSON
    // object logs none, while the "open" message logs its two keys sorted.
    for (const char* line : {"message: settings", "unknown message (keys: )", "unknown message (keys: a,type)",
             "capture: no page in the message", "capture: nothing to add (url: )",
             "capture: added https://example.com/read"}) {
        EXPECT_TRUE(done.err.contains(QString::fromUtf8(line))) << line << "\n" << done.err.toStdString();
    }
    // Of all the messages above, only the last may leave an item.
    const auto items = SharedInbox::pending(container.path());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, QStringLiteral("Read"));
}

TEST_F(HostProcess, ACaptureWithASnapshotIsSeenByAnotherProcess)
{
    int posted = 0;
    // The observer is set before the host starts, so the notification can't come before anyone
    // listens. It lives in this process, while the capture is made in the child.
    SharedInbox::observeAdded([&] { ++posted; }, container.path());
    // Eight bytes of PNG signature and nine of text make 17. It is no complete image; the test
    // needs only the same bytes back after the base64 trip.
    const QByteArray picture("\x89PNG\r\n\x1a\n-picture-", 17);
    const QByteArray message = R"({"type":"capture","page":{"url":"https://example.com/p","snapshot":"data:image/png;base64,)"
        + picture.toBase64() + R"("}})";
    const HostRun done = run(frame(message));
    EXPECT_EQ(done.out, frame(R"({"ok":true})"));
    const auto items = SharedInbox::pending(container.path());
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(items[0].snapshotPath);
    // The item's snapshot path is relative to the SharedInbox folder, so it is joined to that
    // folder before opening.
    QFile shot(QDir(container.filePath(QStringLiteral("SharedInbox"))).filePath(*items[0].snapshotPath));
    ASSERT_TRUE(shot.open(QIODevice::ReadOnly));
    EXPECT_EQ(shot.readAll(), picture);
    QElapsedTimer guard;
    guard.start();
    // The callback needs this process's event loop to run. The loop stops at the first
    // notification, or gives up once ten seconds have passed.
    while (posted == 0 && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_GE(posted, 1);
}

// Exit code 0 means the input ended between two frames; a FrameError makes main log it and return
// 1.
TEST_F(HostProcess, BrokenFramesEndTheHostCleanly)
{
    struct Case {
        const char* name;
        QByteArray input;
        QByteArray out;
        int exitCode;
    };
    const QByteArray settings = frame(R"({"type":"settings"})");
    // Replies already written stay valid when a later frame breaks: the second row gets its
    // settings reply and still exits with 1. Its explicit length of 2 keeps the zero byte, which
    // would otherwise end the string. The third row promises 40 bytes and sends 7. Four 0xff bytes
    // read as 4294967295 in either byte order.
    const std::vector<Case> table = {
        {"no input", "", "", 0},
        {"end inside the length", settings + QByteArray("\x05\x00", 2), frame(R"({"snapshot":false})"), 1},
        {"end inside the message", NativeFrames::header(40) + "{\"type\"", "", 1},
        {"a length over the cap", NativeFrames::header(NativeFrames::maximumLength + 1) + "{}", "", 1},
        {"the largest length, never allocated", QByteArray(4, '\xff'), "", 1},
    };
    for (const Case& c : table) {
        const HostRun done = run(c.input);
        EXPECT_EQ(done.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(done.out, c.out) << c.name;
    }
}

// A refused caller gets exit code 1 and no reply frame, although a valid message is waiting: main
// checks the arguments before it reads any input.
TEST_F(HostProcess, OnlyTheConfiguredExtensionsMayCall)
{
    struct Case {
        const char* name;
        QStringList arguments;
        bool answered;
    };
    // Chromium's form is one origin, Firefox's is a manifest path followed by the id. The
    // moz-extension row carries the right id, so it fails only if the scheme is checked too.
    const std::vector<Case> table = {
        {"our Chromium extension", {QStringLiteral("chrome-extension://" TF_CHROMIUM_EXTENSION_ID "/")}, true},
        {"our Firefox extension",
            {QStringLiteral("/usr/lib/mozilla/native-messaging-hosts/app.tallyforge.host.json"),
                QStringLiteral(TF_FIREFOX_EXTENSION_ID)},
            true},
        {"another Chromium extension", {QStringLiteral("chrome-extension://aaaabbbbccccddddeeeeffffgggghhhh/")}, false},
        {"another Firefox extension",
            {QStringLiteral("/usr/lib/mozilla/native-messaging-hosts/app.tallyforge.host.json"),
                QStringLiteral("someone@example.com")},
            false},
        {"our id under another scheme", {QStringLiteral("moz-extension://" TF_CHROMIUM_EXTENSION_ID "/")}, false},
        {"no arguments", {}, false},
    };
    for (const Case& c : table) {
        const HostRun done = run(frame(R"({"type":"settings"})"), c.arguments);
        EXPECT_EQ(done.exitCode, c.answered ? 0 : 1) << c.name;
        EXPECT_EQ(done.out, c.answered ? frame(R"({"snapshot":false})") : QByteArray()) << c.name;
    }
}

TEST(HostManifests, NameOnlyTheConfiguredExtension)
{
    // A manifest that can't be opened fails here, then yields an empty map, so the comparisons
    // below fail as well instead of crashing.
    const auto read = [](const QString& family) {
        QFile file(QStringLiteral(TF_BROWSER_HOST_MANIFESTS "/") + family + QStringLiteral("/app.tallyforge.host.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << family.toStdString();
        return QJsonDocument::fromJson(file.readAll()).toVariant().toMap();
    };
    const QVariantMap chromium = read(QStringLiteral("chromium"));
    EXPECT_EQ(chromium.value(QStringLiteral("name")), QStringLiteral("app.tallyforge.host"));
    EXPECT_EQ(chromium.value(QStringLiteral("type")), QStringLiteral("stdio"));
    EXPECT_TRUE(chromium.value(QStringLiteral("path")).toString().endsWith(QStringLiteral("/tallyforge-browser-host")));
    // The whole list is compared, so a second origin beside the right one would fail the test.
    EXPECT_EQ(chromium.value(QStringLiteral("allowed_origins")).toStringList(),
        QStringList{QStringLiteral("chrome-extension://" TF_CHROMIUM_EXTENSION_ID "/")});
    const QVariantMap firefox = read(QStringLiteral("firefox"));
    EXPECT_EQ(firefox.value(QStringLiteral("allowed_extensions")).toStringList(),
        QStringList{QStringLiteral(TF_FIREFOX_EXTENSION_ID)});
    // Both browser families must start the same program.
    EXPECT_EQ(firefox.value(QStringLiteral("path")), chromium.value(QStringLiteral("path")));
}

} // namespace
} // namespace tf::browser
