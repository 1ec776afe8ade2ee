#pragma once

#include "core/sync/Refusal.h"
#include "platform/async/Subscribers.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>
#include <vector>

namespace tf {
class SyncEngine;
}

namespace tf::cli {

// The push round a writing tool runs after its local edits, so that its
// answer tells what the server kept. Made before the edits: it hears every
// refusal from then on, whichever round sends the change.
class WriteRound {
public:
    explicit WriteRound(SyncEngine& engine);
    WriteRound(const WriteRound&) = delete;
    WriteRound& operator=(const WriteRound&) = delete;

    // One pass over the change queue. Not reaching the server, or a busy one, is no error:
    // the changes stay queued and `queued()` says so.
    QCoro::Task<void> run();
    // The server's words for the first refusal of one of these records (the
    // engine has reverted it), none when it kept them.
    std::optional<QString> refusalOf(const QStringList& ids) const;
    bool queued() const { return queued_; }
    // The note an answer carries when the changes wait to be sent.
    static QString queuedNote();

private:
    SyncEngine& engine_;
    std::vector<Refusal> refusals_;
    Subscription subscription_;
    bool queued_ = false;
};

} // namespace tf::cli
