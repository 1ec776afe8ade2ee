/*
 * Turns what the settings file holds into one row of a fixed table of key combinations. The
 * setting is first settled as plain text, from the newer key, then the older switch, then the
 * default, and that text is then looked up by exact id. Text that matches no row, "off" included,
 * gives no hot key at all.
 */
#include "app/capture/CaptureHotKeyChoice.h"

#include "kit/actions/KeyChord.h"

#include <QSettings>

namespace tf::app {
namespace {

const QString defaultChoice = QStringLiteral("ctrl-opt-w");

// The file keeps every value as text, so a value is judged by its text
// alone: what this run wrote reads the same as the file read back later.
std::optional<QString> storedText(QSettings& defaults, const QString& key)
{
    if (!defaults.contains(key))
        return std::nullopt;
    return defaults.value(key).toString();
}

} // namespace

QString CaptureHotKeyChoice::shownLabel() const
{
    return kit::KeyChord::shown(keys);
}

const std::vector<CaptureHotKeyChoice>& captureHotKeyChoices()
{
    static const std::vector<CaptureHotKeyChoice> table{
        {defaultChoice, QStringLiteral("⌃⌥W"), 13, 6144, QKeySequence(Qt::META | Qt::ALT | Qt::Key_W)},
        {QStringLiteral("ctrl-opt-cmd-space"), QStringLiteral("⌃⌥⌘Space"), 49, 6400,
            QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_Space)},
        {QStringLiteral("ctrl-opt-space"), QStringLiteral("⌃⌥Space"), 49, 6144,
            QKeySequence(Qt::META | Qt::ALT | Qt::Key_Space)},
    };
    return table;
}

QString captureHotKeySetting(QSettings& defaults)
{
    // Stored text that is empty still counts as chosen: it is returned as it is and later matches
    // no row. The older switch is consulted only when the newer key is absent.
    if (const std::optional<QString> chosen = storedText(defaults, QStringLiteral("captureHotKey")))
        return *chosen;
    if (storedText(defaults, QStringLiteral("captureHotKeyOn")) == QStringLiteral("false"))
        return QStringLiteral("off");
    return defaultChoice;
}

std::optional<CaptureHotKeyChoice> captureHotKey(QSettings& defaults)
{
    const QString setting = captureHotKeySetting(defaults);
    for (const CaptureHotKeyChoice& choice : captureHotKeyChoices()) {
        if (choice.id == setting)
            return choice;
    }
    return std::nullopt;
}

} // namespace tf::app
