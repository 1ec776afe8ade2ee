/*
 * Reads what the application in front is showing and makes an item of it. item() decides by bundle
 * identifier: the mail program is asked for its selected message, a known browser for its front
 * tab, and any other application only for its selected text. Mail and browsers are asked through
 * AppleScript, whose answers carry their fields in a fixed order with a separator character
 * between them. Whatever cannot be read becomes none, and for a browser the selected text is then
 * tried instead.
 */
#include "app/capture/Capture.h"

#include "core/handoff/CapturedItems.h"
#include "core/model/records/LinkRecord.h"
#include "core/model/values/Text.h"

#include <QStringList>

namespace tf::app::Capture {
namespace {

// The builder decides whether the address makes an item at all. Its title and text are then
// replaced by the values as they were read, even when these are none.
std::optional<SharedInbox::Item> pageItem(const std::optional<QString>& selected, const QString& address,
    const std::optional<QString>& title)
{
    std::optional<SharedInbox::Item> page = CapturedItems::fromText(selected, address, title);
    if (!page)
        return std::nullopt;
    // The tab's own words, not what the builder derived from them.
    page->linkTitle = title;
    page->text = selected;
    return page;
}

QString browserScript(Browser browser, const QString& name)
{
    // One family holds its page in a document with a name, the other in a tab with a title. Both
    // scripts return the address, the separator and the title, so browserTab() can read either
    // answer the same way.
    const QString ending = browser == Browser::safari
        ? QStringLiteral(" to return (URL of front document) & (ASCII character 30) & (name of front document)")
        : QStringLiteral(" to return (URL of active tab of front window) & (ASCII character 30) & (title of active "
                         "tab of front window)");
    return QStringLiteral("tell application ") + scriptString(name) + ending;
}

QString mailScript()
{
    // With nothing selected the script returns an empty text, which selectedMailMessage() takes as
    // none. Of several selected messages only the first is used. The order subject, sender,
    // message id must match the parts read there.
    return QStringList{
        QStringLiteral("tell application \"Mail\""),
        QStringLiteral("    set picked to selection"),
        QStringLiteral("    if picked is {} then return \"\""),
        QStringLiteral("    set m to item 1 of picked"),
        QStringLiteral("    return (subject of m) & (ASCII character 30) & (sender of m) & (ASCII character 30) & "
                       "(message id of m)"),
        QStringLiteral("end tell"),
    }
        .join(QLatin1Char('\n'));
}

} // namespace

const QHash<QString, Browser>& browsers()
{
    // Built once and kept for the life of the program, so the returned reference stays valid.
    static const QHash<QString, Browser> table{
        {QStringLiteral("com.apple.Safari"), Browser::safari},
        {QStringLiteral("com.apple.SafariTechnologyPreview"), Browser::safari},
        {QStringLiteral("com.google.Chrome"), Browser::chromium},
        {QStringLiteral("company.thebrowser.Browser"), Browser::chromium},
        {QStringLiteral("com.brave.Browser"), Browser::chromium},
        {QStringLiteral("com.microsoft.edgemac"), Browser::chromium},
    };
    return table;
}

std::optional<RunningApplication> frontmostOtherApplication(CaptureSystem& system)
{
    std::optional<RunningApplication> front = system.frontmostApplication();
    if (!front)
        return std::nullopt;
    // Without this check a capture started from the program's own window would read that window.
    if (front->bundleID == system.ownBundleID())
        return std::nullopt;
    return front;
}

std::optional<SharedInbox::Item> item(CaptureSystem& system, const std::optional<RunningApplication>& application)
{
    if (!application || !application->bundleID)
        return std::nullopt;
    const QString& bundleID = *application->bundleID;
    // Decided before any text is read, so with no message selected the result is none and not some
    // selected words.
    if (bundleID == mailBundleID)
        return selectedMailMessage(system);
    const std::optional<QString> selected = selectedText(system, *application);
    // If the tab cannot be read, control goes on to the selected text below, so a browser can
    // still give an item.
    if (const auto found = browsers().constFind(bundleID); found != browsers().cend()) {
        if (const auto tab = browserTab(system, *found, bundleID))
            return pageItem(selected, tab->first, tab->second);
    }
    if (!selected)
        return std::nullopt;
    return CapturedItems::fromText(selected, std::nullopt, std::nullopt);
}

std::optional<SharedInbox::Item> selectedMailMessage(CaptureSystem& system)
{
    const std::optional<QString> answer = runAppleScript(system, mailScript());
    if (!answer || answer->isEmpty())
        return std::nullopt;
    const QStringList parts = answer->split(fieldSeparator);
    // Exactly three parts are required: a subject that itself held the separator would make four
    // and shift the fields. The message id may not be empty, while subject and sender may.
    if (parts.size() != 3 || parts[2].isEmpty())
        return std::nullopt;
    return CapturedItems::email(parts[0], parts[1], parts[2]);
}

std::optional<QString> selectedText(CaptureSystem& system, const RunningApplication& application)
{
    // When this is false, a browser page can still be captured, only without its selected text,
    // and an application that is neither a browser nor the mail program gives none.
    if (!system.trusted())
        return std::nullopt;
    const std::optional<QString> selection = Text::trimmedNonEmpty(system.selectedText(application));
    if (!selection)
        return std::nullopt;
    // Trimming comes before the cut, so blanks at the start do not use up the limit: 6000
    // characters after 10 spaces give the first 5000 of the 6000.
    return Text::firstCharacters(*selection, selectedTextLimit);
}

std::optional<std::pair<QString, std::optional<QString>>> browserTab(CaptureSystem& system, Browser browser,
    const QString& bundleID)
{
    QString name = QStringLiteral("Safari");
    const std::vector<RunningApplication> running = system.runningApplications(bundleID);
    if (!running.empty() && running.front().localizedName)
        name = *running.front().localizedName;
    const std::optional<QString> answer = runAppleScript(system, browserScript(browser, name));
    if (!answer)
        return std::nullopt;
    // Splitting gives at least one part even for an empty answer, so parts[0] exists. An answer
    // without the separator is accepted as an address with no title.
    const QStringList parts = answer->split(fieldSeparator);
    if (!LinkRecord::isAddress(parts[0]))
        return std::nullopt;
    std::optional<QString> title;
    if (parts.size() > 1)
        title = parts[1];
    return std::pair{parts[0], title};
}

std::optional<QString> runAppleScript(CaptureSystem& system, const QString& source)
{
    return system.runScript(source);
}

QString scriptString(const QString& text)
{
    QString escaped;
    // Room for the text and its two quotes. Each escaped character adds one more: a"b has three
    // characters and becomes "a\"b" with six.
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('"');
    for (const QChar c : text) {
        // The backslash must be escaped as well, or one at the end of the text would cancel the
        // closing quote.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('"');
    return escaped;
}

} // namespace tf::app::Capture
