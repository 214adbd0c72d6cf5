#pragma once

// LumoraShell: the main window content after sign-in, the home page of LumoraApp's navigation
// stack. It shows one of five sections (trust and business dashboards, clients, diary, the
// accounting menu), an app bar with the global search, the account enquiry button (wide), the
// shortcuts menu and the working-date picker, and a navigation column with the firm's profile
// card and "Log Out" (a sidebar from 1000 pixels wide, else a drawer plus a bottom tab bar).
// Its parts: the function keys (ShellFunctionKeys: F1 opens the search, F2-F12 the page table's
// entries, while the shell is the topmost route) and Log Out (ShellSignOut with its cover).

#include "core/prefs/firm_profile.h"
#include "core/search/page_targets.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>

class GlobalSearch;
class ShellFunctionKeys;
class ShellSignOut;
class SigningOutCover;
class QBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class QPushButton;

class LumoraShell : public QWidget {
    Q_OBJECT
public:
    using Refresh = std::function<QCoro::Task<void>()>;

    static constexpr int kWideFrom = 1000;

    LumoraShell(FirmProfile profile, Refresh refresh, QWidget *parent = nullptr);
    ~LumoraShell() override;

    const FirmProfile &profile() const { return m_profile; }
    // The root hands over fresh values whenever the firm profile changes.
    void setProfile(const FirmProfile &profile);
    const QString &userId() const { return m_profile.userId; }
    const QString &lawFirm() const { return m_profile.lawFirm; }

    int selectedSection() const { return m_selected; }
    void setSelectedSection(int index);
    static const QStringList &sectionLabels();
    static const QStringList &bottomLabels();
    QWidget *sectionPage() const { return m_page; }
    QString title() const;
    bool isWide() const { return m_wide; }

    GlobalSearch *globalSearch() const { return m_search; }
    QPushButton *accountEnquiryButton() const { return m_enquiry; }
    QWidget *sidebar() const { return m_sidebar; }
    QWidget *bottomBar() const { return m_bottomBar; }

    // Opens a page target: switches the section for section targets, else pushes the page.
    void _openTarget(PageTarget target);
    // Log Out is running: the shell shows "Signing out..." and takes no other action.
    bool isSigningOut() const;

    // The shortcuts menu as it is built when opened (one entry per target with a key).
    QMenu *_buildShortcutsMenu();
    void _openShortcutsMenu();
    QCoro::Task<void> _pickWorkingDate();
    QCoro::Task<void> _editFirmDetails();
    // Signs out (once, however often it is asked) and returns to the splash screen.
    void _logOut();
    void _openMobileMenu();
    void _openDrawer();

    // Navigation column pieces (also used by the drawer and the mobile menu).
    QWidget *_buildNavColumn(bool inDrawer, std::function<void()> afterTap = {});
    QWidget *_buildProfileCard();
    QWidget *_buildMobileMenu(std::function<void()> close);

signals:
    void sectionChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_buildAppBar();
    QWidget *_buildPageArea();
    QWidget *_buildBottomBar();
    void _buildDrawerEdge();
    void _applyLayout();
    void _showSection();
    void _refreshChrome();
    void _showSigningOut(bool signingOut);
    // The firm-name diagnostic (UserSession::debugLawFirmEnabled); writes nothing when off.
    void _traceLawFirm() const;

    FirmProfile m_profile;
    Refresh m_refresh;
    int m_selected = 0;
    bool m_wide = true;
    bool m_layoutKnown = false;
    ShellSignOut *m_signOut = nullptr;
    ShellFunctionKeys *m_keys = nullptr;

    QFrame *m_sidebar = nullptr;
    QFrame *m_appBar = nullptr;
    QToolButton *m_accountButton = nullptr;
    QLabel *m_title = nullptr;
    GlobalSearch *m_search = nullptr;
    QPushButton *m_enquiry = nullptr;
    QToolButton *m_shortcuts = nullptr;
    QToolButton *m_dateButton = nullptr;
    QBoxLayout *m_pageSlot = nullptr;
    QPointer<QWidget> m_page;
    QFrame *m_bottomBar = nullptr;
    QWidget *m_drawerEdge = nullptr;
    SigningOutCover *m_signingOutCover = nullptr;
};
