#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tf {

// One secret item per account: the session token of a user on a server.
// Operations are asynchronous (the system's store answers through D-Bus) and
// throw SecretStoreError when the store cannot do them. The store object must
// outlive every task it hands out.
class SecretStore {
public:
    struct Key {
        QString userID;
        QString server;

        bool operator==(const Key&) const = default;
    };

    // Where a written secret went: into the store for good, or only into this
    // process's memory because the system's store could not take it (the user
    // then signs in again at the next start).
    enum class Kept { stored, thisSessionOnly };

    virtual ~SecretStore() = default;

    // Replaces the item of the same key.
    virtual QCoro::Task<Kept> write(Key key, QString secret) = 0;
    // None when no item has that key.
    virtual QCoro::Task<std::optional<QString>> read(Key key) = 0;
    // Removing a missing item is no failure.
    virtual QCoro::Task<void> remove(Key key) = 0;
};

} // namespace tf
