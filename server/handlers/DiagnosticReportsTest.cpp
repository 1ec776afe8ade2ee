#include "testing/server/SyncTestClient.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

const QString support = QStringLiteral("help@example.org");

void withSupport(ServerOptions& o)
{
    o.supportEmail = support;
}

QString diagnosticsDir(const Harness& h)
{
    return QDir(h.dataDir()).filePath(QStringLiteral("diagnostics"));
}

QStringList keptReports(const Harness& h)
{
    return QDir(diagnosticsDir(h)).entryList(QDir::Files);
}

// The bound is on the text as decoded, in UTF-8 bytes: escapes in the body
// do not count against it, and multi-byte characters count in full.
TEST(DiagnosticReports, BoundIsOnTheDecodedTextInUtf8Bytes)
{
    Harness h(withSupport);
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    struct Case {
        const char* what;
        QByteArray body;
        int status;
    };
    auto textBody = [](const QString& text) { return JSONValue::object({{"text", text}}).serialize(); };
    const QString e = QStringLiteral("\u00e9");
    const QString emoji = QStringLiteral("\U0001F600");
    const std::vector<Case> cases = {
        {"ASCII at the bound", textBody(QString(32000, QLatin1Char('a'))), 200},
        {"ASCII one past", textBody(QString(32001, QLatin1Char('a'))), 413},
        {"two-byte characters at the bound", textBody(e.repeated(16000)), 200},
        {"two-byte characters one byte past", textBody(e.repeated(16000) + QLatin1Char('a')), 413},
        {"four-byte characters at the bound", textBody(emoji.repeated(8000)), 200},
        {"four-byte characters past", textBody(emoji.repeated(7999) + QStringLiteral("abcd!")), 413},
        {"escapes at the bound (96,000 body bytes)", "{\"text\":\"" + QByteArray("\\u00e9").repeated(16000) + "\"}", 200},
        {"escaped line breaks past", "{\"text\":\"" + QByteArray("\\n").repeated(32001) + "\"}", 413},
        {"empty", textBody(QString()), 200},
        {"a number", R"({"text": 12})", 422},
        {"null", R"({"text": null})", 422},
        {"missing", R"({})", 422},
    };
    int kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResult r = h.request(QStringLiteral("POST"), QStringLiteral("/api/v1/diagnostics"), c.body, ann.token);
        EXPECT_EQ(r.status, c.status) << r.raw.left(300).toStdString();
        EXPECT_EQ(textAt(r.body, "support_email"), support);
        if (c.status == 413) {
            EXPECT_EQ(textAt(r.body, "error"), QStringLiteral("too_large"));
        }
        if (c.status == 200)
            ++kept;
        EXPECT_EQ(keptReports(h).size(), kept);
    }
}

// The receipt's code names the file, which holds the whole text after
// who sent it, readable by the server's user alone.
TEST(DiagnosticReports, ReceiptCodeNamesTheStoredReport)
{
    Harness h(withSupport);
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    const QString text = QStringLiteral("line one\nline \"two\"\t\u00e9\U0001F600\n");
    const QRegularExpression form(QStringLiteral("^D-[A-Z2-9]{6}$"));
    QStringList codes;
    for (int i = 0; i < 3; ++i) {
        const HttpResult r = ann.post(QStringLiteral("/diagnostics"), JSONValue::object({{"text", text}}));
        ASSERT_EQ(r.status, 200) << r.raw.toStdString();
        const QString code = textAt(r.body, "code");
        EXPECT_TRUE(form.match(code).hasMatch()) << code.toStdString();
        EXPECT_EQ(textAt(r.body, "support_email"), support);
        codes << code;
    }
    codes.removeDuplicates();
    ASSERT_EQ(codes.size(), 3);
    EXPECT_EQ(keptReports(h).size(), 3);
    QFile file(QDir(diagnosticsDir(h)).filePath(codes.front() + QStringLiteral(".txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(stored.endsWith(QStringLiteral("\n\n") + text)) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("ann@example.org")));
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
}

TEST(DiagnosticReports, SupportAddressOnlyWhenConfigured)
{
    Harness plain;
    SyncTestClient ann{plain, QStringLiteral("ann@example.org")};
    const HttpResult sent = ann.post(QStringLiteral("/diagnostics"), JSONValue::object({{"text", "hi"}}));
    EXPECT_EQ(sent.status, 200);
    EXPECT_TRUE(at(sent.body, "support_email").isNull());
    EXPECT_TRUE(at(ann.post(QStringLiteral("/diagnostics"), JSONValue::object({{"text", 3}})).body, "support_email").isNull());

    Harness configured(withSupport);
    const HttpResult signedOut = configured.post(QStringLiteral("/api/v1/diagnostics"), JSONValue::object({{"text", "hi"}}));
    EXPECT_EQ(signedOut.status, 401);
    EXPECT_EQ(textAt(signedOut.body, "error"), QStringLiteral("unauthorized"));
    EXPECT_EQ(textAt(signedOut.body, "support_email"), support);
    EXPECT_TRUE(keptReports(configured).isEmpty());
}

// A report that cannot be kept is a server error that still says where to
// write, and leaves nothing half-written behind.
TEST(DiagnosticReports, StorageFailureKeepsNothing)
{
    Harness h(withSupport);
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    QFile blocker(diagnosticsDir(h));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const HttpResult r = ann.post(QStringLiteral("/diagnostics"), JSONValue::object({{"text", "hi"}}));
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(textAt(r.body, "support_email"), support);
    EXPECT_EQ(QDir(h.dataDir()).entryList({QStringLiteral("incoming-*")}, QDir::Files), QStringList());
}

} // namespace
} // namespace tf::server
