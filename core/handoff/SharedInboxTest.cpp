/*
 * Exercises the inbox against real files: the exact bytes and permissions written, which files are
 * skipped, order, ownership by user, the account marker, removal and the snapshot flag. A
 * temporary folder is passed as the base, so the real container isn't touched. The tests without a
 * fixture cover the note and link rules and how the group and its container are found; the last
 * one changes the process environment and has to put it back.
 */
#include "core/handoff/SharedInbox.h"
#include "testing/store/RecordMakers.h"

#include "core/net/FileAccessError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tf {
namespace {

using testing::qs;

QDateTime utcAt(const char* text)
{
    // The ISO format also reads fractions of a second, which the first test needs for its ".700".
    return QDateTime::fromString(qs(text), Qt::ISODate).toUTC();
}

// The inbox is not created in advance: add has to make it, and writeRaw makes it for files planted
// by hand.
class SharedInboxFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::optional<QString> base() const { return dir.path(); }
    QString inbox() const { return dir.path() + qs("/SharedInbox"); }

    // Plants a file without going through add, so names and contents that add would refuse can be
    // tested. ASSERT works here because the function returns void.
    void writeRaw(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(inbox());
        QFile file(inbox() + qs("/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readRaw(const QString& path)
    {
        QFile file(path);
        // A file that can't be opened is recorded as a failure and gives empty bytes, so the
        // comparison that follows fails too.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

TEST_F(SharedInboxFiles, AnItemWithoutOptionalValuesHasOnlyTheThreeKeysAndReadsBackEqual)
{
    // The 700 milliseconds must be gone from the file and from the item itself; otherwise the
    // equality check at the end would fail.
    auto item = SharedInbox::Item::make({.title = qs("Read this"), .createdAt = utcAt("2026-05-04T09:30:00.700Z")});
    SharedInbox::add(item, base());
    const QByteArray bytes = readRaw(inbox() + qs("/") + item.id + qs(".json"));
    EXPECT_EQ(bytes,
        QByteArray("{\"id\":\"") + item.id.toUtf8() + "\",\"title\":\"Read this\",\"createdAt\":\"2026-05-04T09:30:00Z\"}");
    // In Qt's permission flags, 0x0070 covers the group and 0x0007 everyone else, so the folder
    // must be closed to both.
    EXPECT_EQ(QFileInfo(inbox()).permissions() & 0x0077, 0);
    // Qt reports the current user's rights beside the owner's, so both pairs appear for a file
    // readable and writable by its owner alone.
    EXPECT_EQ(QFileInfo(inbox() + qs("/") + item.id + qs(".json")).permissions(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const auto listed = SharedInbox::pending(base());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], item);
}

TEST_F(SharedInboxFiles, EveryFieldSurvivesTheFile)
{
    // Gives every optional field a value, so one forgotten in encoding or decoding shows up as an
    // inequality.
    auto item = SharedInbox::Item::make({.title = qs("T"), .url = qs("https://a.example/x"), .text = qs("sel"),
        .listID = qs("L1"), .createdAt = utcAt("2026-01-02T03:04:05Z"), .linkTitle = qs("lt"),
        .linkDescription = qs("ld"), .imageURL = qs("https://a.example/i.png"), .siteName = qs("A"),
        .snapshotPath = qs("x-snapshot.png")});
    item.userID = qs("u1");
    SharedInbox::add(item, base());
    const auto listed = SharedInbox::pending(base());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], item);
}

TEST_F(SharedInboxFiles, FilesThatDoNotDecodeOrAreNotJsonAreSkippedAndStay)
{
    // Files a to e are JSON with a wrong value or a missing key: fractional seconds, an offset
    // instead of "Z", a numeric date, no title, a numeric url. File f doesn't parse and g names a
    // day that doesn't exist. Files h and i hold good content under suffixes that aren't taken.
    const struct {
        const char* name;
        const char* content;
    } cases[] = {
        {"a.json", R"({"id":"a","title":"t","createdAt":"2026-05-04T09:30:00.5Z"})"},
        {"b.json", R"({"id":"b","title":"t","createdAt":"2026-05-04T09:30:00+00:00"})"},
        {"c.json", R"({"id":"c","title":"t","createdAt":1700000000})"},
        {"d.json", R"({"id":"d","createdAt":"2026-05-04T09:30:00Z"})"},
        {"e.json", R"({"id":"e","title":"t","url":5,"createdAt":"2026-05-04T09:30:00Z"})"},
        {"f.json", "not json"},
        {"g.json", R"({"id":"g","title":"t","createdAt":"2026-02-30T09:30:00Z"})"},
        {"h.JSON", R"({"id":"h","title":"t","createdAt":"2026-05-04T09:30:00Z"})"},
        {"i.txt", R"({"id":"i","title":"t","createdAt":"2026-05-04T09:30:00Z"})"},
    };
    for (const auto& c : cases)
        writeRaw(qs(c.name), c.content);
    // The counterpart that must be read: a null url counts as absent, the unknown key is ignored,
    // and the id need not be UUID text when reading.
    writeRaw(qs("ok.json"), R"({"id":"ok","title":"t","url":null,"extra":1,"createdAt":"2026-05-04T09:30:00Z"})");
    const auto listed = SharedInbox::pending(base());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, qs("ok"));
    EXPECT_FALSE(listed[0].url);
    for (const auto& c : cases)
        EXPECT_TRUE(QFileInfo::exists(inbox() + qs("/") + qs(c.name))) << c.name;
}

TEST_F(SharedInboxFiles, ItemsAreListedOldestFirstAndPerUser)
{
    // Added latest first, so neither the order of adding nor that of the generated ids matches the
    // order expected by date.
    auto late = SharedInbox::Item::make({.title = qs("late"), .createdAt = utcAt("2026-05-04T10:00:00Z")});
    auto early = SharedInbox::Item::make({.title = qs("early"), .createdAt = utcAt("2026-05-04T09:00:00Z")});
    auto other = SharedInbox::Item::make({.title = qs("other"), .createdAt = utcAt("2026-05-04T09:30:00Z")});
    other.userID = qs("u2");
    for (const auto& item : {late, early, other})
        SharedInbox::add(item, base());
    QStringList all;
    for (const auto& item : SharedInbox::pending(base()))
        all << item.title;
    EXPECT_EQ(all, (QStringList{qs("early"), qs("other"), qs("late")}));
    QStringList mine;
    for (const auto& item : SharedInbox::pendingFor(qs("u1"), base()))
        mine << item.title;
    // The item of "u2" is held back, while the two without a user are offered.
    EXPECT_EQ(mine, (QStringList{qs("early"), qs("late")}));
    // Three for "u2": its own item and the two that belong to nobody. Listing for "u1" removed
    // nothing.
    EXPECT_EQ(SharedInbox::pendingFor(qs("u2"), base()).size(), 3u);
}

TEST_F(SharedInboxFiles, TheMarkerIsCopiedIntoNewItemsTrimmedAndWrittenWithoutLineEnd)
{
    // Covers a bare id, a line end, blanks on both sides, and two markers that come to nothing
    // after trimming.
    const struct {
        QByteArray marker;
        std::optional<QString> expected;
    } cases[] = {
        {"u1", qs("u1")},
        {"u1\n", qs("u1")},
        {" u1 \r\n", qs("u1")},
        {"", std::nullopt},
        {"\n", std::nullopt},
    };
    for (const auto& c : cases) {
        QFile marker(dir.path() + qs("/account-id"));
        // Truncation matters because a shorter marker would otherwise leave the end of the
        // previous one in the file.
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
        marker.write(c.marker);
        marker.close();
        EXPECT_EQ(SharedInbox::accountID(base()), c.expected) << c.marker.toStdString();
        const auto item = SharedInbox::Item::make({.title = qs("t")});
        SharedInbox::add(item, base());
        const QByteArray bytes = readRaw(inbox() + qs("/") + item.id + qs(".json"));
        // Without an account the key must be missing altogether, not present with empty text.
        EXPECT_EQ(bytes.contains("\"userID\""), c.expected.has_value());
        if (c.expected) {
            EXPECT_TRUE(bytes.contains("\"userID\":\"" + c.expected->toUtf8() + "\""));
        }
    }
    SharedInbox::writeAccountID(qs("u9"), base());
    EXPECT_EQ(readRaw(dir.path() + qs("/account-id")), QByteArray("u9"));
    // Signing out is written as none, which must delete the file instead of emptying it.
    SharedInbox::writeAccountID(std::nullopt, base());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + qs("/account-id")));
}

TEST_F(SharedInboxFiles, RemoveDeletesTheListedFileAndIgnoresAMissingOne)
{
    // A file named unlike the id inside it must still go once imported.
    writeRaw(qs("renamed.json"), R"({"id":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b","title":"t","createdAt":"2026-05-04T09:30:00Z"})");
    const auto listed = SharedInbox::pending(base());
    ASSERT_EQ(listed.size(), 1u);
    // The item still carries the path it was listed from. Going by its id would look for another
    // file name and leave this one behind.
    SharedInbox::remove(listed[0], base());
    EXPECT_FALSE(QFileInfo::exists(inbox() + qs("/renamed.json")));
    // A second removal finds no file and must pass silently.
    SharedInbox::remove(listed[0], base());
    EXPECT_TRUE(SharedInbox::pending(base()).empty());
}

TEST_F(SharedInboxFiles, CraftedIdsNeverNameAFileOutsideTheFolder)
{
    // This is the file that "../x" would reach from the inbox folder once ".json" is appended.
    const QString outside = dir.path() + qs("/x.json");
    QFile victim(outside);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    // Relative, absolute and empty ids, and one that starts with a full UUID, which shows that the
    // whole text has to match and not just its beginning.
    for (const char* id : {"../x", "/tmp/x", "", "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b/../../x"}) {
        auto item = SharedInbox::Item::make({.title = qs("t")});
        item.id = qs(id);
        EXPECT_THROW(SharedInbox::add(item, base()), FileAccessError) << id;
        // The item was made here and has no listed path, so remove has only the id to go by and
        // must refuse it.
        SharedInbox::remove(item, base());
    }
    EXPECT_TRUE(QFileInfo::exists(outside));
    // The refusal comes before anything is written, so the inbox holds no item either.
    EXPECT_TRUE(SharedInbox::pending(base()).empty());
}

TEST_F(SharedInboxFiles, TheSnapshotFlagIsOffUntilSet)
{
    EXPECT_FALSE(SharedInbox::snapshotsOn(base()));
    SharedInbox::setSnapshotsOn(true, base());
    EXPECT_TRUE(SharedInbox::snapshotsOn(base()));
    // Setting false after true shows that the stored value is read back, not merely the presence
    // of the key.
    SharedInbox::setSnapshotsOn(false, base());
    EXPECT_FALSE(SharedInbox::snapshotsOn(base()));
}

TEST(SharedInboxNote, TextAndNonAddressUrlAreJoinedWithoutTheTitle)
{
    // In turn: text equal to the title beside a real address, two plain texts that are joined,
    // blank text, a url that only repeats the title, and text that needs trimming.
    const struct {
        std::optional<QString> text;
        std::optional<QString> url;
        std::optional<QString> note;
    } cases[] = {
        {qs("Title"), qs("https://example.com"), std::nullopt},
        {qs("word"), qs("two words"), qs("word\n\ntwo words")},
        {qs("  \n"), std::nullopt, std::nullopt},
        {std::nullopt, qs("Title"), std::nullopt},
        {qs(" more \n"), qs("https://example.com"), qs("more")},
    };
    for (const auto& c : cases) {
        auto item = SharedInbox::Item::make({.title = qs("Title"), .url = c.url, .text = c.text});
        EXPECT_EQ(item.note(), c.note);
        // Only the one true address may become a link; a missing url and plain words give none.
        EXPECT_EQ(item.link().has_value(), c.url == qs("https://example.com"));
    }
}

TEST(SharedInboxGroup, OnlyAGroupTextIsTaken)
{
    // An empty table gives the built-in group, the yardstick for the rejected values below: a
    // missing prefix, a capital letter and a number.
    const QString builtIn = SharedInbox::appGroupFrom({});
    EXPECT_TRUE(builtIn.startsWith(qs("group.")));
    EXPECT_EQ(SharedInbox::appGroupFrom({{qs("TFAppGroup"), qs("group.team.x")}}), qs("group.team.x"));
    EXPECT_EQ(SharedInbox::appGroupFrom({{qs("TFAppGroup"), qs("team.x")}}), builtIn);
    EXPECT_EQ(SharedInbox::appGroupFrom({{qs("TFAppGroup"), qs("Group.team.x")}}), builtIn);
    EXPECT_EQ(SharedInbox::appGroupFrom({{qs("TFAppGroup"), 5}}), builtIn);
    // Only this process's own group has a container here, so a foreign name gives none even though
    // its form is right.
    EXPECT_FALSE(SharedInbox::groupContainer(qs("group.someone.else")));
}

TEST(SharedInboxGroup, TheContainerIsTheConfiguredFolder)
{
    // A null result means the variable was unset, which differs from set but empty; the end of the
    // test uses that to restore the exact state.
    const QByteArray saved = qgetenv("TF_GROUP_HOME");
    QTemporaryDir dir;
    qputenv("TF_GROUP_HOME", dir.path().toUtf8() + "/group");
    // The folder "group" doesn't exist, which shows that the path is only worked out and nothing
    // has to be there.
    EXPECT_EQ(SharedInbox::directory(std::nullopt), dir.path() + qs("/group/SharedInbox"));
    // A given base wins over the environment variable, which is still set at this point.
    EXPECT_EQ(SharedInbox::directory(qs("/elsewhere")), qs("/elsewhere/SharedInbox"));
    if (saved.isNull())
        qunsetenv("TF_GROUP_HOME");
    else
        qputenv("TF_GROUP_HOME", saved);
}

} // namespace
} // namespace tf
