/*
 * Passes the shell's D-Bus queries straight to the index and returns its answers, while the two
 * slots that act go to callbacks given at construction. The index is held by reference, so it must
 * outlive the provider. The slots become reachable once start() succeeds; the description file
 * repeats the same bus name and object path.
 */
#include "platform/spotlight/SearchProvider.h"

#include "platform/files/SaveFiles.h"

#include <QDBusMetaType>
#include <QDir>
#include <QSaveFile>

namespace tf {

SearchProvider::SearchProvider(DesktopSearchIndex& index, QString activityType, ActivityHandler activate,
    std::function<void()> launch, QObject* parent)
    : QObject(parent), index_(index), activityType_(std::move(activityType)), activate_(std::move(activate)),
      launch_(std::move(launch))
{
    // The metas travel as aa{sv}.
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

bool SearchProvider::start(QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    // Exported before the name is claimed, so a caller that sees the name finds the object already
    // there.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots))
        return false;
    if (!bus.registerService(busName)) {
        // A failed start leaves nothing exported, so start() can be tried again on this
        // connection.
        bus.unregisterObject(objectPath);
        return false;
    }
    return true;
}

QByteArray SearchProvider::description(const QString& desktopID)
{
    return QStringLiteral("[Shell Search Provider]\n"
                          "DesktopId=%1\n"
                          "BusName=%2\n"
                          "ObjectPath=%3\n"
                          "Version=2\n")
        .arg(desktopID, busName, objectPath)
        .toUtf8();
}

bool SearchProvider::writeDescription(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QSaveFile file(QDir(folder).filePath(descriptionFileName));
    const QByteArray bytes = description();
    // A failed open or short write skips the commit, and QSaveFile then leaves an existing file
    // untouched.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && SaveFiles::commit(file);
}

QStringList SearchProvider::GetInitialResultSet(const QStringList& terms)
{
    return index_.search(terms);
}

QStringList SearchProvider::GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms)
{
    return index_.narrow(previousResults, terms);
}

QList<QVariantMap> SearchProvider::GetResultMetas(const QStringList& identifiers)
{
    return index_.metas(identifiers);
}

void SearchProvider::ActivateResult(const QString& identifier, const QStringList&, uint)
{
    // An empty std::function would throw when called.
    if (activate_)
        activate_({activityType_, {{UserActivity::searchableItemIdentifier, identifier}}});
}

void SearchProvider::LaunchSearch(const QStringList&, uint)
{
    if (launch_)
        launch_();
}

} // namespace tf
