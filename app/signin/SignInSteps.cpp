/*
 * Keeps the step records in one list, created on the first call and shared by all callers.
 */
#include "app/signin/SignInSteps.h"

namespace tf::app {

QList<QMap<QString, QString>>& signInSteps()
{
    static QList<QMap<QString, QString>> steps;
    return steps;
}

} // namespace tf::app
