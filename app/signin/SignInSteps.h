#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace tf::app {

// The sign-in steps the launch's driver answered, one record each ("step",
// "field", "pressed"), for the automation mode's report. Process-wide, main
// thread only.
QList<QMap<QString, QString>>& signInSteps();

} // namespace tf::app
