/*
 * Checks that a stored hot key choice resolves the same way from the settings object that wrote it
 * and from one that opens the file afterwards, and that the table holds the chords of this
 * desktop. Each case states both the settled text and the id of the row it should find, because
 * text outside the table is kept as written while the row is none.
 */
#include "app/capture/CaptureHotKeyChoice.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::app {
namespace {

TEST(CaptureHotKeyChoiceTest, TheStoredChoiceReadsTheSameBeforeAndAfterTheFileIsWritten)
{
    struct Case {
        const char* name;
        // None here means the key is never written, which differs from writing an empty value.
        std::optional<QVariant> hotKey;
        std::optional<QVariant> on;
        QString setting;
        std::optional<QString> row;
    };
    const QString w = QStringLiteral("ctrl-opt-w");
    const std::vector<Case> cases{
        {"nothing stored: the default", std::nullopt, std::nullopt, w, w},
        {"older switch off", std::nullopt, false, QStringLiteral("off"), std::nullopt},
        {"older switch on", std::nullopt, true, w, w},
        {"older switch as other text", std::nullopt, QStringLiteral("no"), w, w},
        {"the new key wins over the old switch", QStringLiteral("ctrl-opt-space"), false,
            QStringLiteral("ctrl-opt-space"), QStringLiteral("ctrl-opt-space")},
        {"the three-key chord", QStringLiteral("ctrl-opt-cmd-space"), std::nullopt,
            QStringLiteral("ctrl-opt-cmd-space"), QStringLiteral("ctrl-opt-cmd-space")},
        {"off", QStringLiteral("off"), true, QStringLiteral("off"), std::nullopt},
        {"outside the table is off", QStringLiteral("ctrl-w"), std::nullopt, QStringLiteral("ctrl-w"), std::nullopt},
        {"ids match exactly", QStringLiteral("Ctrl-Opt-W"), std::nullopt, QStringLiteral("Ctrl-Opt-W"), std::nullopt},
        {"a Boolean under the new key is its text", true, std::nullopt, QStringLiteral("true"), std::nullopt},
        {"empty text", QString(), std::nullopt, QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the keys of one case from reaching the next.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("defaults.ini"));
        {
            QSettings writing(file, QSettings::IniFormat);
            if (c.hotKey)
                writing.setValue(QStringLiteral("captureHotKey"), *c.hotKey);
            if (c.on)
                writing.setValue(QStringLiteral("captureHotKeyOn"), *c.on);
            // At this point a Boolean may still be held as a Boolean, while the file gives back
            // text; false has to read as "false" both times.
            EXPECT_EQ(captureHotKeySetting(writing), c.setting) << "as written";
            const auto row = captureHotKey(writing);
            // The row is reduced to its id so that a missing row can be compared as well.
            EXPECT_EQ(row ? std::optional(row->id) : std::nullopt, c.row) << "as written";
        }
        // The writer went out of scope above, and its destructor wrote pending changes to the file
        // before this second object reads it.
        QSettings fresh(file, QSettings::IniFormat);
        EXPECT_EQ(captureHotKeySetting(fresh), c.setting) << "read back";
        const auto row = captureHotKey(fresh);
        EXPECT_EQ(row ? std::optional(row->id) : std::nullopt, c.row) << "read back";
    }
}

TEST(CaptureHotKeyChoiceTest, ChordsFollowTheDesktopsKeys)
{
    const auto& table = captureHotKeyChoices();
    // Stops here if the table is shorter, since the lines below index into it.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].keys, QKeySequence(Qt::META | Qt::ALT | Qt::Key_W));
    EXPECT_EQ(table[0].keyCode, 13);
    EXPECT_EQ(table[0].modifiers, 6144);
    EXPECT_EQ(table[1].keys, QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_Space));
    EXPECT_EQ(table[1].modifiers, 6400);
    EXPECT_EQ(table[2].keys, QKeySequence(Qt::META | Qt::ALT | Qt::Key_Space));
    EXPECT_EQ(table[0].shownLabel(), QStringLiteral("Meta+Alt+W"));
}

} // namespace
} // namespace tf::app
