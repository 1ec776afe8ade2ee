#pragma once

#include "core/model/records/PageRecord.h"
#include "core/net/PhoenixClient.h"
#include "core/net/SocketTransport.h"
#include "core/pages/PageBase.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageEdit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tf {

class SyncEngine;

// Live co-editing of one page row while the editor shows it, on the channel
// "page:<page id>": every edit is stored and queued through the engine and
// also sent there; other people's edits arriving there are merged into the
// stored page without being queued, and the merged blocks handed on. The
// channel only makes edits arrive sooner: both roads merge into one
// document, so a change that comes twice changes nothing the second time.
//
// Lives on the main thread; create it with create(). It holds the engine
// and the transport weakly (the signed-in session owns them): once either
// is gone, calls that need it throw and the receive task ends. Close it
// before dropping it: a dropped session's task drains its messages until
// the subscription ends.
class PageSession : public std::enable_shared_from_this<PageSession> {
public:
    using ChangeHandler = std::function<void(std::vector<PageBlock>)>;

    static std::shared_ptr<PageSession> create(const std::shared_ptr<SyncEngine>& engine,
                                               const std::shared_ptr<SocketTransport>& transport, QString pageID);

    const QString& pageID() const { return pageID_; }
    QString topic() const;
    bool joined() const { return joined_; }
    bool isReceiving() const { return receiveTask_ != nullptr; }

    // Keeps the handler (also when the join fails), subscribes, joins and
    // starts the receive task. The transport's join error is thrown as it is.
    // A second open starts a second task beside the first.
    QCoro::Task<void> open(ChangeHandler onChange);
    // Stops the receive task and, when joined, leaves the channel once;
    // never throws.
    QCoro::Task<void> close();

    // The edits against the caller's base through the engine's page change;
    // the base to keep for the next edit. Their changes go out on the
    // channel when there are some; a failed send is dropped, the edit being
    // stored and queued. EngineError::notFound with the page id when the
    // page row is gone; the engine's errors as they are. Stored beside the
    // event loop when `aside`, else before the call first waits.
    QCoro::Task<std::optional<PageBase>> edit(std::optional<PageBase> base, std::vector<PageEdit> edits,
                                              bool aside = true);
    // The same against the to-do's current page.
    QCoro::Task<void> edit(std::vector<PageEdit> edits);

    // One message of the receive task; false once the engine is gone.
    bool take(const PhoenixClient::Message& message);

private:
    PageSession(const std::shared_ptr<SyncEngine>& engine, const std::shared_ptr<SocketTransport>& transport,
                QString pageID);

    PageRecord existingPage(SyncEngine& engine) const;

    QString pageID_;
    std::weak_ptr<SyncEngine> engine_;
    std::weak_ptr<SocketTransport> transport_;
    // The receive task reads this subscription; ending it ends the task.
    std::shared_ptr<SocketTransport::Subscription> receiveTask_;
    ChangeHandler onChange_;
    bool joined_ = false;
};

} // namespace tf
