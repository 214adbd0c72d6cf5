#pragma once

// What the balances enquiry and the trial balance screens share around their balances listing:
// the title bar "Balance of all accounts", the listing in a vertically scrolling page, the Edate
// picker, opening the account enquiry for a row, the document jobs ("PDF", "PRINT") with their
// messages, and the narrow layout below 700 pixels. Each screen adds its own controls.
//
//   class TrialbalanceScreen : public BalancesListingScreen { ... };
//   TrialbalanceScreen(userId, lawFirm)
//       : BalancesListingScreen(QStringLiteral("TrialbalanceScreen"), BalancesListingSettings::trialBalance(),
//                               balances_actions::Kind::TrialBalance, userId, lawFirm, QString()) {}

#include "core/ui/user_page.h"
#include "enquiries/services/balances_document_actions.h"
#include "enquiries/services/balances_listing_state.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class BalancesListingView;
class QScrollArea;

namespace ui {
class AppBar;
}

class BalancesListingScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 700;

    BalancesListingScreen(const QString &className, const BalancesListingSettings &settings,
                          balances_actions::Kind kind, QString userId, QString lawFirm, const QString &openedWith,
                          QWidget *parent = nullptr);

    BalancesListingState *state() const { return m_state; }
    BalancesListingView *listing() const { return m_listing; }
    ui::AppBar *appBar() const { return m_bar; }
    bool isNarrow() const { return width() < kNarrowBelow; }

    // The Edate picker (1 January 2000 to 1 January 2100).
    QCoro::Task<void> _selectEdate();
    // "PRINT" and "PDF" with the orientation chosen (`vertical`).
    void _printTrialBalance(bool vertical);
    void _createAndSaveTrialBalancePdf(bool vertical);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The screen's own parts follow the width and the state.
    virtual void applyWidth() {}
    virtual void refresh() {}

private:
    balances_actions::Job job(bool vertical);
    void openEnquiry(const QString &acno);

    balances_actions::Kind m_kind;
    BalancesListingState *m_state;
    ui::AppBar *m_bar;
    QScrollArea *m_scroll;
    BalancesListingView *m_listing;
};
