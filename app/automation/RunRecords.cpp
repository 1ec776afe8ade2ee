#include "app/automation/RunRecords.h"

namespace tf::app::RunRecords {

QStringList& unhandledSteps()
{
    static QStringList steps;
    return steps;
}

QStringList& unsettledSteps()
{
    static QStringList steps;
    return steps;
}

void clearForTest()
{
    unhandledSteps().clear();
    unsettledSteps().clear();
}

} // namespace tf::app::RunRecords
