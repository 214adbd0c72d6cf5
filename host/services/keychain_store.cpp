/*
 * Keeps strings in the operating system's credential store under one service name, one QtKeychain
 * job per call. A missing entry is no error when reading or removing; any other failure is thrown
 * as std::runtime_error with the job's message.
 */
#include "services/keychain_store.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>
#include <stdexcept>

KeychainStore::KeychainStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainStore::read(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    // Auto-delete is off so the job is still alive to be read after finished; deleteLater frees
    // it.
    job->setAutoDelete(false);
    job->setKey(key);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    // Results are copied out before the job is scheduled for deletion.
    const QKeychain::Error error = job->error();
    const QString value = job->textData();
    const QString message = job->errorString();
    job->deleteLater();
    // No stored value: nullopt, not an exception.
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (error != QKeychain::NoError)
        throw std::runtime_error(message.toStdString());
    co_return value;
}

QCoro::Task<void> KeychainStore::write(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setAutoDelete(false);
    job->setKey(key);
    job->setTextData(value);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const QKeychain::Error error = job->error();
    const QString message = job->errorString();
    job->deleteLater();
    // Every write failure is thrown, whatever its kind.
    if (error != QKeychain::NoError)
        throw std::runtime_error(message.toStdString());
}

QCoro::Task<void> KeychainStore::remove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setAutoDelete(false);
    job->setKey(key);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const QKeychain::Error error = job->error();
    const QString message = job->errorString();
    job->deleteLater();
    // Removing a key that was never stored succeeds quietly.
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        throw std::runtime_error(message.toStdString());
}
