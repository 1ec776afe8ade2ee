/*
 * Gathers what the store holds and what the run's steps left behind. addStoreFacts reads list
 * titles and blocked people straight from the model's store, while taskIDs works on to-dos that
 * were already read. addRecordFacts needs no controller, since its sources are the run's shared
 * records and the settings window that is open, if there is one.
 */
#include "app/automation/facts/window/MainWindowFacts.h"

#include "app/automation/RunRecords.h"
#include "app/automation/ScriptedConfirmation.h"
#include "app/automation/facts/probes/FactMaps.h"
#include "app/automation/facts/window/StoredTasks.h"
#include "app/automation/windows/SnapshotDialogs.h"
#include "app/settings/SettingsAccountTab.h"
#include "app/settings/SettingsWindowController.h"
#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "core/accounts/BlockedPeople.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"

#include <QJsonArray>

#include <algorithm>
#include <utility>

namespace tf::app {

namespace {

// By scalar, not by UTF-16 unit: a character beyond the first plane
// sorts after every one inside it.
bool scalarLess(const QString& a, const QString& b)
{
    // U+1F600 starts with the unit D83D, which is below FF21, so comparing units would put it
    // before U+FF21. As scalars, FF21 is less than 1F600. No locale is involved: "G" (47) comes
    // before "a" (61).
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

QJsonArray listTitles(const Store& store)
{
    QStringList titles = present::orNeutral(
        [&] {
            // Titles gather in a local list, so a read that throws halfway leaves no partial
            // result behind.
            QStringList read;
            for (const ListRecord& list : store.lists()) {
                read.append(list.title);
            }
            return read;
        },
        QStringList());
    // Equal titles are kept: two lists named "Groceries" give two entries.
    std::stable_sort(titles.begin(), titles.end(), scalarLess);
    return QJsonArray::fromStringList(titles);
}

QJsonArray blocks(Store& store)
{
    QJsonArray out;
    for (const BlockedPeople::Row& row : BlockedPeople::rows(store)) {
        out.append(QJsonObject{
            {QStringLiteral("name"), row.name}, {QStringLiteral("email"), row.email.value_or(QString())}});
    }
    return out;
}

QJsonObject menus()
{
    QJsonObject out;
    // Both iterators must come from the same record, so the loop relies on menus() giving one
    // shared map and not a fresh copy per call.
    for (auto it = RunRecords::menus().constBegin(); it != RunRecords::menus().constEnd(); ++it) {
        out.insert(it.key(), QJsonArray::fromStringList(it.value()));
    }
    return out;
}

// The settings' blocked people as drawn: the stack's fields in order, a
// field that hides its text masked.
QJsonArray blockedPeopleDrawn()
{
    QJsonArray out;
    const SettingsWindowController* settings = SettingsWindowController::current();
    // Any missing link, be it the window, the tab or the stack, ends in the same empty list.
    QWidget* stack = settings && settings->accountTab() ? settings->accountTab()->blockedStack() : nullptr;
    if (!stack) {
        return out;
    }
    for (const QWidget* field : SnapshotDialogs::textFields(stack)) {
        out.append(SnapshotDialogs::fieldText(field));
    }
    return out;
}

} // namespace

namespace MainWindowFacts {

void addStoreFacts(MainWindowController& controller, QJsonObject& facts)
{
    Store& store = controller.model().store();
    facts.insert(QStringLiteral("list_titles"), listTitles(store));
    facts.insert(QStringLiteral("blocks"), blocks(store));
}

// Collects title and id pairs in store order, duplicates included, and leaves the choice to
// firstByKey. With Milk/1, Bread/2 and Milk/3 the result maps Milk to 1 and Bread to 2.
FactMaps::TextMap taskIDs(const StoredTasks& stored)
{
    const std::vector<TaskRecord>& tasks = stored.all();
    FactMaps::TextMap all;
    all.reserve(tasks.size());
    for (const TaskRecord& task : tasks) {
        all.emplace_back(task.title, task.id);
    }
    // The first to-do of a title the store gives wins.
    return FactMaps::firstByKey(std::move(all));
}

void addRecordFacts(QJsonObject& facts)
{
    facts.insert(QStringLiteral("menu_rings"), FactMaps::textLists(RunRecords::menuRings()));
    facts.insert(QStringLiteral("quick_capture"), RunRecords::quickCapture());
    const std::optional<bool> openAfter = RunRecords::quickCaptureOpenAfter();
    // Three states survive: null when no value was recorded, otherwise true or false. Both
    // branches are wrapped in QJsonValue so that the conditional has one type.
    facts.insert(QStringLiteral("quick_capture_open_after"), openAfter ? QJsonValue(*openAfter) : QJsonValue());
    facts.insert(QStringLiteral("comment_menus"), QJsonArray::fromStringList(RunRecords::commentMenus()));
    facts.insert(QStringLiteral("menus"), menus());
    facts.insert(QStringLiteral("title_ink"), FactMaps::maps(RunRecords::titleInk()));
    facts.insert(QStringLiteral("confirmed"), QJsonArray::fromStringList(ScriptedConfirmation::confirmed()));
    facts.insert(
        QStringLiteral("comment_links_clicked"), QJsonArray::fromStringList(RunRecords::commentLinksClicked()));
    // Unlike the records above, this is read from the open settings window at the moment of the
    // call.
    facts.insert(QStringLiteral("blocked_people_drawn"), blockedPeopleDrawn());
}

} // namespace MainWindowFacts
} // namespace tf::app
