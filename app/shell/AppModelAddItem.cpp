/*
 * Turns typed text into new items, one line or many at a time. addPlace first decides where they
 * go. If a list is shown, the engine's items API parses and writes them, and link titles are
 * fetched afterwards. Otherwise planToDo gathers the facts from the line, the settings and the
 * smart list, and addToDo writes them, with finishToDo adding what needs the new id. The writes
 * run in closures handed to perform or performThen, which pass in the engine.
 */
#include "app/shell/AppModel.h"

#include "app/shell/SlicedLoop.h"

#include "core/media/LinkPreviews.h"
#include "core/media/LinkTitles.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/MentionStore.h"
#include "core/store/Store.h"
#include "core/sync/ItemBatch.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/WorkPool.h"

#include <QCoro/QCoroFuture>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>

namespace tf::app {
namespace {

// A setting that cannot be read counts as its default.
bool settingIs(const Store& store, const QString& key, const QString& value)
{
    try {
        return store.setting(key) == value;
    } catch (const std::exception&) {
        return false;
    }
}

// What a to-do added outside a list takes from the line, the settings and
// the smart list shown.
struct ToDoPlan {
    QuickAdd parse;
    QString title;
    // The three sources of an assignee (mention, smart list, explicit choice) are kept apart here;
    // finishToDo decides between them.
    std::optional<QString> mentionedID;
    std::optional<QString> dueDate;
    bool starred = false;
    bool assignedToMe = false;
    bool top = false;
    std::optional<QString> assigneeID;
};

QuickAdd parsed(const Store& store, const QString& text, const QuickAdd::Dates& dates, const QDateTime& now)
{
    // Only a stored "false" turns the reading off: if the setting cannot be read, the dates in the
    // line are still parsed. Other kinds of dates do not consult it.
    if (dates.kind == QuickAdd::Dates::Kind::read && settingIs(store, QStringLiteral("smart_dates"), QStringLiteral("false"))) {
        QuickAdd plain;
        // The line becomes the title as typed, and the other facts keep their defaults.
        plain.title = text;
        return plain;
    }
    return QuickAdd::reading(text, dates, now, QTimeZone::systemTimeZone());
}

ToDoPlan planToDo(Store& store, const QString& text, const QuickAdd::Dates& dates, bool starred,
    const std::optional<QString>& assigneeID, const QString& listID, std::optional<SmartList> smart, const QDateTime& now)
{
    ToDoPlan plan;
    plan.parse = parsed(store, text, dates, now);
    plan.top = settingIs(store, QStringLiteral("new_todo_position"), QStringLiteral("top"));
    // Set before the mention lookup, so that if the lookup throws the to-do keeps its parsed
    // title.
    plan.title = plan.parse.title;
    try {
        const present::MentionedTitle mentioned = present::mention(store, plan.parse.title, listID);
        plan.title = mentioned.title;
        plan.mentionedID = mentioned.assigneeID;
    } catch (const std::exception&) {
        plan.mentionedID.reset();
    }
    plan.dueDate = plan.parse.dueDate;
    // A date typed in the line wins: "tomorrow" typed while Today is shown stays tomorrow. The
    // smart list only fills a gap.
    if (!plan.dueDate && (smart == SmartList::Today || smart == SmartList::Tomorrow)) {
        plan.dueDate = Store::dueDate(*smart, Store::localDate(now, 0));
    }
    plan.starred = starred || plan.parse.starred || smart == SmartList::Starred;
    plan.assignedToMe = smart == SmartList::Assigned;
    plan.assigneeID = assigneeID;
    return plan;
}

// Repeat first, then the assignee: the chosen one over a mention over the
// assigned smart list.
void finishToDo(SyncEngine& engine, const QString& taskID, const ToDoPlan& plan)
{
    // Skips the update altogether when there is nothing to set, so a plain to-do costs no second
    // edit.
    if (plan.parse.recurrenceType || plan.mentionedID || plan.assigneeID || plan.assignedToMe) {
        const QString me = engine.userID();
        engine.tasks().updateTask(taskID, [&plan, &me](TaskRecord& task) {
            if (plan.parse.recurrenceType) {
                task.recurrenceType = plan.parse.recurrenceType;
                task.recurrenceInterval = plan.parse.recurrenceInterval;
            }
            // Assigned from weakest to strongest, each overwriting the last: in the assigned smart
            // list, a mention replaces me, and a chosen assignee replaces both. Reordering these
            // blocks changes who wins.
            if (plan.assignedToMe) {
                task.assigneeID = me;
            }
            if (plan.mentionedID) {
                task.assigneeID = plan.mentionedID;
            }
            if (plan.assigneeID) {
                task.assigneeID = plan.assigneeID;
            }
        });
    }
    if (plan.parse.remindAt) {
        engine.reminders().setReminder(taskID, *plan.parse.remindAt, QString::fromUtf8(QTimeZone::systemTimeZone().id()));
    }
    if (plan.top) {
        engine.order().reorderTask(taskID, Placement::top());
    }
}

void addToDo(SyncEngine& engine, const QString& listID, const ToDoPlan& plan)
{
    TaskEdits::NewTask facts;
    facts.starred = plan.starred;
    facts.dueDate = plan.dueDate;
    // Star and due date go in with the creation. The rest is keyed by the task's id and has to
    // follow it.
    const TaskRecord task = engine.tasks().createTask(listID, plan.title, facts);
    finishToDo(engine, task.id, plan);
}

QCoro::Task<void> titleFromPage(std::weak_ptr<SyncEngine> weak, QString taskID)
{
    // The lock is held in the coroutine's frame until the titling ends, so the engine reference
    // passed on stays valid. An engine already gone means no title is fetched.
    const std::shared_ptr<SyncEngine> engine = weak.lock();
    if (!engine) {
        co_return;
    }
    QCoro::Task<void> titling = media::titleLinkItemFromPage(*engine, taskID, LinkPreviews::shared());
    co_await std::move(titling);
}

} // namespace

std::optional<AppModel::AddPlace> AppModel::addPlace() const
{
    const std::optional<QString> target = targetListID();
    if (!target) {
        return std::nullopt;
    }
    const std::optional<Selection>& shown = selection();
    // listShown starts as false, so a smart list or no selection leads to the planned to-do route.
    AddPlace place{*target, false, std::nullopt};
    if (shown && shown->kind() == Selection::Case::list) {
        try {
            // A selected list counts as shown only if its record is in the store. A missing record
            // or a failed read falls back to the to-do route with the same target.
            place.listShown = store_->fetch<ListRecord>(*target).has_value();
        } catch (const std::exception&) {
            place.listShown = false;
        }
    } else if (shown && shown->kind() == Selection::Case::smart) {
        place.smart = shown->smartList();
    }
    return place;
}

void AppModel::addItem(const QString& text, const QuickAdd::Dates& dates, bool starred,
    const std::optional<QString>& assigneeID, Outcome done)
{
    // Blank text is treated like having no place to add to: nothing is written, but done is still
    // told, with null.
    const std::optional<AddPlace> place = text.trimmed().isEmpty() ? std::nullopt : addPlace();
    if (!place) {
        if (done) {
            done(nullptr);
        }
        return;
    }
    // Taken before the work is handed over, so "today" means the day of the call even if the
    // closure runs later.
    const QDateTime now = clock().now();
    if (place->listShown) {
        performThen([text, listID = place->listID, now, dates, starred, assigneeID](SyncEngine& engine) -> QCoro::Task<void> {
            const TaskRecord item = engine.items().addItem(text, listID, now, dates, starred, assigneeID);
            // Started but not awaited, so the add completes without waiting for the page to load.
            static_cast<void>(titleFromPage(engine.weak_from_this(), item.id));
            co_return;
        }, std::move(done));
        return;
    }
    // Settings and mentions are read here, before the write is handed over; the closure carries
    // only the finished plan.
    const ToDoPlan plan = planToDo(*store_, text, dates, starred, assigneeID, place->listID, place->smart, now);
    performThen([plan, listID = place->listID](SyncEngine& engine) -> QCoro::Task<void> {
        addToDo(engine, listID, plan);
        co_return;
    }, std::move(done));
}

void AppModel::addItems(const QStringList& lines, const QuickAdd::Dates& dates, bool starred,
    const std::optional<QString>& assigneeID)
{
    QStringList texts;
    for (const QString& line : lines) {
        // Trimming only decides whether a line counts; lines that are kept go on untrimmed.
        if (!line.trimmed().isEmpty()) {
            texts.append(line);
        }
    }
    const std::optional<AddPlace> place = addPlace();
    if (texts.isEmpty() || !place) {
        return;
    }
    const QDateTime now = clock().now();
    if (place->listShown) {
        perform([texts, listID = place->listID, now, dates, starred, assigneeID](SyncEngine& engine) -> QCoro::Task<void> {
            // Shared ownership, because the pool's closure and this coroutine both use the batch.
            // It is read first, written on the pool, and finished only after the await.
            const auto batch = std::make_shared<ItemBatch>(ItemBatch::read(engine.items(), texts, listID, now, dates, starred, assigneeID));
            // The one write of the rows runs beside the event loop, which
            // turns meanwhile; the store tells its change on this thread.
            QFuture<void> writing = QtConcurrent::run(&workPool(), [batch] { batch->writeRows(); });
            co_await writing;
            for (const TaskRecord& item : batch->finish(engine.items())) {
                static_cast<void>(titleFromPage(engine.weak_from_this(), item.id));
            }
        });
        return;
    }
    // Each to-do of the inbox is its own add, and the window turns between
    // slices of them.
    perform([texts, place = *place, now, dates, starred, assigneeID](SyncEngine& engine) -> QCoro::Task<void> {
        QCoro::Task<void> adding = inSlices(texts, [&engine, place, now, dates, starred, assigneeID](const QString& text) {
            // Planned inside the slice, so each to-do sees the settings and members as they are at
            // its turn, while now stays the same for the whole batch.
            addToDo(engine, place.listID,
                planToDo(engine.store(), text, dates, starred, assigneeID, place.listID, place.smart, now));
        });
        // Awaited so that the work handed to perform lasts until the last slice is done.
        co_await std::move(adding);
    });
}

} // namespace tf::app
