/*
 * Carries out a widget's click, either by handing a link to the desktop or by starting the main
 * program. Failures are only logged, since `open` returns nothing to its caller.
 */
#include "extensions/widget/WidgetOpener.h"

#include "kit/desktop/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

namespace tf::widget {

Q_LOGGING_CATEGORY(widgetOpenerLog, "tallyforge.widget")

void DesktopWidgetOpener::open(const std::optional<QUrl>& link)
{
    if (link) {
        if (!kit::Workspace::shared().openUrl(*link))
            qCWarning(widgetOpenerLog) << "no program took" << link->toString();
        // A link that could not be opened also ends here; the main program is not started in its
        // place.
        return;
    }
    if (!QProcess::startDetached(mainProgram(), {}))
        qCWarning(widgetOpenerLog) << "could not start" << mainProgram();
}

QString DesktopWidgetOpener::mainProgram()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tallyforge"));
    // The bare name leaves the search to the system's path when no executable file lies beside
    // this program.
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("tallyforge");
}

} // namespace tf::widget
