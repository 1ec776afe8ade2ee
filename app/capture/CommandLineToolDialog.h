#pragma once

#include <QString>
#include <QVariantMap>

namespace tf::kit {
class AppPasteboard;
class Prompter;
} // namespace tf::kit

namespace tf::app {

// The Help menu's command-line tool item: the one command that links this
// installation's tf onto the path, shown and copied for the user to run.
// Nothing is run from here.

// sudo mkdir -p /usr/local/bin && sudo ln -sf '<helper>' /usr/local/bin/tf,
// the helper's path one shell word whatever it holds.
QString commandLineToolInstallCommand(const QString& helperPath);

// This installation's tf, as the bundle information names it.
QString commandLineToolPath(const QVariantMap& bundle);

// Returns once it is closed; "Copy Command" copies the command afresh.
void showCommandLineToolDialog(const QString& helperPath, kit::Prompter& prompter, kit::AppPasteboard& pasteboard);

} // namespace tf::app
