#pragma once

#include "core/net/SocketTransport.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tf {

// Tells the server which list the user looks at, which of its to-dos is
// open and whether the user is idle, over the channel "list:<id>"; reports
// the other people the server says are there. Create it with create().
class ListPresence : public std::enable_shared_from_this<ListPresence> {
public:
    struct Person {
        QString userID;
        std::optional<QString> open; // the to-do that person has open
        bool idle = false;
        friend bool operator==(const Person&, const Person&) = default;
    };
    using ChangeHandler = std::function<void(std::vector<Person>)>;

    static std::shared_ptr<ListPresence> create(std::shared_ptr<SocketTransport> transport, QString me,
        ChangeHandler onChange);
    ~ListPresence();

    // Makes the list (or none) and to-do (or none) the current ones. Never
    // fails: a failed join, leave or push only leaves less announced.
    QCoro::Task<void> open(std::optional<QString> listID, std::optional<QString> taskID);
    QCoro::Task<void> setIdle(bool idle);

    // The people of a "presence" payload, without `me`, in payload order.
    static std::vector<Person> people(const JSONValue& payload, const QString& me);

private:
    ListPresence(std::shared_ptr<SocketTransport> transport, QString me, ChangeHandler onChange);

    static QString topicOf(const QString& listID);
    QCoro::Task<void> pushQuietly(QString listID, QString event, JSONValue payload);
    static QCoro::Task<void> listen(std::shared_ptr<SocketTransport::Subscription> subscription, QString me,
        ChangeHandler onChange);

    std::shared_ptr<SocketTransport> transport_;
    QString me_;
    ChangeHandler onChange_;
    std::optional<QString> listID_;
    std::optional<QString> taskID_;
    // The list whose join is under way, if any.
    std::optional<QString> joining_;
    bool idle_ = false;
    std::shared_ptr<SocketTransport::Subscription> listening_;
};

} // namespace tf
