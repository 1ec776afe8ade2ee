/*
 * Turns a typed line into a plan for an item and writes the parts of the plan that a create does
 * not cover. read parses the line, lets the settings and the list's members reshape it, then lays
 * the caller's star and assignee over the result. newTask gives the facts for the create, and
 * changesKind and repeats tell whether queueKind and queueRepeat have anything to write. finish
 * adds the page and the reminder. The writing steps take the id of a task that must already exist.
 */
#include "core/sync/ItemPlan.h"

#include "core/model/values/UUIDv7.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageEdit.h"
#include "core/present/MentionStore.h"
#include "core/store/Store.h"
#include "core/sync/ItemEdits.h"
#include "core/sync/PageEdits.h"
#include "core/sync/ReminderEdits.h"

#include <functional>

namespace tf {

namespace {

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
    // Tapped dates were not read out of the text, so the setting has no say over them.
    if (dates.kind == QuickAdd::Dates::Kind::read) {
        try {
            if (store.setting(smartDatesKey) == QStringLiteral("false")) {
                plan.title = titleWithoutDates(text);
                // Drops the due date, repeat and reminder at once. The star was copied into the
                // plan earlier and survives: "! Call the dentist tomorrow" stays starred but
                // undated.
                plan.reading.quick.reset();
            }
        } catch (const std::exception& e) {
            note(QStringLiteral("smart_dates unread: ") + QString::fromUtf8(e.what()));
        }
    }
    try {
        const present::MentionedTitle mentioned = present::mention(store, plan.title, listID);
        // Title and assignee are set only after the lookup has returned, so a throw leaves the
        // title with its "@Bob".
        plan.title = mentioned.title;
        plan.assigneeID = mentioned.assigneeID;
    } catch (const std::exception& e) {
        note(QStringLiteral("mention unread: ") + QString::fromUtf8(e.what()));
    }
    return plan;
}

} // namespace

ItemPlan ItemPlan::read(const ItemEdits& items, const QString& text, const QString& listID, const QDateTime& now,
                        const QuickAdd::Dates& dates, bool starred, const std::optional<QString>& assigneeID)
{
    ItemPlan plan = planItem(*items.context().store, MixedAdd::parse(text, now, QTimeZone::systemTimeZone(), dates),
                             text, listID, dates, [&items](const QString& line) { items.log(line); });
    plan.starred = plan.starred || starred;
    // The caller's assignee wins, but the mentioned name has already left the title.
    if (assigneeID)
        plan.assigneeID = assigneeID;
    return plan;
}

TaskEdits::NewTask ItemPlan::newTask(const std::optional<QString>& id) const
{
    TaskEdits::NewTask facts;
    facts.starred = starred;
    facts.dueDate = reading.quick ? reading.quick->dueDate : std::nullopt;
    facts.id = id;
    return facts;
}

// A to-do without an assignee or url, such as "Buy milk", needs no second write, so its queue
// entry stays at generation 1.
bool ItemPlan::changesKind() const
{
    return reading.kind != TaskRecord::Kind::todo || assigneeID || reading.url;
}

bool ItemPlan::repeats() const
{
    return reading.quick && reading.quick->recurrenceType;
}

void ItemPlan::queueKind(const QString& taskID, const Limits& limits, const QString& userID, sql::Handle& h) const
{
    Store::queueUpdate(taskID, [&](TaskRecord& item) {
        item.setKind(reading.kind);
        // Written even when there is none, which clears the item's url. The assignee is touched
        // only when the plan has one.
        item.url = reading.url;
        if (assigneeID)
            item.assigneeID = assigneeID;
    }, limits, userID, h);
}

// Call this only when repeats() is true, because quick is read here without a check.
void ItemPlan::queueRepeat(const QString& taskID, const Limits& limits, const QString& userID, sql::Handle& h) const
{
    Store::queueUpdate(taskID, [&](TaskRecord& item) {
        item.recurrenceType = reading.quick->recurrenceType;
        item.recurrenceInterval = reading.quick->recurrenceInterval;
    }, limits, userID, h);
}

void ItemPlan::finish(const EditContext& context, const QString& taskID, const QDateTime& now, const QTimeZone& zone) const
{
    // The page comes first and is an edit of its own, so if it is refused by a throw, the reminder
    // is not set either.
    if (reading.page) {
        const PageBlock first = PageBlock::textBlock(*reading.page, std::nullopt, {}, UUIDv7::generate(now));
        PageEdits(context).editPage(taskID, {PageEdit::append({first})});
    }
    if (reading.quick && reading.quick->remindAt)
        ReminderEdits(context).setReminder(taskID, *reading.quick->remindAt, QString::fromUtf8(zone.id()));
}

} // namespace tf
