/*
 * Renders a plan as one line of text, which PrintTo passes on to test output.
 */
#include "core/sync/LivePlan.h"

#include <QStringList>

#include <algorithm>

namespace tf {

QString LivePlan::description() const
{
    if (const QString* reason = walkReason())
        return QStringLiteral("walk (") + *reason + QLatin1Char(')');
    // Not a walk, so the variant holds an Apply and the pointer is not null.
    const Apply& a = *applying();
    QStringList positions;
    for (std::size_t i : a.objects)
        positions << QString::number(i);
    QStringList revisions;
    for (const auto& [key, revision] : a.revisions)
        revisions << key.description() + QLatin1Char(' ') + QString::number(revision);
    // The map has no fixed order; unsorted, equal plans could print differently.
    std::sort(revisions.begin(), revisions.end());
    return QStringLiteral("apply [") + positions.join(QLatin1Char(',')) + QStringLiteral("] {")
        + revisions.join(QStringLiteral(", ")) + QLatin1Char('}');
}

void PrintTo(const LivePlan& plan, std::ostream* out)
{
    *out << plan.description().toStdString();
}

} // namespace tf
