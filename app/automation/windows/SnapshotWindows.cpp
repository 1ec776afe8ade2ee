/*
 * Maps window names to functions that look the window up on demand, so no widget pointer is held
 * here between calls.
 */
#include "app/automation/windows/SnapshotWindows.h"

#include <QMap>
#include <QWidget>

namespace tf::app::SnapshotWindows {

namespace {

QMap<QString, Finder>& finders()
{
    // Built on first use, so a `provide()` made during static initialisation still meets a
    // constructed map.
    static QMap<QString, Finder> shared;
    return shared;
}

} // namespace

const QStringList& names()
{
    static const QStringList known = {QStringLiteral("settings"), QStringLiteral("history"),
        QStringLiteral("command"), QStringLiteral("due"), QStringLiteral("dueCalendar"), QStringLiteral("activity"),
        QStringLiteral("activityWindow"), QStringLiteral("listHistory"), QStringLiteral("share")};
    return known;
}

bool onBackdrop(const QString& name)
{
    return name == QStringLiteral("activity") || name == QStringLiteral("listHistory");
}

void provide(const QString& name, Finder finder)
{
    if (names().contains(name)) {
        // A later finder for the same name replaces the earlier one.
        finders().insert(name, std::move(finder));
    }
}

QWidget* find(const QString& name)
{
    const auto found = finders().constFind(name);
    // Calling an empty std::function would throw, so it counts as no finder.
    if (found == finders().constEnd() || !*found) {
        return nullptr;
    }
    QWidget* window = (*found)();
    return window && window->isVisible() ? window : nullptr;
}

void clearForTest()
{
    finders().clear();
}

} // namespace tf::app::SnapshotWindows
