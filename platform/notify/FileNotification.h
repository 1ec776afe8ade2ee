#pragma once

#include <QString>

#include <functional>

namespace tf::FileNotification {

// A notification between programs: posting rewrites a small file named after
// it in a shared folder; observers watch that file. Posts that come close
// together may reach an observer as one.
// False when the file could not be written.
bool post(const QString& folder, const QString& name);
// The handler runs on the main thread, after this call returns, once per
// delivered post; the registration lives as long as the application.
void observe(const QString& folder, const QString& name, std::function<void()> handler);

} // namespace tf::FileNotification
