#pragma once

#include <QMap>
#include <QString>

namespace tf {

// Every setting key the system knows, with the value that stands in while
// the user never stored one. Built once, read without a lock afterwards.
const QMap<QString, QString>& settingDefaults();

} // namespace tf
