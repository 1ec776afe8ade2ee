#pragma once

// The ids most engine tests give their one list, to-do, file and other
// person (test code only), defined once so that test files merged into one
// unity source agree on them.

#include <QString>

namespace tf::testing {

inline const QString kList = QStringLiteral("l1");
inline const QString kTask = QStringLiteral("t1");
inline const QString kFile = QStringLiteral("f1");
inline const QString kOther = QStringLiteral("u-other");

} // namespace tf::testing
