#pragma once

#include <QWidget>

// The root of the signed-in application, opened by the sign-in pages.
class LumoraApp : public QWidget {
    Q_OBJECT
public:
    LumoraApp(QString lawFirm, QString userId, QString email, QWidget *parent = nullptr);

    const QString &lawFirmValue() const { return m_lawFirm; }
    const QString &userId() const { return m_userId; }
    const QString &email() const { return m_email; }

private:
    QString m_lawFirm;
    QString m_userId;
    QString m_email;
};
