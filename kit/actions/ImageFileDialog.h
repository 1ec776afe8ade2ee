#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tf::kit {

// Asks for one existing image file: window-modal on `window` as a sheet, or
// application-modal without one. Returns at once; `chosen` runs with the
// path only when the user picks a file, never on cancel.
void chooseImageFile(QWidget* window, std::function<void(const QString& path)> chosen);

} // namespace tf::kit
