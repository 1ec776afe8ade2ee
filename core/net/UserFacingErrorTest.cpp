/*
 * Pins the sentences and the offline verdict for the errors the program can meet. One table sends
 * each error, as an exception_ptr, through isUnreachable(), words() and syncStatus(), so the three
 * are checked against each other as well as against the expected text. The other tests call the
 * code lists and the check for made-up descriptions directly. The sentences are written out in
 * full, so changing one in the code means changing it here.
 */
#include "core/net/UserFacingError.h"

#include "core/model/values/EngineError.h"
#include "core/net/ApiError.h"
#include "core/net/FileAccessError.h"
#include "core/net/LoginServer.h"
#include "core/net/NetworkError.h"
#include "core/net/PhoenixClient.h"
#include "core/net/ServerSecurity.h"
#include "core/net/WebSocketError.h"
#include "platform/sql/SqlError.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace tf {
namespace {

using Client = PhoenixClient::ClientError;

// An error with two texts: "internal" for the developer and `text_` for the user. The rows using
// it show that the LocalizedError side is found from a std::exception reference, and that
// "internal" never reaches the user.
struct Described : TfError, LocalizedError {
    explicit Described(QString text) : TfError(QStringLiteral("internal")), text_(std::move(text)) {}
    QString localizedDescription() const override { return text_; }
    QString text_;
};

// Uses the generic category, whose values are errno numbers, so `code` is looked up as one. The
// row for the system category builds its error by hand.
std::exception_ptr posix(int code)
{
    return std::make_exception_ptr(std::system_error(code, std::generic_category(), "connect"));
}

TEST(UserFacingErrorTest, wordsAndSyncStatusOfEachKindOfError)
{
    const QString connection = QStringLiteral("Needs a connection to the server.");
    const QString fallback = QStringLiteral("That didn't work. Try again.");
    // `unreachable` also fixes the expected sync status, so a row needs no field for it.
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool unreachable;
        QString words;
    };
    const std::vector<Case> cases {
        {"engine offline", std::make_exception_ptr(EngineError::offline()), true, connection},
        {"engine not found", std::make_exception_ptr(EngineError::notFound("t1")), false, "That isn't there any more."},
        {"engine invalid with text", std::make_exception_ptr(EngineError::invalid("Too long.")), false, "Too long."},
        {"engine invalid without text", std::make_exception_ptr(EngineError::invalid("")), false, fallback},
        {"channel timeout", std::make_exception_ptr(Client(Client::Kind::timeout)), true, connection},
        {"channel closed", std::make_exception_ptr(Client(Client::Kind::closed)), true, connection},
        {"channel not connected", std::make_exception_ptr(Client(Client::Kind::notConnected)), true, connection},
        {"channel join refused", std::make_exception_ptr(Client(Client::Kind::joinFailed, "unauthorized")), false,
            "The server didn't let this device in. Try signing in again."},
        {"api 503", std::make_exception_ptr(ApiError(503, JSONValue())), false, "The server had a problem. Try again later."},
        {"api 422 with message", std::make_exception_ptr(ApiError(422, JSONValue::object({{"message", "Name taken."}}))), false,
            "Name taken."},
        {"timed out", std::make_exception_ptr(NetworkError(QNetworkReply::TimeoutError, "timed out")), true, connection},
        {"transfer timeout", std::make_exception_ptr(NetworkError(QNetworkReply::OperationCanceledError, "canceled")), true,
            connection},
        {"host not found", std::make_exception_ptr(NetworkError(QNetworkReply::HostNotFoundError, "no host")), true, connection},
        {"network unreachable", std::make_exception_ptr(NetworkError(QNetworkReply::UnknownNetworkError, "Network unreachable")),
            true, connection},
        {"TLS failure has its own words", std::make_exception_ptr(NetworkError(QNetworkReply::SslHandshakeFailedError,
                                              "SSL handshake failed")), false, "SSL handshake failed"},
        {"token in a toolkit text is hidden",
            std::make_exception_ptr(NetworkError(QNetworkReply::ProtocolFailure, "bad reply from ws://h/socket?token=abc")),
            false, "bad reply from ws://h/socket?token=\u2026"},
        {"socket failed", std::make_exception_ptr(WebSocketError("the WebSocket failed: Connection refused")), true, connection},
        {"ECONNRESET", posix(ECONNRESET), true, connection},
        {"ECONNREFUSED", posix(ECONNREFUSED), true, connection},
        {"EPIPE", posix(EPIPE), true, connection},
        {"ENOENT", posix(ENOENT), false, fallback},
        {"a system-category error refused", std::make_exception_ptr(std::system_error(ECONNREFUSED, std::system_category())),
            true, connection},
        {"61 is ENODATA here, not a refusal", posix(61), false, fallback},
        {"own description", std::make_exception_ptr(Described("The file is too big.")), false, "The file is too big."},
        {"made-up description", std::make_exception_ptr(Described("The operation couldn\u2019t be completed. (x)")), false, fallback},
        {"made-up with error and parenthesis", std::make_exception_ptr(Described("Foo error (3)")), false, fallback},
        {"empty description", std::make_exception_ptr(Described("")), false, fallback},
        {"plain http to another machine says so",
            std::make_exception_ptr(InsecureServerError("http://example.com is not a secure server address: use https")), false,
            "http://example.com is not a secure server address: use https"},
        {"a developer text is not shown", std::make_exception_ptr(TfError("sqlite: constraint failed")), false, fallback},
        {"a full disk", std::make_exception_ptr(sql::SqlError(SQLITE_FULL, "database or disk is full")), false,
            "There's no space left on the disk, so this wasn't saved. Free some space and try again."},
        {"a read-only disk", std::make_exception_ptr(sql::SqlError(SQLITE_READONLY_DBMOVED, "readonly")), false,
            "The disk is read-only, so this wasn't saved."},
        {"a damaged database", std::make_exception_ptr(sql::SqlError(SQLITE_CORRUPT, "malformed")), false,
            "The database on this computer is damaged, so this wasn't saved."},
        {"not a database", std::make_exception_ptr(sql::SqlError(SQLITE_NOTADB, "file is not a database")), false,
            "The database on this computer is damaged, so this wasn't saved."},
        {"a failing disk", std::make_exception_ptr(sql::SqlError(SQLITE_IOERR_FSYNC, "disk I/O error")), false,
            "The disk reported an error, so this may not have been saved."},
        {"another database failure", std::make_exception_ptr(sql::SqlError(SQLITE_CONSTRAINT_TRIGGER, "x")), false,
            fallback},
        {"a capture folder on a full disk",
            std::make_exception_ptr(FileAccessError::fromErrno("/h/captures/x", "No space left on device", ENOSPC)), false,
            "There's no space left on the disk, so this wasn't saved. Free some space and try again."},
        {"a file over the user's quota",
            std::make_exception_ptr(FileAccessError::fromErrno("/h/captures/x", "Disk quota exceeded", EDQUOT)), false,
            "There's no space left on the disk, so this wasn't saved. Free some space and try again."},
        {"a file on a read-only disk",
            std::make_exception_ptr(FileAccessError::fromErrno("/h/captures/x", "Read-only file system", EROFS)), false,
            "The disk is read-only, so this wasn't saved."},
        {"another file failure keeps its path out of sight",
            std::make_exception_ptr(FileAccessError::fromErrno("/h/captures/x", "Permission denied", EACCES)), false, fallback},
        {"no error", std::exception_ptr(), false, fallback},
    };
    // The last row passes a null pointer, which must come through all three calls without a crash:
    // not unreachable, the fallback sentence, and a failed status.
    for (const Case& c : cases) {
        // Adds the row's name to a failure message; without it, the line number alone would not
        // tell which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserFacingError::isUnreachable(c.error), c.unreachable);
        EXPECT_EQ(UserFacingError::words(c.error), c.words);
        const SyncStatus status = UserFacingError::syncStatus(c.error);
        if (c.unreachable) {
            // Equality covers kind, date and text, so this also checks that no date is set. The
            // sentence is not the one `words` holds for the same row: a status says what happens
            // to the changes, an action only that it needs a connection.
            EXPECT_EQ(status, SyncStatus::offline(
                "Can't reach the server. Changes stay on this device and are sent when it's back."));
        } else {
            // Rows with a sentence of their own, such as "Name taken.", still expect this general
            // one, since a status doesn't repeat the error's text.
            EXPECT_EQ(status, SyncStatus::failed("Couldn't sync. Trying again."));
        }
    }
}

TEST(UserFacingErrorTest, unreachableCodesOfTheToolkitAndTheKernel)
{
    // The socket overload is tested only here; the table above reaches the reply codes through
    // NetworkError.
    EXPECT_TRUE(UserFacingError::isUnreachableCode(QAbstractSocket::ConnectionRefusedError));
    EXPECT_TRUE(UserFacingError::isUnreachableCode(QAbstractSocket::SocketTimeoutError));
    EXPECT_TRUE(UserFacingError::isUnreachableCode(QAbstractSocket::NetworkError));
    // In these three the other side was reached: a failed handshake, a missing page and a
    // malformed reply must not pass for being offline.
    EXPECT_FALSE(UserFacingError::isUnreachableCode(QAbstractSocket::SslHandshakeFailedError));
    EXPECT_FALSE(UserFacingError::isUnreachableCode(QNetworkReply::ContentNotFoundError));
    EXPECT_FALSE(UserFacingError::isUnreachableCode(QNetworkReply::ProtocolFailure));
    // Linux numbers, in the order of the switch in isUnreachableErrno(), from ECONNREFUSED (111)
    // to EPIPE (32). Written as numbers, they check what the names stand for on the system the
    // test runs on, so the test holds only where errno is numbered this way.
    for (int code : {111, 104, 103, 110, 100, 101, 112, 113, 107, 32}) {
        EXPECT_TRUE(UserFacingError::isUnreachableErrno(code)) << code;
    }
    // None of these is in the list under Linux numbering: 61 is ENODATA and 2 is ENOENT. A list
    // filled with another system's numbers would fail here.
    for (int code : {61, 54, 53, 60, 50, 51, 64, 65, 57, 2}) {
        EXPECT_FALSE(UserFacingError::isUnreachableErrno(code)) << code;
    }
}

TEST(UserFacingErrorTest, genericDescriptionsAreFoundByPlainSubstrings)
{
    // The straight apostrophe; the curly one is covered by the "made-up description" row of the
    // table.
    EXPECT_TRUE(UserFacingError::isGenericDescription("The operation couldn't be completed."));
    EXPECT_TRUE(UserFacingError::isGenericDescription("Some error (12)"));
    // The text starts with "error", so the space before it is missing and the parenthesis alone is
    // not enough.
    EXPECT_FALSE(UserFacingError::isGenericDescription("error (12)")) << "needs a space on each side";
    // Differs from the first text only in its capitals and the missing full stop, and the full
    // stop is not part of the search; so this pins that case matters.
    EXPECT_FALSE(UserFacingError::isGenericDescription("The Operation Couldn't Be Completed"));
}

} // namespace
} // namespace tf
