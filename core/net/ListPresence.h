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
//
// A connection that cannot be made is tried again only after a wait that
// doubles with each failure in a row: a person clicking through lists while
// the server is away makes no attempt of their own meanwhile. The list shown
// then joins at the end of the wait, with its to-do and idle state, so its
// channel comes back with the server.
class ListPresence : public std::enable_shared_from_this<ListPresence> {
public:
    struct Person {
        QString userID;
        std::optional<QString> open; // the to-do that person has open
        bool idle = false;
        friend bool operator==(const Person&, const Person&) = default;
    };
    using ChangeHandler = std::function<void(std::vector<Person>)>;

    // The wait after the first failed connection, and the longest.
    static constexpr Clock::Duration firstRetry = std::chrono::seconds(1);
    static constexpr Clock::Duration longestRetry = std::chrono::seconds(60);

    static std::shared_ptr<ListPresence> create(std::shared_ptr<SocketTransport> transport, QString me,
        ChangeHandler onChange, Clock& clock = Clock::system());
    ~ListPresence();

    // Makes the list (or none) and to-do (or none) the current ones. Never
    // fails: a failed join, leave or push only leaves less announced.
    QCoro::Task<void> open(std::optional<QString> listID, std::optional<QString> taskID);
    QCoro::Task<void> setIdle(bool idle);

    // The people of a "presence" payload, without `me`, in payload order.
    static std::vector<Person> people(const JSONValue& payload, const QString& me);

private:
    ListPresence(std::shared_ptr<SocketTransport> transport, QString me, ChangeHandler onChange, Clock& clock);

    static QString topicOf(const QString& listID);
    // Joins the open list `listID`, then announces its idle state and to-do.
    QCoro::Task<void> join(QString listID);
    QCoro::Task<void> pushQuietly(QString listID, QString event, JSONValue payload);
    // Whether a call may reach for the server: the connection is up, or no
    // wait after a failed one is running.
    bool mayConnect() const;
    // After a call: a connection left down starts or lengthens the wait.
    void noteConnection();
    void retryLater();
    static QCoro::Task<void> retry(std::weak_ptr<ListPresence> weak, Clock::Handle clock);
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
    Clock::Handle clock_;
    // Failed connections in a row, and the end of the wait they set.
    int failures_ = 0;
    QDateTime retryAt_;
    // The open list joins once the wait is over.
    bool waiting_ = false;
    bool retrying_ = false;
};

} // namespace tf
