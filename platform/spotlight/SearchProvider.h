#pragma once

#include "platform/spotlight/DesktopSearchIndex.h"
#include "platform/spotlight/UserActivity.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace tf {

// Answers the desktop shell's search over D-Bus from the program's index,
// and hands a chosen result to the program as a user activity. Every
// answer comes from memory, so the shell never waits on the program's
// store. Without a session bus the program simply goes unsearched.
class SearchProvider : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")

public:
    static inline const QString busName = QStringLiteral("com.corvane.Tallyforge.SearchProvider");
    static inline const QString objectPath = QStringLiteral("/com/corvane/Tallyforge/SearchProvider");
    static inline const QString descriptionFileName = QStringLiteral("com.corvane.Tallyforge.search-provider.ini");

    using ActivityHandler = std::function<void(const UserActivity&)>;
    // `activityType` is the type the program looks for in what it is handed;
    // `launch` brings the program forward for a search of its own.
    SearchProvider(DesktopSearchIndex& index, QString activityType, ActivityHandler activate,
        std::function<void()> launch, QObject* parent = nullptr);

    // Serves the object and owns the name on the bus; false, quietly, when
    // the bus is not there or the name is taken.
    bool start(QDBusConnection bus);

    // What the shell reads to find the provider (installed by the launch).
    static QByteArray description(const QString& desktopID = QStringLiteral("com.corvane.Tallyforge.desktop"));
    // Writes it as descriptionFileName into the folder, replacing it whole;
    // false when that fails.
    static bool writeDescription(const QString& folder);

public slots:
    QStringList GetInitialResultSet(const QStringList& terms);
    QStringList GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms);
    QList<QVariantMap> GetResultMetas(const QStringList& identifiers);
    void ActivateResult(const QString& identifier, const QStringList& terms, uint timestamp);
    void LaunchSearch(const QStringList& terms, uint timestamp);

private:
    DesktopSearchIndex& index_;
    QString activityType_;
    ActivityHandler activate_;
    std::function<void()> launch_;
};

} // namespace tf
