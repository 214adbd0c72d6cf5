/*
 * Builds the trial balance screen on the shared balances listing: a Bank box and the OK, Clear and
 * More buttons go into the filter panel, and a TrialBalanceSummary becomes the listing's summary.
 * OK and the More sheet's Refresh hand the state's load to ui::launch, while Clear and Clear
 * Results empty the state's results. The summary's document bar sends PDF, PRINT and TEXT to this
 * screen's handlers. refresh() re-reads the state on each call: it enables the filter controls and
 * the document actions and shows the loaded report. applyWidth() relabels the primary button and
 * passes the narrow flag on to the summary.
 */
#include "enquiries/trialbalance_screen.h"

#include "core/ui/bottom_sheet.h"
#include "core/ui/button_text.h"
#include "core/ui/dialog_await.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/style.h"
#include "enquiries/balances_document_bar.h"
#include "enquiries/balances_listing_view.h"
#include "enquiries/services/balances_documents.h"
#include "enquiries/trial_balance_summary.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

// m_bank starts at the first bank code, which is also the item the combo box shows once it is
// filled, so bankChoice() agrees with the box before any change.
TrialbalanceScreen::TrialbalanceScreen(QString userId, QString lawFirm, QWidget *parent)
    : BalancesListingScreen(QStringLiteral("TrialbalanceScreen"), BalancesListingSettings::trialBalance(),
                            balances_actions::Kind::TrialBalance, std::move(userId), std::move(lawFirm), QString(),
                            parent),
      m_bank(bankCodes().first())
{
    m_bankField = new QComboBox;
    m_bankField->setObjectName(QStringLiteral("bank"));
    m_bankField->addItems(bankCodes());
    m_bankField->setMinimumHeight(40);
    auto *bankBox = new ui::FieldBox(QStringLiteral("Bank"), m_bankField);
    // The connection is made after addItems, so filling the box does not set m_bank through it;
    // only later changes of the choice reach m_bank.
    connect(m_bankField, &QComboBox::currentTextChanged, this, [this](const QString &code) { m_bank = code; });

    m_primary = new QPushButton(ui::icon("search", ui::IconTone::OnPrimary), ui::buttonText(QStringLiteral("OK")));
    m_primary->setObjectName(QStringLiteral("apply"));
    ui::setRole(m_primary, "primary");
    m_primary->setMinimumHeight(40);
    m_clear = ui::iconButton(nullptr, QStringLiteral("clear"), "close", QStringLiteral("Clear"), 22);
    m_more = ui::iconButton(nullptr, QStringLiteral("more"), "more-vert", QStringLiteral("More"), 22);
    listing()->filterPanel()->addControls(bankBox, {m_primary, m_clear, m_more});
    // The click passes the state's load task to ui::launch and does not await it here.
    connect(m_primary, &QPushButton::clicked, this, [this] { ui::launch(state()->loadBalances()); });
    // The state is the receiver, so Clear calls clearResults directly and the connection ends when
    // the state is destroyed.
    connect(m_clear, &QToolButton::clicked, state(), &BalancesListingState::clearResults);
    connect(m_more, &QToolButton::clicked, this, &TrialbalanceScreen::_showMoreOptions);

    m_summary = new TrialBalanceSummary;
    listing()->setSummary(m_summary);
    BalancesDocumentBar *documents = m_summary->documentBar();
    // The orientation is read from the bar when the button is clicked, so the PDF follows whatever
    // the bar shows at that moment.
    connect(documents, &BalancesDocumentBar::pdfClicked, this,
            [this, documents] { _createAndSaveTrialBalancePdf(documents->isVertical()); });
    connect(documents, &BalancesDocumentBar::printClicked, this,
            [this, documents] { _printTrialBalance(documents->isVertical()); });
    connect(documents, &BalancesDocumentBar::excelClicked, this, &TrialbalanceScreen::_showExcelMessage);
    connect(documents, &BalancesDocumentBar::textClicked, this, [this] { ui::launch(_showTextReport()); });
    // Runs once at the end of construction so the enabling and the summary match the state from
    // the start.
    refresh();
}

const QStringList &TrialbalanceScreen::bankCodes()
{
    // The list is built on the first call and lives until the program ends, so the returned
    // reference stays valid. Its order is the combo box's order, and its first entry is the
    // starting bank.
    static const QStringList codes{QStringLiteral("ALL"), QStringLiteral("Y1"), QStringLiteral("Y2"),
                                   QStringLiteral("Y3"),  QStringLiteral("Y4"), QStringLiteral("N1"),
                                   QStringLiteral("N2"),  QStringLiteral("N3"), QStringLiteral("J1")};
    return codes;
}

void TrialbalanceScreen::_showMoreOptions()
{
    // Nothing opens while the state isn't idle, so Refresh and Clear Results cannot be started
    // over work in progress.
    if (!state()->isIdle())
        return;
    // A QPointer is captured instead of the raw state: it becomes null if the state is destroyed
    // while the sheet is open, and then both actions do nothing.
    QPointer<BalancesListingState> listing = state();
    const auto refresh = [listing] {
        if (listing)
            ui::launch(listing->loadBalances());
    };
    const auto clear = [listing] {
        if (listing)
            listing->clearResults();
    };
    ui::BottomSheet *sheet =
        ui::showMenuSheet(this,
                          {{QStringLiteral("refresh"), QStringLiteral("Refresh"), refresh},
                           {QStringLiteral("delete"), QStringLiteral("Clear Results"), clear, true}},
                          QStringLiteral("More Options"));
    sheet->setObjectName(QStringLiteral("moreOptions"));
}

void TrialbalanceScreen::_showExcelMessage()
{
    ui::showMessage(this, QStringLiteral("Excel export is not connected yet."), 4000);
}

QCoro::Task<void> TrialbalanceScreen::_showTextReport()
{
    // With no report loaded, the coroutine ends before any dialog is built.
    const std::shared_ptr<const LoadedBalances> loaded = state()->loaded();
    if (!loaded)
        co_return;
    auto *dialog = new ui::OverlayDialog(this, QStringLiteral("Trial Balance"), 800);
    dialog->setObjectName(QStringLiteral("textReport"));
    auto *text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("textReportText"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(11);
    text->setFont(mono);
    text->setPlainText(balances_documents::textReport(*loaded));
    // The text area is 200 pixels shorter than the screen, clamped to 200..550. A 600-pixel screen
    // gives 400, a 300-pixel screen gives 200 and a 900-pixel screen gives 550.
    text->setMinimumHeight(qMin(550, qMax(200, height() - 200)));
    dialog->setContent(text);
    dialog->addAction(QStringLiteral("CLOSE"), true);
    // The coroutine suspends here on the dialog; CLOSE is the dialog's one action.
    co_await ui::openAndWait(dialog);
}

void TrialbalanceScreen::applyWidth()
{
    // Narrow widths label the primary button APPLY and wide widths label it OK; the summary gets
    // the same flag for its own layout.
    m_primary->setText(ui::buttonText(isNarrow() ? QStringLiteral("APPLY") : QStringLiteral("OK")));
    m_summary->setNarrow(isNarrow());
}

void TrialbalanceScreen::refresh()
{
    const bool idle = state()->isIdle();
    // All four filter controls are enabled only while the state is idle.
    for (QWidget *w : {static_cast<QWidget *>(m_bankField), static_cast<QWidget *>(m_primary),
                       static_cast<QWidget *>(m_clear), static_cast<QWidget *>(m_more)})
        w->setEnabled(idle);
    m_summary->show(state()->loaded());
    // The document bar gets two flags: whether the state is idle and whether it is free of
    // document work.
    m_summary->documentBar()->setEnabling(idle, !state()->isDocumentBusy());
}
