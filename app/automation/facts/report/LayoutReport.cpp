/*
 * Gathers the facts of each area into one set of parts and turns them into JSON, either as an
 * object for callers or as text written to a file. Rows, text maps and text lists stay apart from
 * the plain keys until the last step. Both whole-report routes start from allParts, so they draw
 * on the same facts.
 */
#include "app/automation/facts/report/LayoutReport.h"

#include "app/automation/facts/probes/FactMaps.h"
#include "app/automation/facts/report/ReportDetailFacts.h"
#include "app/automation/facts/report/ReportJson.h"
#include "app/automation/facts/report/ReportListFacts.h"
#include "app/automation/facts/report/ReportRunFacts.h"
#include "app/automation/facts/report/ReportSidebarFacts.h"
#include "app/automation/facts/report/ReportWindowFacts.h"
#include "app/automation/facts/window/MainWindowFacts.h"
#include "app/automation/facts/window/StoredTasks.h"
#include "app/window/MainWindowController.h"
#include "platform/files/SaveFiles.h"

#include <QJsonArray>

#include <utility>

namespace tf::app::LayoutReport {

namespace {

// A key already in `into` is replaced, so merging is free of loss only while the areas use
// different keys.
void insertAll(QJsonObject& into, const QJsonObject& from)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it) {
        into.insert(it.key(), it.value());
    }
}

// The report's own keys, the rows apart.
ReportListFacts ownParts(MainWindowController& controller, const StoredTasks& stored)
{
    // In this order: the row menu's filling comes before the sort menu's.
    ReportListFacts parts = reportListFacts(controller.tasks(), stored);
    // A reference into the parts, so each merge below lands in the value returned.
    QJsonObject& facts = parts.keys;
    insertAll(facts, reportSidebarFacts(controller.sidebar()));
    insertAll(facts, reportDetailFacts(controller));
    insertAll(facts, reportWindowFacts(controller));
    insertAll(facts, ReportRunFacts::navigationFacts(controller.model()));
    insertAll(facts, ReportRunFacts::recordFacts());
    insertAll(facts, ReportRunFacts::clipboardFacts());
    return parts;
}

// The whole report, the rows and the maps apart. Every stored to-do is
// read once, for the rows and the "ids" alike.
ReportListFacts allParts(MainWindowController& controller)
{
    const StoredTasks stored = StoredTasks::readAll(controller.model());
    ReportListFacts own = ownParts(controller, stored);
    MainWindowFactsApart main = mainWindowFactsApart(controller, stored);
    // The merge goes into the main window's keys, and the result is then moved back, so `own`
    // leaves with both sets beside its rows, maps and lists.
    insertAll(main.keys, own.keys);
    own.keys = std::move(main.keys);
    own.textMaps.emplace(QStringLiteral("ids"), std::move(main.ids));
    return own;
}

// Folds the parts into one object, working on a copy of the keys: the rows go under "rows", and
// each text map or list goes under its own key.
QJsonObject withRows(const ReportListFacts& parts)
{
    QJsonObject facts = parts.keys;
    facts.insert(QStringLiteral("rows"), ReportJson::rows(parts.rows));
    for (const auto& [key, map] : parts.textMaps) {
        facts.insert(key, FactMaps::textObject(map));
    }
    for (const auto& [key, list] : parts.textLists) {
        facts.insert(key, QJsonArray::fromStringList(list));
    }
    return facts;
}

} // namespace

QJsonObject ownFacts(MainWindowController& controller)
{
    // Skips readAll and the main window's facts, so neither those keys nor the "ids" map added
    // with them appear.
    return withRows(ownParts(controller, StoredTasks(controller.model())));
}

QJsonObject facts(MainWindowController& controller)
{
    return withRows(allParts(controller));
}

} // namespace tf::app::LayoutReport

namespace tf::app {

void writeLayoutReport(MainWindowController& controller, const QString& path)
{
    // Takes the parts instead of the object from facts(), since the writer is handed the rows,
    // maps and lists separately.
    const ReportListFacts report = LayoutReport::allParts(controller);
    SaveFiles::overwrite(path, ReportJson::indented(report.keys, report.rows, report.textMaps, report.textLists));
}

} // namespace tf::app
