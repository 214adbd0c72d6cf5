#pragma once

#include <QWidget>
#include <optional>

// The login page: e-mail address and five-digit PIN.
class MyLoginPage99 : public QWidget {
    Q_OBJECT
public:
    explicit MyLoginPage99(std::optional<QString> userId = std::nullopt, QString lawFirm = QString(),
                           QWidget *parent = nullptr);

    const std::optional<QString> &userId() const { return m_userId; }
    const QString &lawFirmValue() const { return m_lawFirm; }

private:
    std::optional<QString> m_userId;
    QString m_lawFirm;
};
