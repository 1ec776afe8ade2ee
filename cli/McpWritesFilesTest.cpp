// attach_file and delete_file through tf mcp against the in-process
// server: small files sent as base64 (the server's bytes equal, the given
// name never a path), the 4 MB limit checked before decoding, and the
// large flow of announcing, the caller's upload, and the finish.

#include "testing/cli/WritesFixture.h"

#include <QDirIterator>

namespace tf::cli::testing {
namespace {

using namespace server::testing;

using TfMcpFileWrites = WritesFixture;

// The file's bytes as the server hands them out.
QByteArray serverBytes(Harness& h, SyncTestClient& as, const QString& fileId)
{
    const HttpResult link = as.get(QStringLiteral("/files/") + fileId + QStringLiteral("/download"));
    EXPECT_EQ(link.status, 200) << link.raw.toStdString();
    const QUrl url(textAt(link.body, "url"));
    return h.request(QStringLiteral("GET"), url.path() + (url.hasQuery() ? QLatin1Char('?') + url.query(QUrl::FullyEncoded) : QString())).raw;
}

// Every file under the folder, by its path below it.
QStringList filesUnder(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    return out;
}

TEST_F(TfMcpFileWrites, SmallFilesGoAsBase64UpToTheLimit)
{
    McpSession s(home.path(), flags());
    const QByteArray bytes("receipt bytes");
    const JSONValue added = member(parsed(s.call("attach_file",
        {{"task", "Buy milk"}, {"name", "../../receipt.txt"}, {"content_type", "text/plain"}, {"data", QString::fromLatin1(bytes.toBase64())}})), "added");
    const QString id = text(added, "id");
    ASSERT_FALSE(id.isEmpty()) << added.description().toStdString();
    EXPECT_EQ(member(onServer(ann, "files", id), "name"), JSONValue("../../receipt.txt"));
    EXPECT_EQ(member(onServer(ann, "files", id), "state"), JSONValue("ready"));
    EXPECT_EQ(serverBytes(h, ann, id), bytes);
    // The given name made no file anywhere, and the bytes went once sent.
    for (const QString& path : filesUnder(home.path())) {
        EXPECT_FALSE(path.contains(QStringLiteral("receipt"))) << path.toStdString();
        EXPECT_FALSE(path.contains(QStringLiteral("uploads/"))) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("../receipt.txt"))));

    // Exactly at the limit is taken; past it, or not base64, is refused
    // before anything is decoded or written.
    const qsizetype limit = 4 * 1024 * 1024;
    const QString atLimit(limit, QLatin1Char('A'));
    const JSONValue big = member(parsed(s.call("attach_file", {{"task", first}, {"name", "zeros.bin"}, {"data", atLimit}})), "added");
    ASSERT_FALSE(text(big, "id").isEmpty()) << big.description().toStdString();
    EXPECT_EQ(member(onServer(ann, "files", text(big, "id")), "byte_size"), JSONValue(static_cast<long long>(limit / 4 * 3)));

    struct Refusal {
        JSONValue::Object arguments;
        const char* says;
    };
    const std::vector<Refusal> refusals = {
        {{{"task", first}, {"name", "past.bin"}, {"data", atLimit + QStringLiteral("AAAA")}}, "data holds more than 4 MB of base64"},
        {{{"task", first}, {"name", "bad.bin"}, {"data", "not base64!"}}, "data is not base64"},
        {{{"task", first}, {"name", "none.bin"}}, "Give exactly one of data, byte_size or file"},
        {{{"task", first}, {"name", "two.bin"}, {"data", "QQ=="}, {"byte_size", 3}}, "Give exactly one of data, byte_size or file"},
        {{{"task", first}, {"data", "QQ=="}}, "name is required"},
        {{{"task", first}, {"name", "neg.bin"}, {"byte_size", -3}}, "byte_size is a whole number"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.says);
        const QString error = errorOf(s.call("attach_file", r.arguments));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(r.says))) << error.toStdString();
    }
    const JSONValue detail = s.answer("task", {{"task", first}});
    EXPECT_EQ(member(detail, "files").arrayValue()->size(), 2u);

    EXPECT_EQ(parsed(s.call("delete_file", {{"file", id}})), JSONValue::object({{"deleted", id}}));
    EXPECT_EQ(onServer(ann, "files", id), JSONValue());
}

TEST_F(TfMcpFileWrites, ALargeFileIsAnnouncedUploadedByTheCallerThenFinished)
{
    McpSession s(home.path(), flags());
    const QByteArray bytes(300000, 'z');
    const JSONValue announced = parsed(s.call("attach_file",
        {{"task", first}, {"name", "video.bin"}, {"byte_size", static_cast<long long>(bytes.size())}}));
    const QString id = text(announced, "id");
    const QUrl upload(text(announced, "upload_url"));
    ASSERT_FALSE(id.isEmpty()) << announced.description().toStdString();
    ASSERT_TRUE(upload.isValid());
    EXPECT_EQ(member(onServer(ann, "files", id), "state"), JSONValue("pending"));

    ASSERT_EQ(h.request(QStringLiteral("PUT"), upload.path() + (upload.hasQuery() ? QLatin1Char('?') + upload.query(QUrl::FullyEncoded) : QString()), bytes).status, 200);
    const JSONValue finished = member(parsed(s.call("attach_file", {{"file", id}})), "added");
    EXPECT_EQ(member(finished, "id"), JSONValue(id)) << finished.description().toStdString();
    EXPECT_EQ(member(onServer(ann, "files", id), "state"), JSONValue("ready"));
    EXPECT_EQ(serverBytes(h, ann, id), bytes);
    EXPECT_TRUE(errorOf(s.call("attach_file", {{"file", id}})).startsWith(QStringLiteral("file: \"") + id + QStringLiteral("\" is attached already")));
}

} // namespace
} // namespace tf::cli::testing
