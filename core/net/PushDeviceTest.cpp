/*
 * Checks token formatting, the environment read from a profile, and the search for the profile
 * file. The environment cases use a synthetic profile, XML between binary bytes, so they run
 * through the byte search and the property list parser as well.
 */
#include "core/net/PushDevice.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tf {
namespace {

// Places the given entitlements among values of other types, so the parser must get past a date
// and a mixed array too.
QByteArray profileWith(const QByteArray& entitlements)
{
    // The first literal is split because "b" is a hex digit and would be taken into the \x82
    // escape. The tail needs its explicit length, 2 + 9 = 11, since it starts with a zero byte
    // that would otherwise end it.
    return QByteArray("\x30\x82" "binary-prefix") + R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>Name</key><string>Tally</string>
<key>ExpirationDate</key><date>2030-01-01T00:00:00Z</date>
<key>Entitlements</key><dict>)" + entitlements + R"(</dict>
<key>ProvisionedDevices</key><array><string>a</string><integer>3</integer><true/></array>
</dict></plist>)" + QByteArray("\x00\x01signature", 11);
}

TEST(PushDeviceTest, tokenBytesBecomeLowercaseHexInOrder)
{
    EXPECT_EQ(PushDevice::hex(QByteArray("\x01\xab\x0f\xff", 4)), "01ab0fff");
    EXPECT_EQ(PushDevice::hex({}), "");
    // The leading zero of 0x0a must survive, giving "0abc" and not "abc".
    const auto device = PushDevice::fromTokenBytes(QByteArray("\x0a\xbc", 2), "macos", "sandbox", "com.tally");
    EXPECT_EQ(device.payload(), JSONValue::object({{"token", "0abc"}, {"platform", "macos"},
                                    {"environment", "sandbox"}, {"bundle_id", "com.tally"}}));
}

TEST(PushDeviceTest, environmentFromTheProfile)
{
    struct Case {
        std::optional<QByteArray> profile;
        QString environment;
    };
    // The third case has both names and shows that the first one decides. The damaged end tag and
    // the cut after 200 bytes leave no closing tag to find, the array root parses but is not a
    // dictionary, and "garbage" has no XML start.
    const std::vector<Case> cases = {
        {std::nullopt, "production"},
        {profileWith("<key>aps-environment</key><string>development</string>"), "sandbox"},
        {profileWith("<key>aps-environment</key><string>production</string>"
                     "<key>com.apple.developer.aps-environment</key><string>development</string>"),
            "production"},
        {profileWith("<key>com.apple.developer.aps-environment</key><string>development</string>"), "sandbox"},
        {profileWith("<key>aps-environment</key><true/>"), "production"},
        {profileWith("<key>aps-environment</key><string>development</string>").replace("</plist>", "</plis>"),
            "production"},
        {profileWith("<key>aps-environment</key><string>development").left(200), "production"},
        {QByteArray("<?xml version=\"1.0\"?><plist><array/></plist>"), "production"},
        {QByteArray("garbage"), "production"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(PushDevice::environmentFromProfile(cases[i].profile), cases[i].environment) << i;
    }
}

TEST(PushDeviceTest, embeddedProfileIsFoundInEitherPlace)
{
    QTemporaryDir bundle;
    EXPECT_EQ(PushDevice::embeddedProfile(bundle.path()), std::nullopt);
    // QFile does not create missing folders, so Contents has to exist before the open.
    QDir(bundle.path()).mkpath("Contents");
    QFile second(bundle.filePath("Contents/embedded.provisionprofile"));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.write("second");
    second.close();
    EXPECT_EQ(PushDevice::embeddedProfile(bundle.path()), QByteArray("second"));
    // Both files exist from here on, so this result shows the order of preference.
    QFile first(bundle.filePath("embedded.mobileprovision"));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.write("first");
    first.close();
    EXPECT_EQ(PushDevice::embeddedProfile(bundle.path()), QByteArray("first"));
}

} // namespace
} // namespace tf
