/*
 * Gives web link items the title of the page they point to. The list pass picks the untitled links
 * and hands them one after another to the single-item coroutine, which reads the item, loads its
 * page through the preview store and reads the item again before writing. A refresh skips the
 * untitled test and forces a new load. Store exceptions are logged here and end as "nothing read"
 * or "nothing written", so callers do not see them.
 */
#include "core/media/LinkTitles.h"

#include "core/media/LinkMarks.h"
#include "core/present/UntitledWebLink.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <exception>

namespace tf::media {

namespace {

// A failed read gives an empty result, so callers need only one check before they go on.
std::optional<TaskRecord> readItem(SyncEngine& engine, const QString& taskID)
{
    try {
        return engine.store().fetch<TaskRecord>(taskID);
    } catch (const std::exception& e) {
        engine.log([&] { return QStringLiteral("link item %1 not read: %2").arg(taskID, QString::fromUtf8(e.what())); });
        return std::nullopt;
    }
}

// Sets the title alone inside the queued update instead of storing a record read earlier, so other
// fields edited during a page load are not put back to old values.
void writeTitle(SyncEngine& engine, const QString& taskID, const QString& title)
{
    try {
        engine.store().write([&](sql::Handle& h) {
            Store::queueUpdate(taskID, [&](TaskRecord& item) { item.title = title; }, engine.limits(),
                               engine.userID(), h);
        });
    } catch (const std::exception& e) {
        engine.log([&] { return QStringLiteral("link item %1 not titled: %2").arg(taskID, QString::fromUtf8(e.what())); });
    }
}

} // namespace

std::optional<QString> pageTitle(const std::optional<QString>& title)
{
    if (!title)
        return std::nullopt;
    const QString trimmed = title->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.left(pageTitleLength);
}

QCoro::Task<void> titleLinkItemsFromPages(SyncEngine& engine, QString listID, std::shared_ptr<LinkPreviews> previews,
                                          int limit)
{
    // Stays empty when the read fails, and the loop below then does nothing.
    std::vector<TaskRecord> items;
    try {
        items = engine.store().tasks(listID);
    } catch (const std::exception& e) {
        engine.log([&] { return QStringLiteral("list %1 not read for titling: %2").arg(listID, QString::fromUtf8(e.what())); });
    }
    const std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    int titled = 0;
    for (const TaskRecord& item : items) {
        if (titled >= limit)
            break;
        if (!present::isUntitledWebLink(item))
            continue;
        // Counted before the load, so a page that fails or has no title still uses up one place of
        // `limit`.
        ++titled;
        // The strong pointer lasts for one turn of the loop: the engine outlives this item's load,
        // but may go away between items.
        const std::shared_ptr<SyncEngine> still = alive.lock();
        if (!still)
            co_return;
        // Held in a local: GCC 12 mishandles temporaries inside a co_await.
        QCoro::Task<void> one = titleLinkItemFromPage(*still, item.id, previews);
        co_await std::move(one);
    }
}

QCoro::Task<void> titleLinkItemFromPage(SyncEngine& engine, QString taskID, std::shared_ptr<LinkPreviews> previews)
{
    const std::optional<TaskRecord> before = readItem(engine, taskID);
    if (!before || !present::isUntitledWebLink(*before))
        co_return;
    // Taken before the wait, because the `engine` reference may dangle once the page has come.
    const std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    QCoro::Task<LinkPreviews::Entry> loading = previews->preview(*before->url, false, engine.clock().now());
    const LinkPreviews::Entry entry = co_await std::move(loading);
    const std::shared_ptr<SyncEngine> still = alive.lock();
    if (!still)
        co_return;
    const QString trimmed = entry.preview.title.value_or(QString()).trimmed();
    // Case is ignored here: a page titled "EXAMPLE.ORG" does not replace "example.org", and no
    // update is queued.
    if (trimmed.isEmpty() || trimmed.compare(before->title, Qt::CaseInsensitive) == 0)
        co_return;
    // Edits may have run while the page loaded.
    const std::optional<TaskRecord> now = readItem(*still, taskID);
    if (!now || !present::isUntitledWebLink(*now))
        co_return;
    writeTitle(*still, taskID, trimmed.left(pageTitleLength));
}

QCoro::Task<bool> refreshLinkItem(SyncEngine& engine, QString taskID, std::shared_ptr<LinkPreviews> previews)
{
    const std::optional<TaskRecord> before = readItem(engine, taskID);
    // Only the link itself is required, so completed items and items with a typed title are
    // refreshed too.
    if (!before || !before->isWebLink())
        co_return false;
    const std::weak_ptr<SyncEngine> alive = engine.weak_from_this();
    QCoro::Task<LinkPreviews::Entry> loading = previews->preview(*before->url, true, engine.clock().now());
    const LinkPreviews::Entry entry = co_await std::move(loading);
    // The marks are touched only if they draw on this same preview store. This comes before the
    // engine check, so it happens even when the engine went away during the load.
    if (const std::shared_ptr<LinkMarks> marks = LinkMarks::sharedIfMade(); marks && marks->previews() == previews)
        marks->forget(*before->url);
    const std::shared_ptr<SyncEngine> still = alive.lock();
    if (!still)
        co_return false;
    const std::optional<QString> title = pageTitle(entry.preview.title);
    if (!title)
        co_return false;
    // An equal title queues no update. The comparison is exact, so a change of case alone is
    // written.
    if (*title != before->title)
        writeTitle(*still, taskID, *title);
    co_return true;
}

} // namespace tf::media
