#include "core/themes/StoreAppearance.h"

#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <functional>

namespace tf::themes {
namespace {

// The look must come up even when the database cannot answer: a failed read
// stands for a value never stored, and the caller falls back to its default.
std::optional<QString> readOrNone(const std::function<std::optional<QString>()>& read)
{
    try {
        return read();
    } catch (const TfError&) {
        return std::nullopt;
    }
}

} // namespace

Appearance appearance(const Store& store)
{
    // "appearance" is read without its default: only a stored mode may hide
    // the dark mode of an earlier dark theme.
    const std::optional<QString> themeText = readOrNone([&] { return store.setting(QStringLiteral("theme")); });
    const std::optional<QString> modeText = readOrNone([&] { return store.storedSetting(QStringLiteral("appearance")); });
    const QString fontChoice =
        readOrNone([&] { return store.setting(QStringLiteral("font")); }).value_or(QStringLiteral("theme"));
    const QString sounds =
        readOrNone([&] { return store.setting(QStringLiteral("sounds")); }).value_or(QStringLiteral("true"));
    return Appearance(Theme::named(themeText), Appearance::modeFrom(modeText, themeText), fontChoice,
        sounds != QStringLiteral("false"));
}

} // namespace tf::themes
