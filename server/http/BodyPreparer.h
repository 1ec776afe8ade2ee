#pragma once

#include "server/http/HttpExchange.h"

#include <QObject>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>

namespace tf::server {

// Prepares large request bodies (parses their JSON) on threads of its own
// before their turn, so that the request thread never spends a turn
// parsing one while small requests wait. A body holds one of a few places
// from the start of its preparation until its request is answered or
// dropped (give()), so only that many are parsed or wait parsed at once
// (the body budget counts what they hold); one that finds no place waits
// for one, unprepared.
class BodyPreparer : public QObject {
    Q_OBJECT
public:
    using Ready = std::function<void(std::unique_ptr<HttpBody>)>;

    explicit BodyPreparer(int places, QObject* parent = nullptr);
    // Waits for the preparations under way; their bodies are dropped.
    ~BodyPreparer() override;

    // Runs `body->prepare()` on another thread once a place is free, then
    // `ready` with the body on this object's thread, its place taken. The
    // body is prepared even when its connection ends meanwhile: `ready`
    // then gives back what it holds.
    void prepare(std::unique_ptr<HttpBody> body, Ready ready);
    void give();

private:
    struct Job {
        std::unique_ptr<HttpBody> body;
        Ready ready;
    };
    void start(std::shared_ptr<Job> job);

    int free_;
    std::deque<std::shared_ptr<Job>> waiting_;
    QThreadPool pool_;
};

} // namespace tf::server
