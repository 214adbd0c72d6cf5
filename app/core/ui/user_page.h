#pragma once

// UserPage: what a screen of the signed-in user was opened with (the user id and the firm name,
// both as text) and the firm name it hands on to the screens it opens. Every such screen
// inherits it beside QWidget, so the shell, the menus and tests can read it from any page:
//
//   class TransferJournalScreen : public QWidget, public UserPage { ... };
//   TransferJournalScreen(QString userId, QString lawFirm)
//       : UserPage(QStringLiteral("TransferJournalScreen"), std::move(userId), std::move(lawFirm)) {}
//   ...
//   if (auto *page = dynamic_cast<UserPage *>(navigator->top())) page->userId();

#include <QString>

class UserPage {
public:
    // className: the screen's class name, the caller tag of the firm-name choice.
    UserPage(QString className, QString userId, QString firmName);
    virtual ~UserPage() = default;

    const QString &userId() const { return m_userId; }
    // The firm name the screen was opened with.
    const QString &firmNameGiven() const { return m_firmName; }
    // UserSession::firmName(firm name, class name, user id): the name shown and handed on.
    QString lawFirm() const;

private:
    QString m_className;
    QString m_userId;
    QString m_firmName;
};
