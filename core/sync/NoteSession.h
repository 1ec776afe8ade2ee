#pragma once

#include "core/net/PhoenixClient.h"
#include "core/net/SocketTransport.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace tf {

class SyncEngine;

// Live co-editing of one note on the channel "note:<note id>", as the page
// session does it for a page, with the note's whole text both ways: a
// local change is the complete new text, stored and queued through the
// engine and sent on the channel; other editors' changes are merged into
// the stored note and its complete text handed on.
//
// Unlike the page session it keeps no joined flag and never leaves: the
// transport keeps the topic's join counted and rejoins it after a fresh
// connection. Lives on the main thread; create it with create(). Engine and
// transport are held weakly, as by the page session.
class NoteSession : public std::enable_shared_from_this<NoteSession> {
public:
    using ChangeHandler = std::function<void(QString)>;

    static std::shared_ptr<NoteSession> create(const std::shared_ptr<SyncEngine>& engine,
                                               const std::shared_ptr<SocketTransport>& transport, QString noteID);

    const QString& noteID() const { return noteID_; }
    QString topic() const;
    bool isReceiving() const { return receiveTask_ != nullptr; }

    // Keeps the handler, subscribes, joins and starts the receive task; the
    // transport's join error is thrown as it is.
    QCoro::Task<void> open(ChangeHandler onChange);
    // Stops the receive task; sends nothing.
    void close();

    // Stores the text through the engine, then sends its changes, even when
    // there are none. The engine's errors come first, with nothing stored
    // or sent; a failed send is thrown after the text is stored and queued.
    QCoro::Task<void> setText(QString text);

    // One message of the receive task; false once the engine is gone.
    bool take(const PhoenixClient::Message& message);

private:
    NoteSession(const std::shared_ptr<SyncEngine>& engine, const std::shared_ptr<SocketTransport>& transport,
                QString noteID);

    QString noteID_;
    std::weak_ptr<SyncEngine> engine_;
    std::weak_ptr<SocketTransport> transport_;
    // The receive task reads this subscription; ending it ends the task.
    std::shared_ptr<SocketTransport::Subscription> receiveTask_;
    ChangeHandler onChange_;
};

} // namespace tf
