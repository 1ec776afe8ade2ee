#pragma once

#include "app/capture/CaptureSystem.h"
#include "core/handoff/SharedInbox.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>

namespace tf::app::Capture {

// The script family of a browser: pages held by documents, or tabs by
// windows.
enum class Browser { safari, chromium };

// Known browsers by exact identifier.
const QHash<QString, Browser>& browsers();
inline const QString mailBundleID = QStringLiteral("com.apple.mail");
// Answers of the scripts separate their fields with this.
inline constexpr QChar fieldSeparator = QChar(0x1E);
inline constexpr qsizetype selectedTextLimit = 5000;

// The application in front, unless it is this program.
std::optional<RunningApplication> frontmostOtherApplication(CaptureSystem& system);
// The page, mail message or selected text the application shows; none when
// nothing could be read. Never fails.
std::optional<SharedInbox::Item> item(CaptureSystem& system, const std::optional<RunningApplication>& application);
std::optional<SharedInbox::Item> selectedMailMessage(CaptureSystem& system);
// Trimmed and cut to its first characters; none when blank or unreadable.
std::optional<QString> selectedText(CaptureSystem& system, const RunningApplication& application);
// The address and, when the answer had one, the title of the front tab.
std::optional<std::pair<QString, std::optional<QString>>> browserTab(CaptureSystem& system, Browser browser,
    const QString& bundleID);
std::optional<QString> runAppleScript(CaptureSystem& system, const QString& source);

// The text between double quotes of a script, with quote and backslash
// escaped so no outside name can end the string.
QString scriptString(const QString& text);

} // namespace tf::app::Capture
