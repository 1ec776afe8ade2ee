/*
 * Creates the shared manager on demand.
 */
#include "core/net/NetworkAccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace tf::NetworkAccess {

QNetworkAccessManager& shared()
{
    // Turns null when the application object deletes its child, so a later call creates a new
    // manager instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *manager;
}

} // namespace tf::NetworkAccess
