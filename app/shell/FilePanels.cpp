/*
 * Puts the file dialogs behind an interface whose implementation can be swapped. Callers go
 * through shared(), which looks up the replacement at each call and falls back to the desktop's
 * panels; these turn the extensions into one filter text and start in the user's home folder.
 */
#include "app/shell/FilePanels.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

namespace tf::app {
namespace {

FilePanels*& replacement()
{
    static FilePanels* panels = nullptr;
    return panels;
}

// "Files (*.json *.zip)", or none for any file.
QString nameFilter(const QStringList& extensions)
{
    if (extensions.isEmpty()) {
        return {};
    }
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension);
    }
    return QCoreApplication::translate("FilePanels", "Files") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

} // namespace

FilePanels& FilePanels::shared()
{
    static DesktopFilePanels desktop;
    FilePanels* set = replacement();
    return set ? *set : desktop;
}

void FilePanels::setShared(FilePanels* panels)
{
    // Only the pointer is kept, so the panels have to stay alive until another set or null is put
    // in their place.
    replacement() = panels;
}

std::optional<QString> DesktopFilePanels::saveFile(QWidget* window, const QString& name, const QStringList& extensions)
{
    const QString path = QFileDialog::getSaveFileName(window, QString(), QDir::home().filePath(name), nameFilter(extensions));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

QStringList DesktopFilePanels::openFiles(QWidget* window, const QStringList& extensions, bool several)
{
    const QString filter = nameFilter(extensions);
    if (several) {
        return QFileDialog::getOpenFileNames(window, QString(), QDir::homePath(), filter);
    }
    const QString path = QFileDialog::getOpenFileName(window, QString(), QDir::homePath(), filter);
    // Wrapped as it is, the empty path of a cancelled panel would make a list of one and look like
    // a choice.
    return path.isEmpty() ? QStringList() : QStringList{path};
}

} // namespace tf::app
