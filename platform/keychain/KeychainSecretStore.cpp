#include "platform/keychain/KeychainSecretStore.h"

#include "platform/keychain/SecretStoreError.h"

#include <QCoro/QCoroFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <memory>

namespace tf {
namespace {

enum class Operation { write, read, remove };

// What a finished job said, copied out on the job's own thread.
struct Outcome {
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QString text;
};

// Fulfils its future exactly once: with the job's outcome, or as a failure
// when the job never ran (the store went away first).
class PendingOutcome {
public:
    PendingOutcome() { promise_.start(); }
    ~PendingOutcome()
    {
        if (!given_) {
            give({QKeychain::OtherError, QStringLiteral("The secret store closed before it answered."), {}});
        }
    }
    PendingOutcome(const PendingOutcome&) = delete;
    PendingOutcome& operator=(const PendingOutcome&) = delete;

    QFuture<Outcome> future() { return promise_.future(); }
    void give(Outcome outcome)
    {
        given_ = true;
        promise_.addResult(std::move(outcome));
        promise_.finish();
    }

private:
    QPromise<Outcome> promise_;
    bool given_ = false;
};

QKeychain::Job* makeJob(Operation operation, const QString& service, const SecretStore::Key& key, const QString& secret)
{
    QKeychain::Job* job = nullptr;
    switch (operation) {
    case Operation::write: {
        auto* writing = new QKeychain::WritePasswordJob(service);
        writing->setTextData(secret);
        job = writing;
        break;
    }
    case Operation::read: job = new QKeychain::ReadPasswordJob(service); break;
    case Operation::remove: job = new QKeychain::DeletePasswordJob(service); break;
    }
    // Deleted by us once it has said what it had to say.
    job->setAutoDelete(false);
    // No plaintext file when no store answers.
    job->setInsecureFallback(false);
    // One item per user and server; neither holds a space.
    job->setKey(key.userID + QStringLiteral(" ") + key.server);
    return job;
}

// On the home thread: the job from start to end, its outcome copied into
// `pending` before the job goes.
void runJob(Operation operation, const QString& service, const SecretStore::Key& key, const QString& secret,
    const std::shared_ptr<PendingOutcome>& pending)
{
    QKeychain::Job* job = makeJob(operation, service, key, secret);
    // Connected before the start, so that a job that ends at once is not missed.
    QObject::connect(job, &QKeychain::Job::finished, job, [pending](QKeychain::Job* done) {
        Outcome outcome{done->error(), done->errorString(), {}};
        if (auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(done)) {
            outcome.text = reading->textData();
        }
        pending->give(std::move(outcome));
        done->deleteLater();
    });
    job->start();
}

SecretStoreError::Reason reasonOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::AccessDenied: return SecretStoreError::Reason::locked;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::CouldNotDeleteEntry: return SecretStoreError::Reason::refused;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: return SecretStoreError::Reason::absent;
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
    case QKeychain::OtherError: break;
    }
    return SecretStoreError::Reason::failed;
}

void throwUnlessDone(const Outcome& outcome)
{
    if (outcome.error != QKeychain::NoError) {
        throw SecretStoreError(reasonOf(outcome.error), outcome.errorString);
    }
}

QCoro::Task<Outcome> perform(
    QObject* home, Operation operation, QString service, SecretStore::Key key, QString secret = {})
{
    auto pending = std::make_shared<PendingOutcome>();
    QFuture<Outcome> outcome = pending->future();
    if (QThread::currentThread() == home->thread()) {
        runJob(operation, service, key, secret, pending);
    } else {
        QMetaObject::invokeMethod(
            home,
            [operation, service, key, secret, pending] { runJob(operation, service, key, secret, pending); },
            Qt::QueuedConnection);
    }
    pending.reset();
    co_return co_await outcome;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : service_(std::move(service)), home_(std::make_unique<QObject>())
{
}

KeychainSecretStore::~KeychainSecretStore() = default;

QCoro::Task<SecretStore::Kept> KeychainSecretStore::write(Key key, QString secret)
{
    throwUnlessDone(co_await perform(home_.get(), Operation::write, service_, key, std::move(secret)));
    co_return Kept::stored;
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(Key key)
{
    const Outcome outcome = co_await perform(home_.get(), Operation::read, service_, key);
    if (outcome.error == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    throwUnlessDone(outcome);
    co_return outcome.text;
}

QCoro::Task<void> KeychainSecretStore::remove(Key key)
{
    const Outcome outcome = co_await perform(home_.get(), Operation::remove, service_, key);
    if (outcome.error == QKeychain::EntryNotFound) {
        co_return;
    }
    throwUnlessDone(outcome);
}

} // namespace tf
