#include "platform/keychain/KeychainSecretStore.h"

#include "platform/async/OneShot.h"
#include "platform/keychain/SecretStoreError.h"

#include <qt6keychain/keychain.h>

#include <memory>

namespace tf {
namespace {

// A job is deleted later, not in place: the coroutine resumes inside the
// job's own finished signal.
template <class J>
using JobHandle = std::unique_ptr<J, void (*)(J*)>;

template <class J>
JobHandle<J> makeJob(const QString& service, const SecretStore::Key& key)
{
    JobHandle<J> job(new J(service), [](J* j) { j->deleteLater(); });
    job->setAutoDelete(false);
    // No plaintext file when no store answers.
    job->setInsecureFallback(false);
    // One item per user and server; neither holds a space.
    job->setKey(key.userID + QStringLiteral(" ") + key.server);
    return job;
}

// Connected before the start, so that a job that ends at once is not missed.
QCoro::Task<void> run(QKeychain::Job& job)
{
    OneShot<bool> finished;
    QObject::connect(&job, &QKeychain::Job::finished, [finished](QKeychain::Job*) mutable { finished.resolve(true); });
    job.start();
    co_await finished;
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

void throwUnlessDone(const QKeychain::Job& job)
{
    if (job.error() != QKeychain::NoError) {
        throw SecretStoreError(reasonOf(job.error()), job.errorString());
    }
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : service_(std::move(service)) {}

QCoro::Task<SecretStore::Kept> KeychainSecretStore::write(Key key, QString secret)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service_, key);
    job->setTextData(secret);
    co_await run(*job);
    throwUnlessDone(*job);
    co_return Kept::stored;
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(Key key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
    co_await run(*job);
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    throwUnlessDone(*job);
    co_return job->textData();
}

QCoro::Task<void> KeychainSecretStore::remove(Key key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
    co_await run(*job);
    if (job->error() == QKeychain::EntryNotFound) {
        co_return;
    }
    throwUnlessDone(*job);
}

} // namespace tf
