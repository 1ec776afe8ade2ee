#pragma once

#include <QString>
#include <QVariantMap>

namespace tf {

// What the desktop hands the program when the user picks one of its
// search results: a type and facts by key.
struct UserActivity {
    // The fact that names the chosen item's id.
    static inline const QString searchableItemIdentifier = QStringLiteral("searchableItemIdentifier");

    QString type;
    QVariantMap userInfo;
};

} // namespace tf
