/*
 * Checks which feed addresses and keys give update settings, and how the version text shows a
 * program file's modification time. The settings tests are tables of cases in which one input
 * varies while the other stays good, so a refusal can only come from the varied one. The version
 * tests use a fixture that makes files with chosen times and restores the default locale.
 */
#include "core/themes/TfVersion.h"
#include "core/themes/UpdateSettings.h"

#include "platform/bundle/BundleInfo.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <vector>

namespace tf::testing {
namespace {

// Base64 text of the given number of equal bytes. 32 bytes make 44 characters, the last a single
// '=', and the edited keys below rely on that shape.
QString keyOf(int bytes, char fill = 'k')
{
    return QString::fromLatin1(QByteArray(bytes, fill).toBase64());
}

const QString goodFeed = QStringLiteral("https://updates.example.com/tallyforge/feed.xml");

TEST(UpdateSettingsTest, FeedAddresses)
{
    struct Case {
        const char* feed;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"https://updates.example.com/tallyforge/feed.xml", true},
        {"https://updates.example.com:8443/feed?channel=beta", true},
        {"https://user@updates.example.com/feed", true},
        {"https://UPDATES.example.com/feed", true},
        {"http://localhost/feed.xml", true},
        {"http://localhost:4000/feed.xml", true},
        {"http://127.0.0.1/feed.xml", true},
        {"http://127.0.0.1:65000/feed.xml", true},
        {"http://updates.example.com/feed.xml", false},
        {"http://LOCALHOST/feed.xml", false},
        {"http://Localhost:4000/feed.xml", false},
        {"HTTP://localhost/feed.xml", false},
        {"HTTPS://updates.example.com/feed.xml", false},
        {"Https://updates.example.com/feed.xml", false},
        {"http://127.0.0.2/feed.xml", false},
        {"http://[::1]/feed.xml", false},
        {"http://localhost.example.com/feed.xml", false},
        {"http://127.0.0.1.example.com/feed.xml", false},
        {"http://%6Cocalhost/feed.xml", false},
        {"http://localhost@example.com/feed.xml", false},
        {"ftp://updates.example.com/feed.xml", false},
        {"file:///etc/feed.xml", false},
        {"https:///feed.xml", false},
        {"https://", false},
        {"https:updates.example.com/feed.xml", false},
        {"/tallyforge/feed.xml", false},
        {"feed.xml", false},
        {"//updates.example.com/feed.xml", false},
        {"https://updates example.com/feed.xml", false},
        {" https://updates.example.com/feed.xml", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output, as all rows share the same expectations.
        SCOPED_TRACE(c.feed);
        const auto settings = UpdateSettings::from(QString::fromLatin1(c.feed), keyOf(32));
        EXPECT_EQ(settings.has_value(), c.accepted);
        if (settings) {
            EXPECT_EQ(settings->feed, QUrl(QString::fromLatin1(c.feed)));
        }
    }
}

TEST(UpdateSettingsTest, SigningKeys)
{
    const QString full = keyOf(32);
    struct Case {
        const char* what;
        std::optional<QString> key;
        bool accepted;
    };
    // Each refused text breaks one rule of strict decoding or the length of 32. Bytes of 0xFB
    // encode to repeated "+/v7", so that key uses both characters in which the standard and
    // URL-safe alphabets differ. The blank and '=' rows that use mid(21) replace a character, so
    // the text stays 44 long and the length alone cannot give it away.
    const std::vector<Case> cases{
        {"32 bytes", full, true},
        {"32 bytes with + and /", QString::fromLatin1(QByteArray(32, char(0xFB)).toBase64()), true},
        {"31 bytes", keyOf(31), false},
        {"33 bytes", keyOf(33), false},
        {"no key", std::nullopt, false},
        {"empty", QString(), false},
        {"not base64", QStringLiteral("not a key at all, not even close!!!!!!!!!!!!"), false},
        {"a line break inside", full.left(22) + u'\n' + full.mid(22), false},
        {"a blank at the end", full + u' ', false},
        {"a blank inside", full.left(20) + u' ' + full.mid(21), false},
        {"padding left out", full.chopped(1), false},
        {"URL-safe alphabet", QString::fromLatin1(QByteArray(32, char(0xFB)).toBase64(QByteArray::Base64UrlEncoding)),
            false},
        {"padding in the middle", full.left(20) + u'=' + full.mid(21), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto settings = UpdateSettings::from(goodFeed, c.key);
        EXPECT_EQ(settings.has_value(), c.accepted);
        if (settings) {
            // Qt's lenient decoder serves as an independent check of the decoded bytes.
            EXPECT_EQ(settings->publicKey, QByteArray::fromBase64(c.key->toLatin1()));
        }
    }
    // The reverse of the "no key" row: a good key does not make up for a missing feed.
    EXPECT_EQ(UpdateSettings::from(std::nullopt, full), std::nullopt);
}

TEST(UpdateSettingsTest, FromTheInformationTable)
{
    const QString feedKey = QString::fromLatin1(BundleInfo::updateFeedKey);
    const QString keyKey = QString::fromLatin1(BundleInfo::updatePublicKeyKey);
    struct Case {
        const char* what;
        QVariantMap info;
        bool accepted;
    };
    // The wrong types carry content that would be good as text: the QUrl holds the good feed and
    // the byte array the good key. They are refused for their type alone.
    const std::vector<Case> cases{
        {"both texts", {{feedKey, goodFeed}, {keyKey, keyOf(32)}}, true},
        {"a number for the feed", {{feedKey, 42}, {keyKey, keyOf(32)}}, false},
        {"an address object for the feed", {{feedKey, QUrl(goodFeed)}, {keyKey, keyOf(32)}}, false},
        {"bytes for the key", {{feedKey, goodFeed}, {keyKey, keyOf(32).toLatin1()}}, false},
        {"no key", {{feedKey, goodFeed}}, false},
        {"keys under other names", {{"FeedURL", goodFeed}, {"PublicKey", keyOf(32)}}, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UpdateSettings::from(c.info).has_value(), c.accepted);
    }
    EXPECT_EQ(UpdateSettings::from(cases.front().info), UpdateSettings::from(goodFeed, keyOf(32)));
    // Differs only in the key's fill byte, so equality must compare the key as well. Two empty
    // results would be equal and fail here.
    EXPECT_NE(UpdateSettings::from(goodFeed, keyOf(32)), UpdateSettings::from(goodFeed, keyOf(32, 'j')));
}

class VersionText : public ::testing::Test {
protected:
    // Each test gets its own temporary directory, which is removed along with the fixture.
    QTemporaryDir dir;

    QString fileChangedAt(const QDateTime& when)
    {
        const QString path = dir.filePath(QStringLiteral("tallyforge"));
        QFile file(path);
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros need a function that
        // returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("binary");
        // The buffered text has to reach the disk before the time is set; otherwise the write on
        // closing would change the modification time again.
        file.flush();
        EXPECT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
        return path;
    }

    // The default locale is global to the process, so one left behind would leak into later tests.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(VersionText, BuildTimeInUtcWhateverTheLocale)
{
    EXPECT_EQ(TfVersion::number(), "0.1.0");
    // The 59 seconds show that the minute is cut off and not rounded up: 09:05:59 reads 09:05.
    const QDateTime morning(QDate(2026, 3, 2), QTime(9, 5, 59), QTimeZone::utc());
    EXPECT_EQ(TfVersion::described(fileChangedAt(morning)), "0.1.0 (built 2026-03-02 09:05 UTC)");

    // A locale with its own digits and, below, one with a 12-hour clock; the text must keep plain
    // digits and 24 hours in both.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    // 21:07 at nine hours ahead of UTC is 12:07 UTC, so the expected text proves the conversion.
    const QDateTime evening(QDate(2026, 11, 30), QTime(21, 7), QTimeZone(3600 * 9));
    EXPECT_EQ(TfVersion::described(fileChangedAt(evening)), "0.1.0 (built 2026-11-30 12:07 UTC)");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime late(QDate(2026, 7, 4), QTime(21, 7), QTimeZone::utc());
    EXPECT_EQ(TfVersion::described(fileChangedAt(late)), "0.1.0 (built 2026-07-04 21:07 UTC)");
}

TEST_F(VersionText, WithoutAReadableFileTheBareNumber)
{
    EXPECT_EQ(TfVersion::described(std::nullopt), "0.1.0");
    EXPECT_EQ(TfVersion::described(dir.filePath(QStringLiteral("missing"))), "0.1.0");
    EXPECT_EQ(TfVersion::described(QString()), "0.1.0");
}

} // namespace
} // namespace tf::testing
