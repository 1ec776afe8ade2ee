#include "app/automation/facts/report/LayoutReport.h"

#include "app/automation/facts/window/MainWindowFacts.h"
#include "app/automation/facts/report/ReportDetailFacts.h"
#include "app/automation/facts/report/ReportListFacts.h"
#include "app/automation/facts/report/ReportRunFacts.h"
#include "app/automation/facts/report/ReportSidebarFacts.h"
#include "app/automation/facts/report/ReportWindowFacts.h"
#include "app/window/MainWindowController.h"

#include <QFile>
#include <QJsonDocument>

namespace tf::app::LayoutReport {

namespace {

void insertAll(QJsonObject& into, const QJsonObject& from)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it) {
        into.insert(it.key(), it.value());
    }
}

} // namespace

QJsonObject ownFacts(MainWindowController& controller)
{
    // In this order: the row menu's filling comes before the sort menu's.
    QJsonObject facts = reportListFacts(controller.tasks());
    insertAll(facts, reportSidebarFacts(controller.sidebar()));
    insertAll(facts, reportDetailFacts(controller));
    insertAll(facts, reportWindowFacts(controller));
    insertAll(facts, ReportRunFacts::navigationFacts(controller.model()));
    insertAll(facts, ReportRunFacts::recordFacts());
    insertAll(facts, ReportRunFacts::clipboardFacts());
    return facts;
}

QJsonObject facts(MainWindowController& controller)
{
    const QJsonObject own = ownFacts(controller);
    QJsonObject report = mainWindowFacts(controller);
    insertAll(report, own);
    return report;
}

} // namespace tf::app::LayoutReport

namespace tf::app {

void writeLayoutReport(MainWindowController& controller, const QString& path)
{
    // QJsonObject keeps its keys sorted, nested objects included.
    const QByteArray bytes = QJsonDocument(LayoutReport::facts(controller)).toJson(QJsonDocument::Indented);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return;
    }
    file.write(bytes);
    file.close();
}

} // namespace tf::app
