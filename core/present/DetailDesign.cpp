/*
 * Picks title insets, tests a point against the subtask box and builds the comment meta line, from
 * the arguments and constants alone.
 */
#include "core/present/DetailDesign.h"

#include <QCoreApplication>
#include <QStringList>

namespace tf::DetailDesign {

double titleInset(TaskRecord::Kind kind)
{
    return kind == TaskRecord::Kind::todo ? textInset : checkboxInset;
}

bool isOnSubtaskBox(double x)
{
    // With no lower bound, a negative x counts as on the box; NaN does not.
    return x < subtaskBoxReach;
}

QString commentMetaText(const QString& author, const QString& time, bool edited)
{
    QStringList parts{author};
    if (!time.isEmpty())
        parts.push_back(time);
    if (edited)
        parts.push_back(QCoreApplication::translate("DetailDesign", "edited"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace tf::DetailDesign
