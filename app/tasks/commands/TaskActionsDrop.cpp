/*
 * Sorts what another program dropped on the table and hands one kind of it on. dropItems sends
 * files to addFiles, turns each mail address into an item for addToInbox, and gives lines of text
 * to the model's addItems. Web links take a longer way: each is written into a folder made for
 * this drop, then importDropped reads that folder through the model's perform and deletes it. A
 * true result means the drop was taken, not that its rows are stored, since links and text are
 * written beside the event loop.
 */
#include "app/tasks/commands/TaskActions.h"

#include "app/capture/AddToInbox.h"
#include "app/shell/AppHome.h"
#include "app/shell/AppModel.h"
#include "core/handoff/CapturedItems.h"
#include "core/handoff/HandoffFiles.h"
#include "core/handoff/ImportShared.h"
#include "core/handoff/SharedInbox.h"
#include "core/model/records/LinkRecord.h"
#include "core/net/DiagnosticLog.h"
#include "core/present/QuickAdd.h"
#include "core/sync/SyncEngine.h"
#include "platform/error/TfError.h"

#include <QDir>
#include <QMimeData>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace tf::app {

namespace {

// The drop tests look for leftover folders with the filter "tf-drop-*", so a new prefix here must
// be changed there too, or those checks find nothing and pass.
const QString dropFolderPrefix = QStringLiteral("tf-drop-");

bool isWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

// Made by this drop alone, readable by nobody else: mkdir fails on anything
// already there, a planted link included.
std::optional<QString> makeDropFolder()
{
    try {
        // Comes first because the mkdir below creates just the last part of the path and fails
        // when its parent is not there.
        HandoffFiles::makeFolder(captureFolders());
    } catch (const TfError& error) {
        DiagnosticLog::shared().record(QStringLiteral("edit"), error, QDateTime::currentDateTimeUtc());
        return std::nullopt;
    }
    const QString folder = QDir(captureFolders()).filePath(dropFolderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The owner's execute bit is needed to reach the files inside the folder.
    if (!QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        return std::nullopt;
    }
    return folder;
}

// Imports and describes the folder's items, then removes the folder; a
// failure ends the import without an alert.
QCoro::Task<void> importDropped(SyncEngine& engine, QString into, QString folder)
{
    // The id and the folder path are taken by value: the coroutine can be suspended in
    // describeLinks after the caller's strings are gone.
    std::vector<TaskRecord> tasks;
    bool imported = false;
    try {
        tasks = importShared(engine, into, folder, AppHome::path(AppHome::uploadFolder())).tasks;
        imported = true;
    } catch (const TfError& error) {
        DiagnosticLog::shared().record(QStringLiteral("edit"), error, QDateTime::currentDateTimeUtc());
    }
    // Tells a failed import, which has nothing to describe, from one that succeeded with an empty
    // list of tasks.
    if (imported) {
        co_await describeLinks(engine, std::move(tasks));
    }
    // Reached after a successful import and after a caught failure alike. It comes after the
    // describing, so once the folder is gone the links are in the store.
    QDir(folder).removeRecursively();
}

} // namespace

QStringList TaskActions::droppedLines(const QString& text)
{
    // A "\r\n" pair splits twice; SkipEmptyParts drops the empty piece between the two marks.
    static const QRegularExpression breaks(QStringLiteral("[\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
    QStringList lines;
    for (const QString& line : text.split(breaks, Qt::SkipEmptyParts)) {
        // The limit counts kept lines, so blank ones use up none of it.
        if (lines.size() == pasteLineLimit) {
            break;
        }
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty()) {
            lines.append(trimmed);
        }
    }
    return lines;
}

QString TaskActions::mailMessageID(const QString& address)
{
    QString id = address.mid(QStringLiteral("message:").size());
    if (id.startsWith(QStringLiteral("//"))) {
        id = id.mid(2);
    }
    const QString decoded = QUrl::fromPercentEncoding(id.toUtf8());
    QString trimmed = decoded.isEmpty() ? id : decoded;
    // Brackets come off after the decoding because they may arrive as %3C and %3E.
    while (trimmed.startsWith(QLatin1Char('<')) || trimmed.startsWith(QLatin1Char('>'))) {
        trimmed.remove(0, 1);
    }
    while (trimmed.endsWith(QLatin1Char('<')) || trimmed.endsWith(QLatin1Char('>'))) {
        trimmed.chop(1);
    }
    return trimmed;
}

bool TaskActions::dropItems(const QMimeData& data)
{
    const std::optional<QString> target = model().targetListID();
    const QList<QUrl> urls = data.hasUrls() ? data.urls() : QList<QUrl>();
    QList<QUrl> files;
    std::vector<QUrl> links;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            files.append(url);
        } else if (isWebLink(url)) {
            links.push_back(url);
        }
    }
    // A "message://" address whose id holds "<" and "@" parses to no valid
    // address; the plain text beside it still names it.
    QStringList messages;
    // Asks for the scheme without isValid, so that an address Qt cannot parse still leads to the
    // text below.
    const bool mailScheme = std::any_of(urls.begin(), urls.end(),
        [](const QUrl& url) { return url.scheme().compare(QStringLiteral("message"), Qt::CaseInsensitive) == 0; });
    for (const QUrl& url : urls) {
        if (url.isValid() && url.scheme().compare(QStringLiteral("message"), Qt::CaseInsensitive) == 0) {
            messages.append(url.toString(QUrl::FullyEncoded));
        }
    }
    // The text is searched just when no address was usable, so a message present in both forms
    // comes in once.
    if (mailScheme && messages.isEmpty() && data.hasText()) {
        for (const QString& line : data.text().split(QLatin1Char('\n'))) {
            if (const QString address = line.trimmed(); address.startsWith(QStringLiteral("message:"), Qt::CaseInsensitive)) {
                messages.append(address);
            }
        }
    }
    // Files decide the drop even if addFiles takes none of them: a lone folder gives false, and
    // links or text beside it are not tried.
    if (!files.isEmpty()) {
        return addFiles(files);
    }
    if (!messages.empty() || !links.empty()) {
        if (!target) {
            return false;
        }
    }
    if (!messages.empty()) {
        // No mail program answers for its selected message here, so each
        // message comes in as a plain "Email" item that links to it.
        for (const QString& message : messages) {
            SharedInbox::Item item = SharedInbox::Item::make({QStringLiteral("Email"),
                LinkRecord::mailURL(mailMessageID(message))});
            item.siteName = QStringLiteral("Mail");
            item.listID = *target;
            addToInbox(item, model());
        }
        return true;
    }
    if (!links.empty()) {
        const std::optional<QString> folder = makeDropFolder();
        if (!folder) {
            return false;
        }
        const QString text = data.hasText() ? data.text() : QString();
        for (const QUrl& link : links) {
            const QString address = link.toString(QUrl::FullyEncoded);
            // Text that merely repeats the address is no title. With "Our page" beside the link
            // the words go along; with several links the same words go to each.
            const std::optional<QString> words = text.trimmed().isEmpty() || text.trimmed() == address
                ? std::nullopt : std::optional<QString>(text);
            std::optional<SharedInbox::Item> item = CapturedItems::fromText(words, address, std::nullopt);
            if (!item) {
                continue;
            }
            item->listID = *target;
            try {
                SharedInbox::add(*item, *folder);
            } catch (const TfError& error) {
                DiagnosticLog::shared().record(QStringLiteral("edit"), error, QDateTime::currentDateTimeUtc());
            }
        }
        // From here importDropped owns the folder and removes it. The lambda holds copies, as the
        // work may outlast this call.
        model().perform([into = *target, folder = *folder](SyncEngine& engine) { return importDropped(engine, into, folder); });
        playPop();
        return true;
    }
    // The list is just checked for here; addItems is not passed its id.
    if (!data.hasText() || !target) {
        return false;
    }
    const QStringList lines = droppedLines(data.text());
    if (lines.isEmpty()) {
        return false;
    }
    // The sound reads the store: first, so that it never waits for the
    // drop's write, which runs beside the event loop.
    playPop();
    // One action for the whole drop: one write, one redraw, at most one alert.
    model().addItems(lines, QuickAdd::Dates::tapped(), false, std::nullopt);
    return true;
}

} // namespace tf::app
