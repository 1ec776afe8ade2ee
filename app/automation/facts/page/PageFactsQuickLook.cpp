/*
 * Reports the shared preview window as JSON, taking the file list from the looker that feeds it
 * and the shown file from the panel.
 */
#include "app/automation/facts/page/PageFacts.h"

#include "app/preview/PreviewPanel.h"
#include "app/preview/QuickLooker.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaObject>

namespace tf::app {

namespace {

QString lastPathComponent(const QUrl& address)
{
    return address.fileName();
}

// The class name without its namespaces, as a type reads.
QString typeName(const QObject& object)
{
    const QString name = QString::fromLatin1(object.metaObject()->className());
    // In "a::B" the last colon is at 2, so the name starts at 3; without a colon, -1 + 1 keeps all
    // of it.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace

QJsonValue quickLookFacts(MainWindowController&)
{
    detail::QuickLooker& looker = detail::QuickLooker::shared();
    const PreviewPanel* panel = looker.panel();
    if (!panel || !panel->isVisible())
        return QJsonValue();
    QJsonArray items;
    for (int i = 0; i < looker.count(); ++i) {
        const QUrl address = looker.item(i);
        if (!address.isEmpty())
            items.append(lastPathComponent(address));
    }
    const int current = panel->current();
    // The index is into the panel's own files, not into items, where empty addresses are skipped.
    const QUrl showing = current >= 0 && current < panel->files().size() ? panel->files()[current] : QUrl();
    return QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("showing"), lastPathComponent(showing)},
        {QStringLiteral("controller"), typeName(looker)}};
}

} // namespace tf::app
