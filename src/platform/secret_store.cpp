#include "secret_store.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QCoro/QCoroSignal>

#include <memory>

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

template<class Job> using JobPtr = std::unique_ptr<Job, DeleteLater>;

template<class Job> JobPtr<Job> makeJob(const QString &service, const QString &key)
{
    JobPtr<Job> job(new Job(service));
    // The job is ours until we are done reading its result, so it must not delete itself.
    job->setAutoDelete(false);
    // Never keep a secret in a plain settings file when the OS store is missing.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QCoro::Task<> run(QKeychain::Job &job)
{
    // Noted as well as awaited, in case a backend finishes inside start().
    auto finished = std::make_shared<bool>(false);
    QObject::connect(&job, &QKeychain::Job::finished, &job, [finished] { *finished = true; });
    job.start();
    if (!*finished)
        co_await qCoro(&job, &QKeychain::Job::finished);
}

// The backend's own words, behind a sentence that says which store failed and how.
[[noreturn]] void fail(const QKeychain::Job &job)
{
    QString summary;
    switch (job.error()) {
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        summary = QCoreApplication::translate("SecretStore", "Access to the system keyring was denied");
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        summary = QCoreApplication::translate("SecretStore", "No system keyring is available");
        break;
    default:
        summary = QCoreApplication::translate("SecretStore", "The system keyring could not be used");

        break;
    }
    QString detail = job.errorString().trimmed();
    while (detail.endsWith(QLatin1Char('.')))
        detail.chop(1);
    const QString message = detail.isEmpty() ? summary + QLatin1Char('.')
                                             : summary + QStringLiteral(": ") + detail + QLatin1Char('.');
    throw SecretStoreError(message.toStdString());
}

} // namespace

SecretStore::SecretStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::optional<QString>> SecretStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(*job);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job);
    co_return job->textData();
}

QCoro::Task<> SecretStore::write(QString key, QString secret)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(secret);
    co_await run(*job);
    if (job->error() != QKeychain::NoError)
        fail(*job);
}

QCoro::Task<> SecretStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(*job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job);
}
