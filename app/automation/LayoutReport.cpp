/*
 * Gathers the state of the window, its model and the run's records into one JSON object and writes
 * it to a file. facts() reads the model and controller itself and leaves lists and nested objects
 * to the small helpers, two of which add their keys to the report they are handed.
 * writeLayoutReport() turns that object into indented text. The shared records are read here, not
 * cleared, so a report shows what has gathered by the time it is made.
 */
#include "app/automation/LayoutReport.h"

#include "app/automation/ActivityWindowFacts.h"
#include "app/automation/RedactSecrets.h"
#include "app/automation/RunRecords.h"
#include "app/automation/ScriptDriver.h"
#include "app/automation/ScriptedConfirmation.h"
#include "app/automation/SnapshotDialogs.h"
#include "app/shell/AppModel.h"
#include "app/shell/Place.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/signin/SignInSteps.h"
#include "app/window/MainWindowController.h"
#include "core/store/Store.h"
#include "kit/actions/SplitController.h"
#include "kit/desktop/AppPasteboard.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMainWindow>

namespace tf::app::LayoutReport {

namespace {

QJsonArray texts(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

// The text goes in as it is; the JSON writer escapes these quotes when the report is written.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Gives the case and its value, quoted for titles, ids and searches and bare for a smart list, as
// in smart(starred). The last case breaks out to the return below the switch, so the function ends
// in a return whatever the kind.
QString selectionDescription(const Selection& selection)
{
    switch (selection.kind()) {
    case Selection::Case::list:
        return QStringLiteral("list(") + quoted(selection.text()) + QLatin1Char(')');
    case Selection::Case::smart:
        return QStringLiteral("smart(") + Store::rawValue(*selection.smartList()) + QLatin1Char(')');
    case Selection::Case::search:
        return QStringLiteral("search(") + quoted(selection.text()) + QLatin1Char(')');
    case Selection::Case::folderInvitation:
        break;
    }
    return QStringLiteral("folderInvitation(") + quoted(selection.text()) + QLatin1Char(')');
}

// One object for each sign-in step, in recorded order, with whatever keys that step's map holds.
QJsonArray signInRecords()
{
    QJsonArray out;
    for (const QMap<QString, QString>& record : signInSteps()) {
        QJsonObject entry;
        for (auto it = record.constBegin(); it != record.constEnd(); ++it) {
            entry.insert(it.key(), it.value());
        }
        out.append(entry);
    }
    return out;
}

// An id the model finds no task for is left out, so the array can be shorter than the selection.
QJsonArray selectedTitles(const AppModel& model)
{
    QJsonArray out;
    for (const QString& id : model.selectedTaskIDs()) {
        if (const std::optional<TaskRecord> task = model.task(id)) {
            out.append(task->title);
        }
    }
    return out;
}

// Keeps the stack's own order, so the place left last stands at the end.
QJsonArray backStack(const AppModel& model)
{
    QJsonArray out;
    for (const Place& place : model.backStack()) {
        out.append(placeDescription(place));
    }
    return out;
}

// A task without a kind, or with a raw value that kindFromRawValue() does not know, is reported as
// a to-do; the name is thus never empty for lack of a kind.
QString kindName(const TaskRecord& task)
{
    const std::optional<TaskRecord::Kind> kind =
        task.kindValue ? TaskRecord::kindFromRawValue(*task.kindValue) : std::nullopt;
    return TaskRecord::rawValue(kind.value_or(TaskRecord::Kind::todo));
}

// "starred" and "kinds", over the open to-dos the selection shows.
void addShownTasks(const AppModel& model, QJsonObject& report)
{
    // One copy serves both keys, so they describe the same list.
    const std::vector<TaskRecord> shown = model.shownTasks().open;
    QJsonArray starred;
    for (const TaskRecord& task : ScriptDriver::starredOnly(shown)) {
        starred.append(task.title);
    }
    QJsonObject kinds;
    for (const TaskRecord& task : shown) {
        // The object is keyed by title, and insert() would overwrite. With two tasks of one title,
        // the first one shown decides the kind.
        if (!kinds.contains(task.title)) {
            kinds.insert(task.title, kindName(task));
        }
    }
    report.insert(QStringLiteral("starred"), starred);
    report.insert(QStringLiteral("kinds"), kinds);
}

QJsonArray dialogRecords()
{
    QJsonArray out;
    for (const SnapshotDialogs::Seen& seen : SnapshotDialogs::seen()) {
        out.append(QJsonObject{{QStringLiteral("title"), seen.title}, {QStringLiteral("text"), seen.text},
            {QStringLiteral("pressed"), seen.pressed}, {QStringLiteral("field"), seen.field}});
    }
    return out;
}

// An empty inner list stays as an empty array, so the later ones keep their positions.
QJsonArray textLists(const QList<QStringList>& lists)
{
    QJsonArray out;
    for (const QStringList& list : lists) {
        out.append(texts(list));
    }
    return out;
}

QJsonArray maps(const QList<QJsonObject>& list)
{
    QJsonArray out;
    for (const QJsonObject& map : list) {
        out.append(map);
    }
    return out;
}

QJsonObject menuRecords()
{
    QJsonObject out;
    for (auto it = RunRecords::menus().constBegin(); it != RunRecords::menus().constEnd(); ++it) {
        out.insert(it.key(), texts(it.value()));
    }
    return out;
}

// What the steps on rows, menus and the sidebar recorded.
void addStepRecords(QJsonObject& report)
{
    report.insert(QStringLiteral("menus"), menuRecords());
    report.insert(QStringLiteral("menu_rings"), textLists(RunRecords::menuRings()));
    report.insert(QStringLiteral("rows_seen"), textLists(RunRecords::rowsSeen()));
    report.insert(QStringLiteral("sidebar_menu"), texts(RunRecords::sidebarMenu()));
    report.insert(QStringLiteral("confirmed"), texts(ScriptedConfirmation::confirmed()));
    const std::optional<bool> switched = RunRecords::settingsSwitchedAtOnce();
    // Null means the value was never recorded, which a reader must be able to tell from a recorded
    // false.
    report.insert(QStringLiteral("settings_switched_at_once"), switched ? QJsonValue(*switched) : QJsonValue());
    // The quick-capture card's records.
    report.insert(QStringLiteral("quick_capture"), RunRecords::quickCapture());
    const std::optional<bool> openAfter = RunRecords::quickCaptureOpenAfter();
    report.insert(QStringLiteral("quick_capture_open_after"), openAfter ? QJsonValue(*openAfter) : QJsonValue());
    // What the activity steps saw.
    QJsonArray rowCounts;
    for (const int rows : RunRecords::activityRowsSeen()) {
        rowCounts.append(rows);
    }
    report.insert(QStringLiteral("activity_rows_seen"), rowCounts);
    report.insert(QStringLiteral("report_menu"), texts(RunRecords::reportMenu()));
    report.insert(QStringLiteral("activity_window"), activityWindowFacts(RunRecords::detachedActivityWindow()));
    // The page's and the detail pane's.
    report.insert(QStringLiteral("pointers"), texts(RunRecords::pointers()));
    report.insert(QStringLiteral("widths"), maps(RunRecords::widths()));
    report.insert(QStringLiteral("title_ink"), maps(RunRecords::titleInk()));
    report.insert(QStringLiteral("comment_menus"), texts(RunRecords::commentMenus()));
    report.insert(QStringLiteral("comment_links_clicked"), texts(RunRecords::commentLinksClicked()));
}

// True only for an existing window that is the active one; without a window the answer is false.
bool animates(const MainWindowController& controller)
{
    const QMainWindow* window = controller.window();
    return window && window->isActiveWindow();
}

} // namespace

// The count is of the to-dos selected at that place, not of those listed: a smart list left with
// nothing selected gives smart(starred) 0.
QString placeDescription(const Place& place)
{
    return selectionDescription(place.selection) + QLatin1Char(' ') + QString::number(place.taskIDs.size());
}

// Each key is inserted whether or not there is anything to tell, so the set of top-level keys is
// the same for each run. A key added here or in a helper must also go into the list in
// LayoutReportTest.
QJsonObject facts(MainWindowController& controller)
{
    AppModel& model = controller.model();
    QJsonObject report;
    report.insert(QStringLiteral("unhandled_steps"), texts(RunRecords::unhandledSteps()));
    report.insert(QStringLiteral("unsettled_steps"), texts(RunRecords::unsettledSteps()));
    report.insert(QStringLiteral("sign_in_steps"), signInRecords());
    report.insert(QStringLiteral("selection"), model.selectionTitle());
    report.insert(QStringLiteral("selected"), selectedTitles(model));
    report.insert(QStringLiteral("can_go_back"), !model.backStack().empty());
    report.insert(QStringLiteral("back_stack"), backStack(model));
    report.insert(QStringLiteral("can_go_forward"), !model.forwardStack().empty());
    addShownTasks(model, report);
    report.insert(QStringLiteral("palette_dark"), model.palette().colors.dark);
    report.insert(QStringLiteral("detail_open"), !controller.split().isCollapsed(MainWindowController::detailPane));
    report.insert(QStringLiteral("animates"), animates(controller));
    report.insert(QStringLiteral("dialogs"), dialogRecords());
    report.insert(QStringLiteral("alerts_or_sheets"), texts(SnapshotDialogs::openDialogs()));
    report.insert(QStringLiteral("alerts_or_sheets_seen"), texts(SnapshotDialogs::noticed()));
    addStepRecords(report);
    // The pasteboard can hold a copied token, so the text is redacted before it enters the report.
    // For example, 26 letters in a row are over the 20 that count as a whole token and are
    // replaced by a placeholder. A pasteboard without text gives an empty string, not null.
    report.insert(QStringLiteral("clipboard"), redactSecrets(ProgramPasteboard::shared().text().value_or(QString())));
    return report;
}

} // namespace tf::app::LayoutReport

namespace tf::app {

// The facts are gathered and turned into bytes before the file is touched, so opening it, which
// empties an old one, comes last.
void writeLayoutReport(MainWindowController& controller, const QString& path)
{
    // QJsonObject keeps its keys sorted, nested objects included.
    const QByteArray bytes = QJsonDocument(LayoutReport::facts(controller)).toJson(QJsonDocument::Indented);
    QFile file(path);
    // Truncating matters when the old file is longer: its tail would otherwise follow the new text
    // and spoil the JSON. A missing parent folder is not created, so such a path ends here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return;
    }
    file.write(bytes);
    file.close();
}

} // namespace tf::app
