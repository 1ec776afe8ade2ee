/*
 * Sorts what a drag carries into one kind of content and puts that onto a page. `contents` reads
 * the mime data into a Contents with at most one list filled, and `drop` sends that list to the
 * matching helper: to-dos become item links through the sync engine, while files, addresses and
 * text go in through the editor. Promised files arrive later, by way of worker threads and a
 * queued call back to the main thread. The mail capture is the one piece of state shared across
 * drops; it must be set before a dropped message can get a title.
 */
#include "app/page/PageDrop.h"

#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "app/page/PromisedFiles.h"
#include "app/shell/AppModel.h"
#include "core/model/records/LinkRecord.h"
#include "core/store/Store.h"
#include "core/sync/ItemLinkEdits.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <iterator>

namespace tf::app::PageDrop {
namespace {

// Empty until setMailCapture fills it, which mailTitle checks before calling.
MailCapture& mailCapture()
{
    static MailCapture capture;
    return capture;
}

bool isMailMessage(const QString& address)
{
    return address.startsWith(QStringLiteral("message:"), Qt::CaseInsensitive);
}

// The dragged addresses as written: a mail message's "message://<id>" is no
// valid URL to Qt, so it is kept from the list's own line.
QStringList webAddresses(const QMimeData& data)
{
    QStringList found;
    const QString list = QString::fromUtf8(data.data(QStringLiteral("text/uri-list")));
    for (const QString& raw : list.split(QLatin1Char('\n'))) {
        // Trimming also takes off the carriage return of a CRLF list. Lines starting with "#" are
        // comments in this format.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QUrl url(line);
        if (url.isLocalFile())
            continue;
        const QString address = url.isValid() ? url.toString(QUrl::FullyEncoded) : line;
        // A line Qt can't parse gets through only as a mail message, and even then it must pass
        // isAddress.
        if ((url.isValid() || isMailMessage(line)) && LinkRecord::isAddress(address))
            found.push_back(address);
    }
    return found;
}

// The dragged ids as data: the page's own and any that name no to-do in a
// list this user sees are left out.
QStringList linkable(const QStringList& ids, const QString& pageTaskID, const Store& store)
{
    const std::vector<ListRecord> lists = store.lists();
    QStringList kept;
    for (const QString& id : ids) {
        if (id == pageTaskID)
            continue;
        const std::optional<TaskRecord> task = store.fetch<TaskRecord>(id);
        if (task && std::ranges::any_of(lists, [&](const ListRecord& list) { return list.id == task->listID; }))
            kept.push_back(id);
    }
    return kept;
}

// True means that at least one id was worth linking, not that the links were made: a failure
// inside the action doesn't change the result.
bool linkTasks(const QStringList& ids, PageEditor& editor)
{
    AppModel& model = editor.model();
    const QStringList kept = linkable(ids, editor.taskID(), model.store());
    if (kept.isEmpty())
        return false;
    // The first failure ends the action: the links made before it stay.
    model.perform([taskID = editor.taskID(), kept](SyncEngine& engine) -> QCoro::Task<void> {
        for (const QString& id : kept)
            engine.itemLinks().linkItems(taskID, id);
        co_return;
    });
    return true;
}

// Folders are left out, and a drop of nothing but folders is refused. A path that doesn't exist is
// no folder either, so it is passed on to the editor.
bool insertFiles(const std::vector<QUrl>& dropped, PageEditor& editor, std::optional<int> position)
{
    std::vector<QUrl> files;
    std::ranges::copy_if(dropped, std::back_inserter(files),
        [](const QUrl& file) { return !QFileInfo(file.toLocalFile()).isDir(); });
    if (files.empty())
        return false;
    editor.insertFiles(files, position);
    return true;
}

void receiveInto(const std::vector<std::shared_ptr<PromiseReceiver>>& promises, PageEditor& editor)
{
    // The files may come long after the drop, when the editor is already deleted; the QPointer is
    // null by then and the files are not inserted.
    receivePromisedFiles(promises, std::nullopt, [weak = QPointer(&editor)](const std::vector<QUrl>& files) {
        if (weak && !files.empty())
            weak->insertFiles(files, std::nullopt);
    });
}

std::optional<QString> mailTitle(const QString& address)
{
    const MailCapture& capture = mailCapture();
    if (!capture)
        return std::nullopt;
    const std::optional<SharedInbox::Item> selected = capture();
    // The selected message lends its title only if it is the dropped one. The address is reduced
    // to its id and rebuilt with mailURL, so that differences in encoding or brackets don't hide a
    // match.
    if (selected && selected->url == LinkRecord::mailURL(mailMessageID(address)))
        return selected->linkTitle;
    return std::nullopt;
}

void insertLinks(const QStringList& addresses, PageEditor& editor, std::optional<int> position)
{
    for (const QString& address : addresses) {
        const std::optional<QString> title = isMailMessage(address) ? mailTitle(address) : std::nullopt;
        // The next link goes in behind this one: if a link at 4 makes the text 2 longer, the next
        // is inserted at 6. With a fixed position the links would land in reverse order.
        const int before = editor.storage().length();
        editor.insertLink(address, title, position);
        if (position)
            *position += editor.storage().length() - before;
    }
}

void pasteAt(const QString& text, PageEditor& editor, std::optional<int> position)
{
    // pasteText takes no position, so the selection is moved to the drop point first.
    if (position)
        editor.textView()->setSelectedRange({*position, 0});
    editor.pasteText(text);
}

} // namespace

QByteArray encodeTaskIDs(const QStringList& ids)
{
    return ids.join(QLatin1Char('\n')).toUtf8();
}

QStringList decodeTaskIDs(const QByteArray& payload)
{
    QStringList ids;
    for (const QString& line : QString::fromUtf8(payload).split(QLatin1Char('\n'))) {
        const QString id = line.trimmed();
        if (!id.isEmpty()) {
            ids.push_back(id);
        }
    }
    return ids;
}

const QStringList& draggedTypes()
{
    static const QStringList types{tasksType, QStringLiteral("text/uri-list")};
    return types;
}

Contents contents(const QMimeData& data)
{
    Contents found;
    if (data.hasFormat(tasksType)) {
        found.taskIDs = decodeTaskIDs(data.data(tasksType));
        // A payload of blank lines holds no ids; the drag is then read as if it had no to-do
        // format.
        if (!found.taskIDs.isEmpty()) {
            return found;
        }
    }
    const QList<QUrl> urls = data.urls();
    // One local file is enough to leave out the web addresses dragged with it.
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            found.files.push_back(url);
        }
    }
    if (!found.files.empty()) {
        return found;
    }
    found.addresses = webAddresses(data);
    // Qt reads addresses as text too; only text of its own counts.
    if (found.addresses.empty() && data.hasFormat(QStringLiteral("text/plain")) && !data.text().isEmpty()) {
        found.texts.push_back(data.text());
    }
    return found;
}

bool drop(const QMimeData& data, PageEditor& editor, std::optional<int> position)
{
    return drop(contents(data), editor, position);
}

bool drop(const Contents& contents, PageEditor& editor, std::optional<int> position)
{
    if (!contents.taskIDs.isEmpty())
        return linkTasks(contents.taskIDs, editor);
    if (!contents.files.empty())
        return insertFiles(contents.files, editor, position);
    // Taken before any file has arrived. The drop position is not passed on, as the text may have
    // changed by the time the files come.
    if (!contents.promises.empty()) {
        receiveInto(contents.promises, editor);
        return true;
    }
    if (!contents.addresses.empty()) {
        insertLinks(contents.addresses, editor, position);
        return true;
    }
    if (!contents.texts.isEmpty()) {
        pasteAt(contents.texts.join(QLatin1Char('\n')), editor, position);
        return true;
    }
    return false;
}

QString mailMessageID(const QString& address)
{
    QString id = address.mid(address.indexOf(QLatin1Char(':')) + 1);
    if (id.startsWith(QStringLiteral("//")))
        id = id.mid(2);
    // Bytes that are no UTF-8 leave the text as it came.
    const QString decoded = QUrl::fromPercentEncoding(id.toUtf8());
    // "%FF" decodes to a replacement character, so "%FF%3E" stays undecoded. If the id held such a
    // character from the start, it says nothing about the decoding, and the decoded text is used.
    if (!decoded.contains(QChar::ReplacementCharacter) || id.contains(QChar::ReplacementCharacter))
        id = decoded;
    const auto bracket = [](QChar c) { return c == QLatin1Char('<') || c == QLatin1Char('>'); };
    // Loops rather than single checks, as brackets can be doubled: "<<m2>>" gives "m2".
    while (!id.isEmpty() && bracket(id.front()))
        id.remove(0, 1);
    while (!id.isEmpty() && bracket(id.back()))
        id.chop(1);
    return id;
}

void setMailCapture(MailCapture capture)
{
    mailCapture() = std::move(capture);
}

void receivePromisedFiles(std::vector<std::shared_ptr<PromiseReceiver>> receivers,
    const std::optional<QString>& folder, std::function<void(std::vector<QUrl>)> then)
{
    const QDir destination(folder.value_or(QDir(QDir::tempPath()).filePath(QStringLiteral("Tf drops"))));
    auto queue = std::make_shared<QThreadPool>();
    queue->setMaxThreadCount(1);
    auto files = std::make_shared<PromisedFiles>();
    // Held while the receivers are asked, so that files reported at once
    // cannot empty the group before the last receiver promised its own.
    constexpr int asking = -1;
    files->expect(asking, 1);
    for (int index = 0; index < int(receivers.size()); ++index) {
        // A folder for each receiver keeps two files of the same name from colliding.
        const QString subfolder = destination.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QDir().mkpath(subfolder);
        // A receiver that names no types still counts for one file, so the group waits for its
        // report.
        files->expect(index, std::max(1, int(receivers[index]->fileTypes().size())));
        receivers[index]->receive(subfolder, *queue,
            [files, index](const QUrl& file, bool failed) { files->report(index, file, failed); });
    }
    // The queue goes with the hand-over, so that the main thread, not one
    // of its own readers, is the last to hold it.
    files->whenEmpty([files, queue = std::move(queue), then = std::move(then)]() mutable {
        // Reports can come from the queue's thread. Going through the application's event loop
        // puts `then` on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [files, queue = std::move(queue), then = std::move(then)] { then(files->take()); },
            Qt::QueuedConnection);
    });
    // Ends the hold with a failed report that carries no file. The handler must be set by now, as
    // this report can be the one that empties the group, for instance when there are no receivers.
    files->report(asking, {}, true);
}

} // namespace tf::app::PageDrop
