#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tf {

// One running program per user and scope (the program's home): the first
// start listens on a local socket in the user's runtime folder; a later
// start hands its message ("reopen", or the links it was started with) to
// it and ends. A socket left by a program that died is taken over. Any
// local program can knock, so both ends check that the other runs as this
// user, and a message is one line of printable ASCII of at most maxMessage
// bytes: anything else is cut off unanswered.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The socket of one scope: "<name>-<digest of scope>.socket" in
    // $XDG_RUNTIME_DIR, else a name the local-socket layer keys by user.
    static QString defaultAddress(const QString& name, const QString& scope);
    static constexpr qint64 maxMessage = 64 * 1024;

    explicit SingleInstance(QString address, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands `message` to a running program and waits (at most `waitMs`)
    // for it to take it; false when none answers, or when the one
    // listening is not this user's.
    bool handOver(const QByteArray& message, int waitMs = 10000) const;
    // Whether a program of this user listens, without handing it anything.
    bool running(int waitMs = 1000) const;
    // Starts answering later starts; throws TfError when the socket cannot
    // be made.
    void listen();
    // handOver, else listen, as one step for every start of the scope (a
    // lock file beside the socket), so that of two starts at once one
    // listens and the other hands over. True when handed over.
    bool handOverOrListen(const QByteArray& message, int waitMs = 10000);

signals:
    void received(const QByteArray& message);

private:
    void accept();
    void read(QLocalSocket* socket);

    QString address_;
    QLocalServer* server_ = nullptr;
};

} // namespace tf
