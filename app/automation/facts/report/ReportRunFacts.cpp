/*
 * Turns the window's place in its history, the records of the run and the pasteboard into JSON.
 * The three public collectors do not depend on each other and keep no state here: navigation is
 * read from the model passed in, the rest from program-wide records. Small helpers shape each
 * source, and a value that was not recorded becomes null, so its key stays in the report.
 */
#include "app/automation/facts/report/ReportRunFacts.h"

#include "app/automation/RedactSecrets.h"
#include "app/automation/RunRecords.h"
#include "app/automation/facts/probes/FactMaps.h"
#include "app/automation/windows/SnapshotDialogs.h"
#include "app/capture/LastDiagnosticReport.h"
#include "app/shell/AppModel.h"
#include "app/shell/Place.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/signin/SignInSteps.h"
#include "core/store/Store.h"
#include "kit/desktop/AppPasteboard.h"

#include <QJsonArray>

namespace tf::app::ReportRunFacts {

namespace {

QJsonArray texts(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

// A default QJsonValue is null, which keeps a text that is absent apart from one that is empty.
QJsonValue orNull(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

// Adds the outer quotes only; quotes inside the text stay as they are.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The case's name with its value in parentheses: a list whose text is Inbox gives list("Inbox"),
// while a smart list's raw value stands without quotes. `smartList()` is dereferenced only in its
// own case.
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
        // Leaves the switch for the return below, so each path returns a text. A kind added
        // without a case of its own would also be described as a folderInvitation.
        break;
    }
    return QStringLiteral("folderInvitation(") + quoted(selection.text()) + QLatin1Char(')');
}

// Ids the model has no to-do for are skipped, so the array can be shorter than the selection:
// three ids with one unknown give two titles.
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

QJsonArray backStack(const AppModel& model)
{
    QJsonArray out;
    for (const Place& place : model.backStack()) {
        out.append(placeDescription(place));
    }
    return out;
}

// One object for each step, in the order of the steps; the keys are whatever the step recorded.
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

QJsonArray dialogRecords()
{
    QJsonArray out;
    for (const SnapshotDialogs::Seen& seen : SnapshotDialogs::seen()) {
        out.append(QJsonObject{{QStringLiteral("title"), seen.title}, {QStringLiteral("text"), seen.text},
            {QStringLiteral("pressed"), seen.pressed}, {QStringLiteral("field"), seen.field}});
    }
    return out;
}

// Each of the three parts is null on its own account, so a report may have a code and no text.
QJsonObject diagnostic()
{
    const LastDiagnosticReport& last = lastDiagnosticReport();
    return {{QStringLiteral("text"), orNull(last.text)}, {QStringLiteral("code"), orNull(last.code)},
        {QStringLiteral("problem"), orNull(last.problem)}};
}

// Null when no first paint was recorded. A double holds whole numbers exactly up to 2^53, so the
// milliseconds are not rounded below that.
QJsonValue firstPaint()
{
    const std::optional<qint64>& ms = RunRecords::firstPaintMs();
    return ms ? QJsonValue(double(*ms)) : QJsonValue();
}

} // namespace

// A place on the list Inbox with two selected to-dos reads list("Inbox") 2. The number counts the
// ids stored in the place, without asking whether those to-dos still exist.
QString placeDescription(const Place& place)
{
    return selectionDescription(place.selection) + QLatin1Char(' ') + QString::number(place.taskIDs.size());
}

// "can_go_back" is true exactly when "back_stack" has entries, as both come from the same stack.
// Of the way forward only the flag is reported.
QJsonObject navigationFacts(const AppModel& model)
{
    return {{QStringLiteral("selection"), model.selectionTitle()}, {QStringLiteral("selected"), selectedTitles(model)},
        {QStringLiteral("can_go_back"), !model.backStack().empty()}, {QStringLiteral("back_stack"), backStack(model)},
        {QStringLiteral("can_go_forward"), !model.forwardStack().empty()}};
}

// Besides the records of the steps this holds "first_paint_ms", a number or null.
QJsonObject recordFacts()
{
    return {{QStringLiteral("widths"), FactMaps::maps(RunRecords::widths())},
        {QStringLiteral("pointers"), texts(RunRecords::pointers())},
        {QStringLiteral("rows_seen"), FactMaps::textLists(RunRecords::rowsSeen())},
        {QStringLiteral("unhandled_steps"), texts(RunRecords::unhandledSteps())},
        {QStringLiteral("unsettled_steps"), texts(RunRecords::unsettledSteps())},
        {QStringLiteral("sign_in_steps"), signInRecords()},
        {QStringLiteral("alerts_or_sheets"), texts(SnapshotDialogs::openDialogs())},
        {QStringLiteral("alerts_or_sheets_seen"), texts(SnapshotDialogs::noticed())},
        {QStringLiteral("dialogs"), dialogRecords()}, {QStringLiteral("diagnostic"), diagnostic()},
        {QStringLiteral("first_paint_ms"), firstPaint()}};
}

// A pasteboard without text is treated as an empty one. The text passes through `redactSecrets`
// before it enters the object, and that order must stay, or the report would hold it unredacted.
QJsonObject clipboardFacts()
{
    return {{QStringLiteral("clipboard"), redactSecrets(ProgramPasteboard::shared().text().value_or(QString()))}};
}

} // namespace tf::app::ReportRunFacts
