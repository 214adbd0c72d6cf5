// The account enquiry's documents: the view as a PDF saved or printed (the orientation asked
// each time, the exporting flag up throughout), and one transaction from its details dialog.

#include "core/pdf/pdf_fonts.h"
#include "core/ui/busy_action.h"
#include "core/ui/dialog_await.h"
#include "core/ui/form_inputs.h"
#include "core/ui/message_bar.h"
#include "core/util/clock.h"
#include "enquiries/account_enquiry_screen.h"
#include "enquiries/account_enquiry_state.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

// Shows a modal orientation choice and gives true for landscape or false for portrait. It gives
// none when the dialog is cancelled or when the screen was destroyed while the dialog was open.
QCoro::Task<std::optional<bool>> AccountEnquiryScreen::_choosePdfOrientation()
{
    QPointer<AccountEnquiryScreen> self(this);
    auto *dialog = new ui::FormDialog(this, QStringLiteral("A4 PDF orientation"));
    dialog->setObjectName(QStringLiteral("pdfOrientation"));
    // The dialog deletes itself when it closes, so nothing in it may be read after the await
    // below.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *chooser = new QComboBox(dialog);
    chooser->setObjectName(QStringLiteral("orientation"));
    chooser->addItems({QStringLiteral("Portrait (vertical)"), QStringLiteral("Landscape (horizontal)")});
    dialog->body()->addWidget(chooser);
    QPushButton *cancel = dialog->addButton(QStringLiteral("Cancel"), ui::FormDialog::Left);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->addButton(QStringLiteral("Continue"), ui::FormDialog::Right,
                      []() -> std::optional<QString> { return std::nullopt; });
    // The choice is read before the dialog goes.
    auto landscape = std::make_shared<bool>(false);
    // The flag is shared, so it outlives both the dialog and this connection. Index 1 is the
    // landscape item.
    connect(dialog, &QDialog::finished, dialog, [landscape, chooser] { *landscape = chooser->currentIndex() == 1; });
    chooser->setFocus();
    auto answering = ui::openAndWait(dialog);
    const int result = co_await std::move(answering);
    // self is null when the screen was destroyed during the dialog, and in that case no member may
    // be touched.
    if (!self || result != QDialog::Accepted)
        co_return std::nullopt;
    co_return *landscape;
}

// Exports only when a report is loaded and the state is idle. The exporting flag goes up before
// the orientation dialog and comes down at the end, both after a cancel and after an export. It
// stays up only when the screen is gone.
QCoro::Task<void> AccountEnquiryScreen::_exportPdf(account_enquiry_pdf::Action action)
{
    AccountEnquiryState *state = m_state;
    if (!state->report() || !state->isIdle())
        co_return;
    QPointer<AccountEnquiryScreen> self(this);
    // The content is gathered before the dialog opens, while the report is known to be present.
    account_enquiry_pdf::Content content =
        account_enquiry_pdf::contentOf(state->list(), *state->report(), state->loadedAccount().value_or(QString()),
                                       state->loadedStart(), state->loadedEnd());
    content.lawFirm = lawFirm();
    content.created = app_clock::now();
    const QString name = account_enquiry_pdf::fileName(content);
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    state->setExporting(true);

    auto choosing = _choosePdfOrientation();
    const std::optional<bool> landscape = co_await std::move(choosing);
    if (!self)
        co_return;
    if (landscape) {
        content.landscape = *landscape;
        // The render lambda captures the content by value, so it works on its own copy, with the
        // chosen orientation already set.
        auto exporting = account_enquiry_pdf::renderAndDeliver(
            [content] { return account_enquiry_pdf::createPdf(content, pdf::assetFonts()); }, action, name,
            QStringLiteral("PDF files"), QPointer<QObject>(this));
        const ui::Outcome<std::optional<QString>> outcome = co_await ui::attempt(std::move(exporting));
        if (!self)
            co_return;
        // A failure shows as an error message. A success shows the returned text only when there
        // is one, as with a save.
        if (!outcome)
            _showMessage(account_enquiry_pdf::failureText(action, outcome.shortFailureText()), true);
        else if (*outcome.value)
            _showMessage(**outcome.value, false);
    }
    state->setExporting(false);
}

// Saves or prints one transaction's PDF. The row is a by-value parameter, so the coroutine keeps
// its own copy across the await.
QCoro::Task<void> AccountEnquiryScreen::_exportTransactionDetail(AccountTransaction row, bool print)
{
    QPointer<AccountEnquiryScreen> self(this);
    const auto action = print ? account_enquiry_pdf::Action::print : account_enquiry_pdf::Action::save;
    auto exporting = account_enquiry_pdf::renderAndDeliver(
        [row] { return account_enquiry_pdf::transactionDetailPdf(row, pdf::sansFonts()); }, action,
        account_enquiry_pdf::transactionFileName(row), QStringLiteral("PDF"), QPointer<QObject>(this));
    const ui::Outcome<std::optional<QString>> outcome = co_await ui::attempt(std::move(exporting));
    if (!self)
        co_return;
    if (!outcome)
        _showMessage(account_enquiry_pdf::transactionFailureText(outcome.shortFailureText()), true);
    else if (*outcome.value && !print) // a printed transaction shows nothing
        _showMessage(**outcome.value, false);
}
