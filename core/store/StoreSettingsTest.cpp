/*
 * Checks which value the store gives for a setting when the signed-in user has a row, when only a
 * default exists, and when there is neither. The tests put rows in through the fixture and read
 * them back in three ways: one value with its default, the stored value alone, and the whole map.
 * Rows of another user and a store without a signed-in user are covered too.
 */
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf::testing {
namespace {

class StoreSettings : public StoreReadFixture {};

TEST(StoreSettingDefaults, TheTable)
{
    const QMap<QString, QString>& d = Store::settingDefaults();
    EXPECT_EQ(d.size(), 22);
    // Only a sample of the table is compared by value; the size check above notices a key that is
    // added or dropped.
    const std::vector<std::pair<const char*, const char*>> some{{"smart_list.assigned", "auto"},
        {"smart_list.today", "show"}, {"smart_list.all", "hide"}, {"smart_list.completed", "hide"},
        {"new_todo_position", "top"}, {"theme", "Classic"}, {"badge", "off"}, {"activity_read_at", ""},
        {"start_week", "monday"}, {"time_zone", ""}, {"background", "default"}, {"font", "theme"}};
    for (const auto& [key, value] : some) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(d.contains(QString::fromLatin1(key)));
        EXPECT_EQ(d.value(QString::fromLatin1(key)), QString::fromLatin1(value));
    }
}

TEST_F(StoreSettings, StoredValuesOverDefaults)
{
    setting("theme", "Dusk");
    setting("sounds", "");
    setting("custom_key", "x");
    struct Case {
        const char* key;
        const char* value;
        // No value means that no row is stored, which is different from a row holding an empty
        // value.
        std::optional<QString> stored;
    };
    const std::vector<Case> cases{
        {"theme", "Dusk", QStringLiteral("Dusk")},
        {"sounds", "", QStringLiteral("")}, // a stored empty value beats the default
        {"badge", "off", std::nullopt},
        {"custom_key", "x", QStringLiteral("x")},
        {"unknown", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.setting(QString::fromLatin1(c.key)), QString::fromLatin1(c.value));
        EXPECT_EQ(store.storedSetting(QString::fromLatin1(c.key)), c.stored);
    }
    const QMap<QString, QString> all = store.settings();
    // The 22 defaults plus custom_key make 23, as theme and sounds replace entries that are
    // already there.
    EXPECT_EQ(all.size(), 23);
    EXPECT_EQ(all.value("theme"), QStringLiteral("Dusk"));
    EXPECT_EQ(all.value("custom_key"), QStringLiteral("x"));
    EXPECT_FALSE(all.contains("unknown"));
}

TEST_F(StoreSettings, AnotherUsersRowIsNotTheirs)
{
    // The same key is stored under another user id, so a lookup by key alone would wrongly find
    // this row.
    SettingRecord s;
    s.id = QStringLiteral("s-bob");
    s.userID = QStringLiteral("u-bob");
    s.key = QStringLiteral("theme");
    s.value = QStringLiteral("Bob's");
    put(s);
    EXPECT_EQ(store.setting("theme"), QStringLiteral("Classic"));
}

TEST_F(StoreSettings, WithoutASignedInUser)
{
    setting("theme", "Dusk");
    // The row for theme stays in the database; only the user id that single lookups depend on is
    // gone.
    store.setMeta(QStringLiteral("user_id"), std::nullopt);
    EXPECT_EQ(store.setting("theme"), QStringLiteral("Classic"));
    EXPECT_EQ(store.storedSetting("theme"), std::nullopt);
    // Every stored row still lies over the defaults.
    EXPECT_EQ(store.settings().value("theme"), QStringLiteral("Dusk"));
}

} // namespace
} // namespace tf::testing
