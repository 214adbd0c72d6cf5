#pragma once

#include "core/platform/services.h"

// The secure key store on the operating system's credential store (Windows Credential
// Manager, the Secret Service on Linux) through QtKeychain.
class KeychainStore final : public platform::SecureStore {
public:
    explicit KeychainStore(QString service = QStringLiteral("Kestova"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};
