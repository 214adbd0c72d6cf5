#pragma once

// The balances enquiry: the business or the trust balances of an account range at a date, a page
// of 75 accounts at a time with their running balances, printed or saved as a PDF from the title
// bar ("PDF", the orientation, "PRINT"). Opened with "trust" it starts on the trust balances,
// with anything else on the business balances. Rows open the account enquiry.

#include "enquiries/balances_listing_screen.h"

class BalancesDocumentBar;

class BalancesEnquiryScreen : public BalancesListingScreen {
    Q_OBJECT
public:
    BalancesEnquiryScreen(QString userId, QString lawFirm, QString accountType, QWidget *parent = nullptr);

    // What the screen was opened with.
    const QString &accountType() const { return m_accountType; }
    BalancesDocumentBar *documentBar() const { return m_documents; }

protected:
    void applyWidth() override;
    void refresh() override;

private:
    QString m_accountType;
    BalancesDocumentBar *m_documents;
};
