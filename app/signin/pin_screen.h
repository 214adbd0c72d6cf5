#pragma once

#include <QWidget>

// The PIN unlock screen shown to a signed-in user at start.
class PinScreen : public QWidget {
    Q_OBJECT
public:
    PinScreen(QString lawFirm, QString userId, QString email, QWidget *parent = nullptr);

    const QString &lawFirmValue() const { return m_lawFirm; }
    const QString &userId() const { return m_userId; }
    const QString &email() const { return m_email; }

private:
    QString m_lawFirm;
    QString m_userId;
    QString m_email;
};
