/*
 * Checks the look from three sides: read from settings rows through themes::appearance(), computed
 * directly by modeFrom() and the constructor, and turned back into settings by settingsToChoose().
 * The tests that need a store share a fixture with a signed-in user, which writes rows straight
 * into the settings table. The others build an Appearance or call modeFrom() without a store.
 * Table cases run in a loop, with a trace that tells which row failed.
 */
#include "core/themes/Appearance.h"
#include "core/themes/ColorsCache.h"
#include "core/themes/StoreAppearance.h"

#include "core/model/records/SettingRecord.h"
#include "core/store/Store.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf::testing {
namespace {

using Mode = Appearance::Mode;
using Font = Theme::Font;
using Pairs = std::vector<std::pair<QString, QString>>;

// A temporary store of one signed-in user with the given settings rows.
class AppearanceStore : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so every test works on a Store object of its
    // own.
    Store store{std::nullopt};

    // This id has to match the userID that settings() writes into its rows.
    void SetUp() override { store.setMeta(QStringLiteral("user_id"), QStringLiteral("u-me")); }

    // Adds rows without clearing earlier ones. The row id comes from the key alone, "theme" giving
    // "s-theme", so writing a key again would repeat its id; ReadFromSettings therefore empties
    // the table before each case.
    void settings(const std::vector<std::pair<const char*, const char*>>& rows)
    {
        store.write([&](sql::Handle& h) {
            for (const auto& [key, value] : rows) {
                SettingRecord s;
                s.id = QStringLiteral("s-") + QString::fromLatin1(key);
                s.revision = 1;
                s.userID = QStringLiteral("u-me");
                s.key = QString::fromLatin1(key);
                s.value = QString::fromLatin1(value);
                RowCoding::insert(h, s);
            }
        });
    }
};

TEST_F(AppearanceStore, ReadFromSettings)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> rows;
        const char* theme;
        Mode mode;
        Font font;
        const char* fontChoice;
        bool soundOn;
    };
    // Theme, mode and font fall back separately. "Dracula" resolves to Classic, yet without a
    // stored mode it still gives dark; a stored "light" overrides that. Texts must match exactly:
    // "Mono" names no font, so Classic's rounded font is in effect while fontChoice keeps "Mono".
    // Of the sounds texts tried here, only "false" turns the sound off.
    const std::vector<Case> cases{
        {"nothing stored", {}, "Classic", Mode::system, Font::rounded, "theme", true},
        {"earlier dark name", {{"theme", "Everforest Dark"}}, "Everforest", Mode::dark, Font::serif, "theme", true},
        {"earlier dark theme gone", {{"theme", "Dracula"}}, "Classic", Mode::dark, Font::rounded, "theme", true},
        {"stored mode wins", {{"theme", "Dracula"}, {"appearance", "light"}}, "Classic", Mode::light, Font::rounded,
            "theme", true},
        {"invalid mode text", {{"theme", "Notes"}, {"appearance", "Dark"}}, "Notes", Mode::system, Font::grotesk,
            "theme", true},
        {"invalid mode with an earlier dark name", {{"theme", "Dark Notes"}, {"appearance", "night"}}, "Notes",
            Mode::dark, Font::grotesk, "theme", true},
        {"earlier light name", {{"theme", "Catppuccin Latte"}}, "Catppuccin", Mode::system, Font::rounded, "theme",
            true},
        {"dark mode stored", {{"appearance", "dark"}}, "Classic", Mode::dark, Font::rounded, "theme", true},
        {"chosen font", {{"theme", "Notes"}, {"font", "serif"}}, "Notes", Mode::system, Font::serif, "serif", true},
        {"theme's font", {{"theme", "Notes"}, {"font", "theme"}}, "Notes", Mode::system, Font::grotesk, "theme", true},
        {"unknown font text", {{"theme", "Notes"}, {"font", "bold"}}, "Notes", Mode::system, Font::grotesk, "bold",
            true},
        {"capitalised font text", {{"font", "Mono"}}, "Classic", Mode::system, Font::rounded, "Mono", true},
        {"sound off", {{"sounds", "false"}}, "Classic", Mode::system, Font::rounded, "theme", false},
        {"sound no", {{"sounds", "no"}}, "Classic", Mode::system, Font::rounded, "theme", true},
        {"sound 0", {{"sounds", "0"}}, "Classic", Mode::system, Font::rounded, "theme", true},
        {"sound empty", {{"sounds", ""}}, "Classic", Mode::system, Font::rounded, "theme", true},
        {"sound False", {{"sounds", "False"}}, "Classic", Mode::system, Font::rounded, "theme", true},
        {"theme outside the catalogue", {{"theme", "Dusk"}}, "Classic", Mode::system, Font::rounded, "theme", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.write([](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM settings")); });
        settings(c.rows);
        const Appearance a = themes::appearance(store);
        EXPECT_EQ(a.theme.name, QString::fromUtf8(c.theme));
        EXPECT_EQ(a.mode, c.mode);
        EXPECT_EQ(a.font, c.font);
        EXPECT_EQ(a.fontChoice, QString::fromLatin1(c.fontChoice));
        EXPECT_EQ(a.soundOn, c.soundOn);
    }
}

TEST_F(AppearanceStore, NothingStoredIsTheDefault)
{
    EXPECT_EQ(themes::appearance(store), Appearance::defaultAppearance());
    // The same must hold without a user id, when there is nobody whose rows could be read.
    store.setMeta(QStringLiteral("user_id"), std::nullopt);
    EXPECT_EQ(themes::appearance(store), Appearance::defaultAppearance());
}

// A store that cannot answer gives the built-in look instead of failing.
TEST_F(AppearanceStore, AFailedReadCountsAsNoValue)
{
    // Had these rows been read, the mode would be dark and the sound off, so a result equal to the
    // default shows that neither value came through.
    settings({{"theme", "Dracula"}, {"sounds", "false"}});
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE settings")); });
    EXPECT_EQ(themes::appearance(store), Appearance::defaultAppearance());
}

TEST(AppearanceMode, FromSettingAndTheme)
{
    struct Case {
        std::optional<QString> setting;
        std::optional<QString> theme;
        Mode mode;
    };
    // A stored "system" beats an earlier dark theme. Mode texts and theme names are both matched
    // by case: "LIGHT" is no mode, and as Classic is not an earlier dark name the result is
    // system, while "Dracula" gives dark and "dracula" gives system.
    const std::vector<Case> cases{
        {"system", "Dracula", Mode::system},
        {"light", std::nullopt, Mode::light},
        {"dark", "Classic", Mode::dark},
        {std::nullopt, "Dracula", Mode::dark},
        {std::nullopt, "Shibuya Lo-fi", Mode::dark},
        {std::nullopt, "dracula", Mode::system},
        {"", "Nord", Mode::dark},
        {"LIGHT", "Classic", Mode::system},
        {std::nullopt, std::nullopt, Mode::system},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(none)").toStdString() + " / " + c.theme.value_or("(none)").toStdString());
        EXPECT_EQ(Appearance::modeFrom(c.setting, c.theme), c.mode);
    }
    // The modes must come in the order system, light, dark, each with a capitalised label that
    // differs from its stored text, "System" against "system".
    QStringList labels;
    for (Mode m : allCases<Mode>())
        labels << label(m);
    EXPECT_EQ(labels, QStringList({"System", "Light", "Dark"}));
}

TEST(AppearanceLook, ModeSelectsThePaletteAndItsTokens)
{
    const Theme& ayu = Theme::named("Ayu");
    struct Case {
        Mode mode;
        bool systemDark;
        bool dark;
    };
    // The fixed modes are paired with the opposite desktop, so that a mode which was ignored would
    // show: light on a dark desktop must still give false. The system mode is tried both ways.
    const std::vector<Case> cases{{Mode::system, true, true}, {Mode::system, false, false}, {Mode::light, true, false},
        {Mode::dark, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.mode).toStdString() + (c.systemDark ? " on a dark desktop" : " on a light desktop"));
        const Appearance a(ayu, c.mode, QStringLiteral("theme"), true);
        EXPECT_EQ(a.isDark(c.systemDark), c.dark);
        EXPECT_EQ(a.set(c.systemDark), ayu.set(c.dark));
        // make() derives the tokens afresh, so this also shows that the cache returns the colours
        // of the right palette.
        EXPECT_EQ(a.colors(c.systemDark), ColorSet::Colors::make(ayu.set(c.dark)));
    }
    EXPECT_EQ(Appearance(Theme::named("Notes"), Mode::system, "theme", true).sound(), Theme::Sound::pencil);
}

TEST(AppearanceChoose, SettingsToStore)
{
    struct Case {
        const char* what;
        const char* current;
        const char* fontChoice;
        const char* chosen;
        Pairs pairs;
    };
    // The pairs are compared in order, font before theme. From Classic, "Ayu Mirage" resolves to
    // Ayu, and because the choice "theme" follows the theme, the rounded font now in effect is
    // stored too. With "mono" chosen the font stays anyway, so only the theme is stored. From
    // Notes, "bold" names no font, and the grotesk shown in its place is what gets pinned.
    const std::vector<Case> cases{
        {"the current theme", "Classic", "theme", "Classic", {}},
        {"an earlier name of the current theme", "Ayu", "theme", "Ayu Mirage", {}},
        {"a name outside the catalogue", "Classic", "theme", "Dusk", {}},
        {"pins the theme's font", "Classic", "theme", "Ayu Mirage", {{"font", "rounded"}, {"theme", "Ayu"}}},
        {"pins the font an unknown choice shows", "Notes", "bold", "Classic", {{"font", "grotesk"}, {"theme", "Classic"}}},
        {"a chosen font stays", "Classic", "mono", "Ayu Mirage", {{"theme", "Ayu"}}},
        {"stores the current name", "Classic", "serif", "Rosé Pine Dawn", {{"theme", "Rosé Pine"}}},
        {"back to the default", "Purple", "theme", "", {{"font", "grotesk"}, {"theme", "Classic"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Theme names are decoded as UTF-8 because "Rosé Pine" has a letter outside ASCII, which
        // Latin-1 would read as two characters.
        const Appearance a(Theme::named(QString::fromUtf8(c.current)), Mode::system, QString::fromLatin1(c.fontChoice), true);
        EXPECT_EQ(a.settingsToChoose(QString::fromUtf8(c.chosen)), c.pairs);
    }
}

} // namespace
} // namespace tf::testing
