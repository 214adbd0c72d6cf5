// The Save PDF action of the cashbook screen: the orientation dialog, every page of the period,
// the document, the save dialog and the messages.

#include "cashbooks/cashbook_screen.h"
#include "cashbooks/services/cashbook_pdf.h"
#include "core/pdf/pdf_save.h"
#include "core/ui/busy_action.h"
#include "core/ui/button_text.h"
#include "core/ui/icons.h"
#include "core/ui/message_bar.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/style.h"
#include "core/util/clock.h"
#include "core/util/failures.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for portrait or landscape in an overlay that can close only through its actions. Returns
// true only when Continue (action index 1) was pressed and the screen still exists, and only then
// stores the choice in _pdfLandscape, where it serves as the preselection next time.
QCoro::Task<bool> CashbookScreen::_choosePdfOrientation()
{
    QPointer<CashbookScreen> self(this);
    auto *dialog = new ui::OverlayDialog(this, QStringLiteral("Save Cashbook PDF"), 420);
    dialog->setObjectName(QStringLiteral("pdfOrientation"));
    dialog->setTitleIcon(ui::icon("document", ui::IconTone::Primary));
    dialog->setDismissible(false);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new QLabel(QStringLiteral("Choose the PDF page orientation:"), content));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *group = new QButtonGroup(content);
    group->setExclusive(true);
    const auto toggle = [&](const QString &text, const char *iconName, const char *name) {
        auto *b = new QPushButton(ui::icon(iconName, ui::IconTone::Text), ui::buttonText(text), content);
        b->setObjectName(QString::fromLatin1(name));
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setMinimumHeight(44);
        ui::setRole(b, "toggle");
        group->addButton(b);
        row->addWidget(b, 1);
        return b;
    };
    QPushButton *vertical = toggle(QStringLiteral("Vertical"), "portrait", "vertical");
    QPushButton *horizontal = toggle(QStringLiteral("Horizontal"), "landscape", "horizontal");
    (_pdfLandscape ? horizontal : vertical)->setChecked(true);
    column->addLayout(row);
    dialog->setContent(content);
    dialog->addAction(QStringLiteral("Cancel"));
    QPushButton *go = dialog->addAction(QStringLiteral("Continue"), true);
    go->setIcon(ui::icon("document", ui::IconTone::OnPrimary));
    dialog->setInitialFocus(go);
    // The choice is kept when Continue is pressed, before the dialog goes.
    auto landscape = std::make_shared<bool>(_pdfLandscape);
    connect(dialog, &ui::OverlayDialog::actionTriggered, dialog, [landscape, horizontal](int index) {
        if (index == 1)
            *landscape = horizontal->isChecked();
    });

    auto answering = ui::openAndWait(dialog);
    const std::optional<int> choice = co_await std::move(answering);
    // Cancel, any other close, or the screen being destroyed during the wait all return false and
    // leave the stored orientation unchanged.
    if (!self || choice != 1)
        co_return false;
    _pdfLandscape = *landscape;
    co_return true;
}

// Builds the document from the report on screen, but loads every transaction of the period, not
// just the shown page. The loader receives a callback that reports whether the screen still
// exists. If the screen is gone after loading, an empty array is returned instead of a rendering.
QCoro::Task<QByteArray> CashbookScreen::createPdf()
{
    QPointer<CashbookScreen> self(this);
    cashbook_pdf::Content content;
    content.book = m_config.book;
    content.lawFirm = lawFirm();
    content.today = app_clock::today();
    // The document always matches the report on screen: its period and filters, not what the
    // panel holds now.
    content.query = _reportQuery.value_or(currentQuery());
    content.landscape = _pdfLandscape;
    // _report is dereferenced without a check; _saveCashbookPdf returns before any export when
    // there is no report.
    content.report = *_report;
    const pdf::FontSet fonts = pdf::assetFonts();

    auto collecting = cashbook_pdf::_loadAllPdfTransactions(m_config.book, userId(), content.report, content.query,
                                                            [self] { return !self.isNull(); });
    QList<CashbookTransaction> rows = co_await std::move(collecting);
    if (!self)
        co_return QByteArray();
    content.rows = std::make_shared<const QList<CashbookTransaction>>(std::move(rows));
    auto rendering = pdf::renderAsync(cashbook_pdf::createPdf(content, fonts));
    co_return co_await std::move(rendering);
}

// Refuses while a load runs or when nothing has loaded yet. The orientation is asked before the
// busy state starts, so the dialog is not shown under the loading state.
QCoro::Task<void> CashbookScreen::_saveCashbookPdf()
{
    if (isLoading())
        co_return;
    QPointer<CashbookScreen> self(this);
    if (!_report) {
        ui::showMessage(this, QStringLiteral("There is no cashbook data to save."), 4000, ui::MessageTone::Failure);
        co_return;
    }
    auto choosing = _choosePdfOrientation();
    const bool chosen = co_await std::move(choosing);
    if (!self || !chosen)
        co_return;
    // The screen shows its loading state for the rest of the export (refused when a load runs).
    auto exporting = _loading->run([this] { return exportPdf(); });
    co_await std::move(exporting);
}

// Runs inside the busy action. refresh() first clears any old error from the display and shows the
// loading state. An empty path from the save step shows no message. Any exception from building or
// saving becomes a failure message, provided the screen is still open.
QCoro::Task<void> CashbookScreen::exportPdf()
{
    QPointer<CashbookScreen> self(this);
    _error.reset();
    refresh();
    // The file name follows the shown report's query, the same query the content uses.
    const QString name = cashbook_pdf::fileName(m_config.book, _reportQuery.value_or(currentQuery()));
    try {
        auto building = createPdf();
        const QByteArray bytes = co_await std::move(building);
        if (!self)
            co_return;
        pdf::SaveRequest request(name);
        auto saving = pdf::savePdf(bytes, request);
        const QString path = co_await std::move(saving);
        if (!self)
            co_return;
        if (!path.isEmpty())
            ui::showMessage(this, QStringLiteral("PDF saved to ") + path, 4000);
    } catch (const std::exception &e) {
        if (self)
            ui::showMessage(this, QStringLiteral("Could not save PDF: ") + failures::displayText(e), 4000,
                            ui::MessageTone::Failure);
    }
}
