#pragma once

#include <QString>
#include <QVersionNumber>

#include <optional>

// What the machine says about itself, for the diagnostic report.
namespace tf::DeviceFacts {

// The distribution's version (os-release VERSION_ID, as Qt reads it); null
// when it has none or it is not a version number.
QVersionNumber distributionVersion();

// The machine's product name from the firmware tables, trimmed; none when
// the file is missing, unreadable or blank. `path` stands in for the
// system's file in tests.
std::optional<QString> productName(const QString& path = QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));

} // namespace tf::DeviceFacts
