#include "core/sync/SyncEngine.h"

#include "core/pages/PageBlock.h"
#include "core/pages/PageEdit.h"
#include "core/present/MentionStore.h"
#include "core/present/MixedAdd.h"
#include "core/model/values/UUIDv7.h"
#include "core/store/Store.h"

#include <QFileInfo>
#include <QString>
#include <QTimeZone>

#include <functional>

namespace tf {

namespace {

const QString positionKey = QStringLiteral("new_todo_position");
const QString smartDatesKey = QStringLiteral("smart_dates");

// What a typed to-do keeps as its title when dates are not read out of it:
// the text itself, less the star marks at either end.
QString titleWithoutDates(const QString& text)
{
    QString title = text.trimmed();
    if (title.startsWith(QStringLiteral("! ")))
        title.remove(0, 2);
    if (title.endsWith(QStringLiteral(" !")))
        title.chop(2);
    return title;
}

// What the typed line makes of the new item once the settings and the
// list's members have had their say.
struct ItemPlan {
    MixedAdd reading;
    QString title;
    bool starred = false;
    std::optional<QString> assigneeID;
};

// The reading of a typed line as the settings and the list's members shape
// it. A to-do's title loses the mentioned member; "smart_dates" set to
// "false" keeps its dates in the title. Neither read stops the add: a
// failure is noted and the line is taken as read.
ItemPlan planItem(Store& store, MixedAdd reading, const QString& text, const QString& listID,
                  const QuickAdd::Dates& dates, const std::function<void(const QString&)>& note)
{
    ItemPlan plan{reading, reading.title, reading.starred, std::nullopt};
    if (reading.kind != TaskRecord::Kind::todo)
        return plan;
    if (dates.kind == QuickAdd::Dates::Kind::read) {
        try {
            if (store.setting(smartDatesKey) == QStringLiteral("false")) {
                plan.title = titleWithoutDates(text);
                plan.reading.quick.reset();
            }
        } catch (const std::exception& e) {
            note(QStringLiteral("smart_dates unread: ") + QString::fromUtf8(e.what()));
        }
    }
    try {
        const present::MentionedTitle mentioned = present::mention(store, plan.title, listID);
        plan.title = mentioned.title;
        plan.assigneeID = mentioned.assigneeID;
    } catch (const std::exception& e) {
        note(QStringLiteral("mention unread: ") + QString::fromUtf8(e.what()));
    }
    return plan;
}

} // namespace

TaskRecord SyncEngine::addItem(const QString& text, const QString& listID, const QDateTime& now,
                               const QuickAdd::Dates& dates, bool starred, const std::optional<QString>& assigneeID)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    ItemPlan plan = planItem(*store_, MixedAdd::parse(text, now, zone, dates), text, listID, dates,
                             [this](const QString& line) { log([&] { return line; }); });
    plan.starred = plan.starred || starred;
    if (assigneeID)
        plan.assigneeID = assigneeID;
    const std::optional<QuickAdd>& quick = plan.reading.quick;

    const bool atTop = store_->setting(positionKey) == QStringLiteral("top");
    TaskEdits::NewTask facts;
    facts.starred = plan.starred;
    facts.dueDate = quick ? quick->dueDate : std::nullopt;
    const TaskRecord task =
        store_->write([&](sql::Handle& h) { return tasks_.createTaskImpl(listID, plan.title, facts, atTop, h); });
    if (atTop)
        order_.placeNewTaskAfterStarred(task);

    if (plan.reading.kind != TaskRecord::Kind::todo || plan.assigneeID || plan.reading.url) {
        store_->write([&](sql::Handle& h) {
            Store::queueUpdate(task.id, [&](TaskRecord& item) {
                item.setKind(plan.reading.kind);
                item.url = plan.reading.url;
                if (plan.assigneeID)
                    item.assigneeID = plan.assigneeID;
            }, limits_, userID_, h);
        });
    }
    if (quick && quick->recurrenceType) {
        store_->write([&](sql::Handle& h) {
            Store::queueUpdate(task.id, [&](TaskRecord& item) {
                item.recurrenceType = quick->recurrenceType;
                item.recurrenceInterval = quick->recurrenceInterval;
            }, limits_, userID_, h);
        });
    }
    if (plan.reading.page) {
        const PageBlock first = PageBlock::textBlock(*plan.reading.page, std::nullopt, {}, UUIDv7::generate(now));
        pages_.editPage(task.id, {PageEdit::append({first})});
    }
    if (quick && quick->remindAt)
        reminders_.setReminder(task.id, *quick->remindAt, QString::fromUtf8(zone.id()));
    return tasks_.existingTask(task.id);
}

TaskRecord SyncEngine::addFileItem(const QString& listID, const QString& path, const QString& contentType)
{
    const QString title = QFileInfo(path).fileName();
    const bool atTop = store_->setting(positionKey) == QStringLiteral("top");
    const TaskRecord task = store_->write(
        [&](sql::Handle& h) { return tasks_.createTaskImpl(listID, title, TaskEdits::NewTask{}, atTop, h); });
    if (atTop)
        order_.placeNewTaskAfterStarred(task);
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate(task.id, [](TaskRecord& item) { item.setKind(TaskRecord::Kind::file); }, limits_, userID_,
                           h);
    });
    details_.attachFile(task.id, path, contentType, newID());
    return tasks_.existingTask(task.id);
}

void SyncEngine::setKind(const QString& taskID, TaskRecord::Kind kind)
{
    store_->write([&](sql::Handle& h) {
        // The store's to-do edit clears the completer of a reopened item.
        Store::queueUpdate(taskID, [&](TaskRecord& item) {
            item.setKind(kind);
            if (kind != TaskRecord::Kind::todo) {
                item.completed = false;
                item.completedAt.reset();
            }
        }, limits_, userID_, h);
    });
}

} // namespace tf
