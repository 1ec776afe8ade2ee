#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

namespace tf::server {

// Requests take turns by who sends them: each pass runs one waiting job of
// every key (a user, or an address), then lets the event loop in before
// the next pass. However many jobs one key has waiting, another key's job
// waits for at most one of them.
class FairTurns : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void run(const QString& key, std::function<void()> job);
    // Before every job of `key` that waits: the next part of work that
    // the key's later jobs must not come between. Given during a pass, the
    // key's turn in the next one comes after keys that came in between.
    void runNext(const QString& key, std::function<void()> job);

private:
    void add(const QString& key, std::function<void()> job, bool first);
    void pass();

    QHash<QString, std::deque<std::function<void()>>> jobs_;
    // Keys with jobs, in the order they came.
    std::deque<QString> order_;
    // Keys given a next part during the pass: they join order_ when the
    // next pass begins.
    std::deque<QString> again_;
    // The key whose job runs, and whether it gave itself a next part.
    QString running_;
    bool nextGiven_ = false;
    bool scheduled_ = false;
};

} // namespace tf::server
