#pragma once

// LumoraApp: the root of the signed-in application, opened by the sign-in pages with what they
// know (firm name, user id, e-mail or user name). It has its own navigation stack whose home page
// is the main shell inside the working-date scope. It shows the firm profile saved in the
// preferences at once, fetches the current one from user_detail.php, and again every 300 seconds
// and whenever the shell asks (after the firm profile editor closes); one fetch at a time.
//
//   MyApp::of(this)->navigator()->pushAndRemoveAll(new LumoraApp(lawFirm, userId, email));

#include "core/prefs/firm_profile.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <chrono>

class LumoraShell;
class Navigator;
namespace ui {
class BusyAction;
}
class QTimer;
class SelectedDateController;

class LumoraApp : public QWidget {
    Q_OBJECT
public:
    LumoraApp(QString lawFirm, QString userId, QString email, QWidget *parent = nullptr);
    ~LumoraApp() override;

    const QString &lawFirmValue() const { return m_lawFirm; }
    const QString &userId() const { return m_userId; }
    const QString &email() const { return m_email; }
    // UserSession::firmName(lawFirm, "LumoraApp", userId).
    QString lawFirm() const;

    const FirmProfile &profile() const { return m_profile; }
    Navigator *navigator() const { return m_navigator; }
    LumoraShell *shell() const { return m_shell; }
    SelectedDateController *selectedDate() const { return m_selectedDate; }
    bool isFetching() const;

    // The profile refresh: never fails; ends at once while a fetch runs.
    QCoro::Task<void> fetchUserDetails();

    // The refresh period and the limit of one fetch (tests shorten them).
    static std::chrono::milliseconds refreshInterval;
    static std::chrono::milliseconds fetchTimeout;

signals:
    void profileChanged();

private:
    QCoro::Task<void> _initProfile();
    QCoro::Task<void> fetchOnce();
    void _loadSavedFirmDetails();
    void _setProfile(const FirmProfile &profile);

    QString m_lawFirm;
    QString m_userId;
    QString m_email;
    FirmProfile m_profile;
    SelectedDateController *m_selectedDate;
    Navigator *m_navigator;
    LumoraShell *m_shell;
    QTimer *m_refreshTimer;
    ui::BusyAction *m_fetching;
};
