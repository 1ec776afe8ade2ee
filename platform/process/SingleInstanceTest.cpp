/*
 * Exercises SingleInstance over real local sockets in a temporary directory, with both ends in one
 * process. knock() plays the later program: it connects, writes its bytes and runs an event loop,
 * which also serves the instance under test, until a full line comes back or the connection drops.
 * One test first puts a dead socket file in the way; the other sends input that must be dropped
 * without an answer.
 */
#include "platform/process/SingleInstance.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

namespace tf {
namespace {

// What a local peer got back for the bytes it wrote, and whether the
// running program heard a message; the event loop runs meanwhile, as it
// does in the program.
struct Knock {
    QByteArray answer;
    bool cutOff = false;
    QList<QByteArray> heard;
};

// Ends at the first newline in the answer, at a disconnect or after ten seconds. A timeout leaves
// cutOff false, so a test that expects a cut-off fails instead of hanging.
Knock knock(SingleInstance& instance, const QString& address, const QByteArray& bytes)
{
    Knock result;
    QObject::connect(&instance, &SingleInstance::received, [&](const QByteArray& m) { result.heard << m; });
    // The loop outlives the socket, whose end still reports a disconnect.
    QEventLoop loop;
    QLocalSocket socket;
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] {
        // The answer may arrive in pieces, so it is gathered until its line is complete.
        result.answer += socket.readAll();
        if (result.answer.contains('\n')) {
            loop.quit();
        }
    });
    QObject::connect(&socket, &QLocalSocket::disconnected, [&] {
        result.cutOff = true;
        loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::connected, [&] { socket.write(bytes); });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    socket.connectToServer(address);
    loop.exec();
    // The lambda above refers to the local result, so it must be gone before this function
    // returns. This drops every connection to received on the instance, including one a caller
    // made.
    QObject::disconnect(&instance, &SingleInstance::received, nullptr, nullptr);
    return result;
}

// A socket file as a program that crashed leaves it: bound, never removed,
// with nobody listening.
void leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    // Strictly less, so that at least one zero of the cleared struct remains after the path and
    // ends it.
    ASSERT_LT(std::size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(SingleInstance, AStaleSocketIsReplacedAndALaterStartIsHeard)
{
    QTemporaryDir dir;
    const QString address = dir.filePath(QStringLiteral("tallyforge.socket"));
    leaveStaleSocket(address);
    ASSERT_TRUE(QFileInfo::exists(address));

    SingleInstance first(address);
    EXPECT_FALSE(first.handOver("reopen", 2000)) << "nobody listens behind a stale socket";
    first.listen();
    const Knock reopened = knock(first, address, "open YWJj\n");
    EXPECT_EQ(reopened.answer, QByteArray("ok\n"));
    // The message is heard without its line end.
    EXPECT_EQ(reopened.heard, QList<QByteArray>{"open YWJj"});
    EXPECT_EQ(QFileInfo(address).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
}

TEST(SingleInstance, GarbageAndOversizedMessagesAreCutOffUnheard)
{
    QTemporaryDir dir;
    const QString address = dir.filePath(QStringLiteral("tallyforge.socket"));
    SingleInstance instance(address);
    instance.listen();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a control character", QByteArray("reo\x01pen\n", 8)},
        {"bytes outside ASCII", QByteArray("open \xc3\xa9\n")},
        {"an empty line", QByteArray("\n")},
        {"a line longer than any message", QByteArray(SingleInstance::maxMessage + 10, 'a') + '\n'},
        {"no end of line ever, past the limit", QByteArray(SingleInstance::maxMessage * 4, 'a')},
    };
    // All cases knock on the same instance, so each one also needs it to have survived the case
    // before.
    for (const Case& c : cases) {
        const Knock result = knock(instance, address, c.bytes);
        EXPECT_TRUE(result.cutOff) << c.name;
        EXPECT_TRUE(result.answer.isEmpty()) << c.name;
        EXPECT_TRUE(result.heard.isEmpty()) << c.name;
    }
    // Still listening for the next start.
    EXPECT_EQ(knock(instance, address, "reopen\n").heard, QList<QByteArray>{"reopen"});
}

} // namespace
} // namespace tf
