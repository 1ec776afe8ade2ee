/*
 * Checks what a settings write leaves in three tables: the row, its queue entry and the base copy.
 * Most cases seed a state, make one call and read the tables back. The generation of a queue entry
 * serves as a count of how often the setting was queued, which shows whether a call wrote again or
 * was skipped.
 */
#include "core/sync/SettingEdits.h"

#include "testing/sync/LocalEditFixture.h"
#include "testing/sync/SettingFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::kMe;
using testing::keyedSetting;

class SettingEditsTest : public testing::SignedInStore {
protected:
    std::optional<SettingRecord> stored(const QString& key) { return testing::settingOfKey(*store, key); }

    // Clears the three tables together; a leftover queue entry or base under the reused id "s1"
    // would change which path the next case takes.
    void clearSettings()
    {
        testing::clearTables(*store, {"settings", "pending", "bases"});
    }
};

TEST_F(SettingEditsTest, AWriteCreatesUpdatesOrLeavesTheSettingAndItsQueueEntry)
{
    struct Case {
        const char* name;
        // The row before the write, at revision 0 when a create is queued.
        std::optional<QString> before;
        // What is waiting in the queue before the call; none stands for a setting already in step
        // with the server.
        std::optional<PendingKind> queuedBefore;
        const char* value;
        std::optional<PendingKind> queuedAfter;
        // Compared only when an entry is expected to remain, so the 0 of the skipped case is not
        // checked.
        std::int64_t generationAfter;
        // The base keeps the value the server last had.
        std::optional<QString> baseValue;
        std::int64_t revisionAfter;
    };
    // In the fourth case the update is seeded without a base. The write therefore saves one from
    // the row as it stands, which is why the base holds "mono", the same as the new value. The two
    // create cases expect no base, because a create carries its value itself.
    const std::vector<Case> cases = {
        {"first use creates the row", std::nullopt, std::nullopt, "mono", PendingKind::create, 1, std::nullopt, 0},
        {"a second change before the push stays a create", QStringLiteral("serif"), PendingKind::create, "mono",
         PendingKind::create, 2, std::nullopt, 0},
        {"the same value with nothing queued writes nothing", QStringLiteral("mono"), std::nullopt, "mono",
         std::nullopt, 0, std::nullopt, 5},
        {"the same value with an update queued goes again", QStringLiteral("mono"), PendingKind::update, "mono",
         PendingKind::update, 2, QStringLiteral("mono"), 5},
        {"a new value keeps the server's copy as the base", QStringLiteral("serif"), std::nullopt, "mono",
         PendingKind::update, 1, QStringLiteral("serif"), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        if (c.before) {
            // A row whose create is still queued has not reached the server and stays at revision
            // 0; the others get 5, so that a lost revision would show.
            const bool created = c.queuedBefore == PendingKind::create;
            put(keyedSetting(QStringLiteral("s1"), QStringLiteral("font"), *c.before, created ? 0 : 5));
        }
        if (c.queuedBefore)
            seedPending(EntityType::setting, QStringLiteral("s1"), *c.queuedBefore);

        settings().setSetting(QStringLiteral("font"), QString::fromLatin1(c.value));

        // Looked up by key and not by "s1", because on first use the row gets a new id.
        const std::optional<SettingRecord> after = stored(QStringLiteral("font"));
        ASSERT_TRUE(after);
        EXPECT_EQ(rows("settings"), 1);
        EXPECT_EQ(after->value, QString::fromLatin1(c.value));
        EXPECT_EQ(after->revision, c.revisionAfter);
        EXPECT_EQ(after->userID, kMe);
        const std::optional<Pending> queued = store->pending(EntityType::setting, after->id);
        EXPECT_EQ(queued ? std::optional(queued->kind) : std::nullopt, c.queuedAfter);
        if (queued) {
            EXPECT_EQ(queued->generation, c.generationAfter);
        }
        const std::optional<JSONValue::Object> base = store->base(EntityType::setting, after->id);
        EXPECT_EQ(base ? base->at(QStringLiteral("value")).stringValue() : std::nullopt, c.baseValue);
    }
}

TEST_F(SettingEditsTest, OneWriteHoldsEveryPairAndAnUnknownKeyWritesNone)
{
    EXPECT_EQ(rows("settings"), 0);
    try {
        // The valid pair comes first, so a write that checked keys as it went would already have
        // stored the theme.
        settings().setSettings({{QStringLiteral("theme"), QStringLiteral("Ayu")}, {QStringLiteral("colour"), QStringLiteral("red")}});
        FAIL() << "an unknown key was taken";
    } catch (const EngineError& error) {
        EXPECT_EQ(error, EngineError::notFound(QStringLiteral("colour")));
    }
    EXPECT_EQ(rows("settings"), 0);
    EXPECT_EQ(rows("pending"), 0);

    // Three pairs but two keys: the last value given for "theme" must win, without a second row.
    settings().setSettings({{QStringLiteral("theme"), QStringLiteral("Ayu")}, {QStringLiteral("font"), QStringLiteral("mono")},
                            {QStringLiteral("theme"), QStringLiteral("Purple")}});
    EXPECT_EQ(rows("settings"), 2);
    EXPECT_EQ(stored(QStringLiteral("theme"))->value, QStringLiteral("Purple"));
    // The key's second pair found the row the first one made.
    EXPECT_EQ(store->pending(EntityType::setting, stored(QStringLiteral("theme"))->id)->generation, 2);
}

TEST_F(SettingEditsTest, AnotherUsersRowOfTheKeyIsNotTheUsers)
{
    // The other user's row has the very key and value about to be set. If the lookup ignored the
    // user, the call would see an equal value with nothing queued and write nothing.
    SettingRecord theirs = keyedSetting(QStringLiteral("s-other"), QStringLiteral("font"), QStringLiteral("mono"));
    theirs.userID = QStringLiteral("u-other");
    put(theirs);

    settings().setSetting(QStringLiteral("font"), QStringLiteral("mono"));

    EXPECT_EQ(rows("settings"), 2);
    EXPECT_FALSE(store->pending(EntityType::setting, QStringLiteral("s-other")));
    EXPECT_EQ(rows("pending"), 1);
}

TEST_F(SettingEditsTest, ChoosingAThemeStoresItsNameAndPinsTheFontSeenNow)
{
    // The variant "Ayu Mirage" is stored under the name "Ayu", and the font is written along with
    // it, which makes two queue entries.
    settings().chooseTheme(QStringLiteral("Ayu Mirage"));
    EXPECT_EQ(stored(QStringLiteral("theme"))->value, QStringLiteral("Ayu"));
    EXPECT_EQ(stored(QStringLiteral("font"))->value, QStringLiteral("rounded"));
    EXPECT_EQ(rows("pending"), 2);

    // The theme in use already: nothing to store.
    settings().chooseTheme(QStringLiteral("Ayu"));
    // The theme's create is still queued, so passing even the same value to setSettings() would
    // raise the generation to 2. Staying at 1 shows that the theme was not written again.
    EXPECT_EQ(store->pending(EntityType::setting, stored(QStringLiteral("theme"))->id)->generation, 1);
}

TEST_F(SettingEditsTest, AdoptingATimeZoneWritesOnlyAKnownZoneTheStoredRowLacks)
{
    struct Case {
        const char* name;
        std::optional<QString> storedZone;
        const char* zone;
        bool adopted;
    };
    // The first two are turned down by the zone check, the third by the comparison with the stored
    // row. The fourth has no row, so there is nothing to compare with and the zone is written.
    const std::vector<Case> cases = {
        {"an empty identifier", std::nullopt, "", false},
        {"a zone the system does not know", std::nullopt, "Atlantis/Capital", false},
        {"the zone already stored", QStringLiteral("Europe/Berlin"), "Europe/Berlin", false},
        {"only the default exists", std::nullopt, "Europe/Berlin", true},
        {"another zone stored", QStringLiteral("Asia/Tokyo"), "Europe/Berlin", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        if (c.storedZone)
            put(keyedSetting(QStringLiteral("s1"), QStringLiteral("time_zone"), *c.storedZone));

        EXPECT_EQ(settings().adoptTimeZone(QString::fromLatin1(c.zone)), c.adopted);

        // The queue was emptied at the start of the case, so a single entry can only come from
        // this call.
        EXPECT_EQ(rows("pending"), c.adopted ? 1 : 0);
        // A refused zone may leave no row at all, so the value is read only after a success.
        if (c.adopted) {
            EXPECT_EQ(stored(QStringLiteral("time_zone"))->value, QString::fromLatin1(c.zone));
        }
    }
}

} // namespace
} // namespace tf
