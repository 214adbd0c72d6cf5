/*
 * Adds the shared document bar, without the extras, to the app bar of the balances listing screen.
 * Its PDF and PRINT signals call the listing's trial balance PDF and print methods with the chosen
 * orientation.
 */
#include "enquiries/balances_enquiry_screen.h"

#include "core/ui/app_bar.h"
#include "enquiries/balances_document_bar.h"

BalancesEnquiryScreen::BalancesEnquiryScreen(QString userId, QString lawFirm, QString accountType, QWidget *parent)
    : BalancesListingScreen(QStringLiteral("BalancesEnquiryScreen"), BalancesListingSettings::balancesEnquiry(),
                            balances_actions::Kind::Balances, std::move(userId), std::move(lawFirm), accountType,
                            parent),
      m_accountType(std::move(accountType))
{
    m_documents = new BalancesDocumentBar(BalancesDocumentBar::Extras::None, this);
    appBar()->addAction(m_documents);
    connect(m_documents, &BalancesDocumentBar::pdfClicked, this,
            [this] { _createAndSaveTrialBalancePdf(m_documents->isVertical()); });
    connect(m_documents, &BalancesDocumentBar::printClicked, this,
            [this] { _printTrialBalance(m_documents->isVertical()); });
    refresh();
}

void BalancesEnquiryScreen::applyWidth()
{
    // Below 600 px the bar switches to compact labels.
    m_documents->setCompact(width() < 600);
}

void BalancesEnquiryScreen::refresh()
{
    // Only PDF and PRINT follow the idle state, and the orientation can be changed while no
    // document is being produced.
    m_documents->setEnabling(state()->isIdle(), !state()->isDocumentBusy());
}
