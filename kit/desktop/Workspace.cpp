/*
 * Gives the program one access point to the desktop, which a caller can swap for its own object.
 * The replacement is looked up at each shared() call, so a reference kept across setShared() still
 * names the former workspace.
 */
#include "kit/desktop/Workspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFileInfo>

namespace tf::kit {

namespace {

Workspace*& replacement()
{
    static Workspace* workspace = nullptr;
    return workspace;
}

} // namespace

Workspace& Workspace::shared()
{
    static DesktopWorkspace desktop;
    Workspace* set = replacement();
    return set ? *set : desktop;
}

void Workspace::setShared(Workspace* workspace)
{
    replacement() = workspace;
}

bool DesktopWorkspace::openUrl(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool DesktopWorkspace::revealFile(const QString& path)
{
    const QFileInfo info(path);
    // A missing file fails here, before the fallback could open its folder.
    if (!info.exists()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // send() does not wait for a reply: true means the message was queued, not that a window
    // opened.
    if (bus.isConnected() && bus.send(call)) {
        return true;
    }
    // Without a file manager service the folder itself opens.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

QIcon DesktopWorkspace::fileIcon(const QString& path) const
{
    // Made at the first call and shared by later ones.
    static const QFileIconProvider provider;
    return provider.icon(QFileInfo(path));
}

} // namespace tf::kit
