/*
 * Builds the statement side of the reconciliation screen from the screen's state.
 * StatementPaneView::of works out what the header and the review banner show, and
 * StatementPane::redraw passes that view to both each time the state emits changed(). The body is
 * a stack: the rows page (banner over the card list) always, and a StatementPdfReader that
 * showReader creates while the PDF is shown and dropReader destroys when it is not. Clicks leave
 * the header and the banner as signals, which the pane turns into calls on the state, most of them
 * guarded by busy(). showRows keeps in m_shown what it last gave the card list, so cards are
 * rebuilt only when their content really changed.
 */
#include "reconciliation/statement_pane.h"

#include "core/ui/action_button.h"
#include "core/ui/button_text.h"
#include "core/ui/elided_label.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/tab_order.h"
#include "core/ui/wrap_label.h"
#include "reconciliation/reconciliation_cards.h"
#include "reconciliation/reconciliation_screen_state.h"
#include "reconciliation/statement_pdf_reader.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// ---- what shows ----

StatementPaneView StatementPaneView::of(const BusinessBankReconciliationScreenState &state)
{
    StatementPaneView view;
    view.pdfHeld = state.pdfBytes().has_value();
    // pdfShown needs a PDF held, so a showPdf flag left on after the PDF is gone still shows the
    // rows.
    view.pdfShown = view.pdfHeld && state.showPdf();
    view.title = view.pdfHeld ? QStringLiteral("Bank statement PDF") : QStringLiteral("Bank statement");
    // A subtitle appears only once a statement file is named, and the PDF's name wins when both
    // are set.
    if (!state.statementFileName().isEmpty())
        view.subtitle = state.pdfFileName().isEmpty() ? state.statementFileName() : state.pdfFileName();
    // Only entries inside the state's period count, for both totals. For example, five entries
    // with two outside the period, and one of the other three needing review, give "Rows (3)" and
    // rowsToCheck 1.
    int rows = 0;
    for (const ReconciliationEntry &e : state.statementEntries()) {
        if (!state.inPeriod(e.date))
            continue;
        ++rows;
        if (e.needsReview)
            ++view.rowsToCheck;
    }
    view.rowsToggle = QStringLiteral("Rows (") + QString::number(rows) + QStringLiteral(")");
    view.idle = !state.busy();
    view.notesShown = !state.importNotes().isEmpty();
    // With no rows to check the text stays empty, and the banner hides itself on rowsToCheck
    // anyway.
    if (view.rowsToCheck > 0)
        view.bannerText = QString::number(view.rowsToCheck) + QStringLiteral(" PDF/import row(s) need checking");
    view.noRows = rows == 0;
    return view;
}

// ---- the header ----

namespace {

// A toggle is as wide as its text in the heavier weight it takes when pressed, so pressing it
// never cuts its text.
void fitPressedText(QPushButton *toggle)
{
    // extra is the width the text gains in DemiBold. If "Rows (12)" measures 60 px normally and 66
    // px pressed, the minimum becomes the size hint plus 6 plus 2.
    QFont pressed = toggle->font();
    pressed.setWeight(QFont::DemiBold);
    const int extra = QFontMetrics(pressed).horizontalAdvance(toggle->text()) -
                      toggle->fontMetrics().horizontalAdvance(toggle->text());
    toggle->setMinimumWidth(0);
    // std::max keeps a font whose bold is narrower from pulling the width below the size hint.
    toggle->setMinimumWidth(toggle->sizeHint().width() + std::max(0, extra) + 2);
}

} // namespace

StatementPaneHeader::StatementPaneHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statementPaneHeader"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("statementTitle"));
    ui::setRole(m_title, "strong");
    m_subtitle = new ui::ElidedLabel(1, this);
    m_subtitle->setObjectName(QStringLiteral("statementSubtitle"));
    ui::setRole(m_subtitle, "detail");

    // Both toggles are checkable, but their checked state is set again from the view in showView.
    auto toggle = [this](const QString &name, const QString &text) {
        auto *button = new QPushButton(ui::buttonText(text), this);
        button->setObjectName(name);
        button->setCheckable(true);
        ui::setRole(button, "toggle");
        return button;
    };
    m_pdf = toggle(QStringLiteral("showPdf"), QStringLiteral("PDF"));
    m_rows = toggle(QStringLiteral("showRows"), QStringLiteral("Rows (0)"));
    m_add = ui::iconButton(this, QStringLiteral("addStatementRow"), "plus", QStringLiteral("Add statement row"));
    m_attach = new ui::ActionButton("file-upload", QStringLiteral("Attach CSV/XLSX"), this);
    m_attach->setObjectName(QStringLiteral("attachData"));
    m_notes = ui::iconButton(this, QStringLiteral("importNotes"), "info", QStringLiteral("Import notes"));

    auto *controls = new QWidget(this);
    // The flow layout wraps the controls onto further lines when the header is narrow.
    auto *flow = new ui::FlowLayout(controls, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setLineAlignment(Qt::AlignVCenter);
    // This order matches tabStops(), so the visual order and the Tab order agree.
    for (QWidget *w : {static_cast<QWidget *>(m_pdf), static_cast<QWidget *>(m_rows), static_cast<QWidget *>(m_add),
                       static_cast<QWidget *>(m_attach), static_cast<QWidget *>(m_notes)})
        flow->addWidget(w);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 8);
    column->setSpacing(4);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addWidget(controls);

    // A toggle shows what the state says, not its own click: the redraw presses it again.
    connect(m_pdf, &QPushButton::clicked, this, &StatementPaneHeader::pdfRequested);
    connect(m_rows, &QPushButton::clicked, this, &StatementPaneHeader::rowsRequested);
    connect(m_add, &QToolButton::clicked, this, &StatementPaneHeader::addRowRequested);
    connect(m_notes, &QToolButton::clicked, this, &StatementPaneHeader::notesRequested);
}

// Exactly one toggle ends up pressed: PDF when pdfShown, Rows otherwise. With no PDF held, the PDF
// toggle is hidden and Rows stays pressed.
void StatementPaneHeader::showView(const StatementPaneView &view)
{
    m_title->setText(view.title);
    m_subtitle->setFullText(view.subtitle);
    m_subtitle->setVisible(!view.subtitle.isEmpty());
    m_pdf->setVisible(view.pdfHeld);
    m_pdf->setChecked(view.pdfShown);
    m_rows->setText(ui::buttonText(view.rowsToggle));
    m_rows->setChecked(!view.pdfShown);
    // The Rows text changes with the count, so both widths are fitted again on every redraw.
    for (QPushButton *toggle : {m_pdf, m_rows})
        fitPressedText(toggle);
    m_add->setEnabled(view.idle);
    // "Attach CSV/XLSX" is offered only alongside a held PDF.
    m_attach->setVisible(view.pdfHeld);
    // While busy the button gets an empty action, so a click emits no attachRequested.
    if (view.idle)
        m_attach->setAction([this] { emit attachRequested(); });
    else
        m_attach->setAction({});
    m_notes->setVisible(view.notesShown);
}

QList<QWidget *> StatementPaneHeader::tabStops() const
{
    return {m_pdf, m_rows, m_add, m_attach, m_notes};
}

// ---- the review banner ----

StatementReviewBanner::StatementReviewBanner(QWidget *parent) : QFrame(parent)
{
    // The banner's text and visibility come only from showView.
    setObjectName(QStringLiteral("reviewBanner"));
    m_text = new ui::WrapLabel(this);
    m_text->setObjectName(QStringLiteral("reviewBannerText"));
    m_approve = new ui::ActionButton("check", QStringLiteral("Approve checked rows"), this);
    m_approve->setObjectName(QStringLiteral("approveRows"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    // The stretch factor gives the text the spare width to wrap in, while the approve button keeps
    // its own size.
    row->addWidget(m_text, 1);
    row->addWidget(m_approve);
}

// The approve action is cleared while busy, as in the header, and the whole banner hides when no
// row needs checking.
void StatementReviewBanner::showView(const StatementPaneView &view)
{
    m_text->setText(view.bannerText);
    if (view.idle)
        m_approve->setAction([this] { emit approveRequested(); });
    else
        m_approve->setAction({});
    setVisible(view.rowsToCheck > 0);
}

// ---- the pane ----

const QString StatementPane::kEmptyText =
    QStringLiteral("No statement rows in this period. Import a bank file or use + to add rows while reading the PDF.");

StatementPane::StatementPane(BusinessBankReconciliationScreenState *state, ReconciliationCardList *rows,
                             QWidget *parent)
    : ReconciliationPanel(QStringLiteral("statementPane"), parent), m_state(state), m_rows(rows)
{
    // The header widget sits in the panel's header area through a layout of its own with no
    // margins.
    m_header = new StatementPaneHeader(header());
    auto *head = new QVBoxLayout(header());
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(m_header);
    m_banner = new StatementReviewBanner(this);
    // Without a card list, an empty QWidget fills the panel, so the page holds only the banner and
    // the empty text.
    m_rowsPanel = new ui::StatePanel(m_rows ? static_cast<QWidget *>(m_rows) : new QWidget, this);
    m_rowsPanel->setObjectName(QStringLiteral("statementRowsPanel"));
    ui::StatePanel::Look look = m_rowsPanel->look();
    look.margins = QMargins(24, 24, 24, 24);
    m_rowsPanel->setLook(look);
    m_rowsPanel->setEmptyMessage({.text = kEmptyText});

    m_rowsPage = new QWidget(this);
    auto *rowsColumn = new QVBoxLayout(m_rowsPage);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    rowsColumn->addWidget(m_banner);
    rowsColumn->addWidget(m_rowsPanel, 1);

    // The stack starts with only the rows page; showReader adds a reader page when it is needed.
    m_body = new QStackedWidget(this);
    m_body->addWidget(m_rowsPage);

    setBody(m_body);

    // With m_state as the context object, these connections end when the state is destroyed.
    connect(m_header, &StatementPaneHeader::pdfRequested, m_state, [this] { m_state->setShowPdf(true); });
    connect(m_header, &StatementPaneHeader::rowsRequested, m_state, [this] { m_state->setShowPdf(false); });
    // busy() is checked again at click time, not only through the button's enabled state.
    connect(m_header, &StatementPaneHeader::addRowRequested, m_state, [this] {
        if (!m_state->busy())
            ui::launch(m_state->_editStatement());
    });
    connect(m_header, &StatementPaneHeader::attachRequested, m_state, [this] {
        if (!m_state->busy())
            ui::launch(m_state->_importFile(true));
    });
    // The dialog is built from the notes as they are at the click, then handed to a coroutine that
    // opens it and waits; ui::launch runs that task.
    connect(m_header, &StatementPaneHeader::notesRequested, this, [this] {
        ui::launch([](ui::OverlayDialog *dialog) -> QCoro::Task<void> {
            co_await ui::openAndWait(dialog);
        }(importNotesDialog(this, m_state->importNotes())));
    });
    connect(m_banner, &StatementReviewBanner::approveRequested, m_state, [this] {
        if (!m_state->busy())
            ui::launch(m_state->_reviewRows());
    });
    connect(m_state, &BusinessBankReconciliationScreenState::changed, this, &StatementPane::redraw);
    // The Tab order set here covers the header and the approve button; showReader sets it again
    // once a reader exists.
    ui::setTabOrder(tabStops());
    // Without a reader the pane ignores the page request.
    connect(m_state, &BusinessBankReconciliationScreenState::showPdfPage, this, [this](int page) {
        if (m_reader)
            m_reader->showPage(page);
    });
    // The first redraw fills the header, the banner and the body before any changed() arrives.
    redraw();
}

StatementPane::~StatementPane()
{
    // The state may outlive the pane for a moment (the screen closing): the viewer is gone.
    if (m_reader && m_state)
        m_state->viewerReady(false);
}

// With a reader present, its controls take the place of the approve button, whose page is hidden.
QList<QWidget *> StatementPane::tabStops() const
{
    QList<QWidget *> stops = m_header->tabStops();
    if (m_reader)
        stops << m_reader->tabStops();
    else
        stops << m_banner->approveButton();
    return stops;
}

// The view is worked out fresh from the state on every redraw; the header and the banner keep no
// state of their own.
void StatementPane::redraw()
{
    const StatementPaneView view = StatementPaneView::of(*m_state);
    m_header->showView(view);
    m_banner->showView(view);
    m_rowsPanel->setState(false, std::nullopt, !view.noRows);
    // Cards are refreshed only while the rows show, so rows behind the PDF stay as they were until
    // the pane switches back.
    if (!view.pdfShown)
        showRows();
    if (view.pdfShown) {
        showReader(view);
    } else {
        // The reader is dropped whenever the rows show, so each return to the PDF builds a new
        // reader.
        dropReader();
        m_body->setCurrentWidget(m_rowsPage);
    }
}

// The fast path first checks whether the state's content revision and the PDF flag are unchanged
// since the last call.
void StatementPane::showRows()
{
    if (!m_rows)
        return;
    const BusinessBankReconciliationScreenState &s = *m_state;
    const bool pdfHeld = s.pdfBytes().has_value();
    const std::optional<QString> &selected = s.selectedStatementId();
    // The rows are looked at again only when the state's content changed.
    bool sameShapes = m_shown.rows && m_shown.revision == s.contentRevision() && m_shown.pdfHeld == pdfHeld;
    std::optional<std::vector<QString>> matched;
    if (!sameShapes) {
        // m_next is reused as a buffer: the swap below leaves the previous rows in it.
        m_next.clear();
        for (const ReconciliationEntry &e : s.statementEntries())
            if (s.inPeriod(e.date))
                m_next.push_back(e);
        // matched stays empty without a result, which is not the same as a result with no matches.
        // The comparison below therefore tells these cases apart.
        if (const auto &result = s.result()) {
            matched.emplace();
            matched->reserve(result->matched.size());
            for (const ReconciliationPair &p : result->matched)
                matched->push_back(p.statement.id);
        }
        // The revision is recorded even when the full comparison finds nothing changed, so the
        // next call with this revision takes the fast path.
        m_shown.revision = s.contentRevision();
        // A new content revision need not change these rows: their entries, matches, PDF flag and
        // period are compared in full.
        sameShapes = m_shown.rows && *m_shown.rows == m_next && m_shown.matched == matched &&
                     m_shown.pdfHeld == pdfHeld && m_shown.start == s.periodStart() && m_shown.end == s.periodEnd();
    }
    if (sameShapes) {
        // A new selection marks its card; anything else (busy) only redraws them where they stand.
        if (selected != m_shown.selectedId) {
            m_shown.selectedId = selected;
            m_rows->setSelectedEntry(selected);
        } else {
            m_rows->redraw();
        }
        return;
    }
    if (!m_shown.rows)
        m_shown.rows = std::make_shared<std::vector<ReconciliationEntry>>();
    // The previous rows move into m_next and are cleared and refilled on the next rebuild.
    std::swap(*m_shown.rows, m_next); // the list is shown them at once, below
    m_shown.matched = std::move(matched);
    m_shown.pdfHeld = pdfHeld;
    m_shown.start = s.periodStart();
    m_shown.end = s.periodEnd();
    m_shown.selectedId = selected;
    // The list keeps its place while its cards are made again.
    QScrollBar *bar = m_rows->verticalScrollBar();
    // The scroll value is read before the cards are rebuilt and written back after.
    const int place = bar->value();
    m_rows->showStatementRows(m_shown.rows, selected);
    bar->setValue(place);
}

void StatementPane::showReader(const StatementPaneView &)
{
    // A different view key means a new PDF, so the old reader is replaced.
    if (m_reader && m_readerKey != m_state->pdfViewKey())
        dropReader();
    if (!m_reader) {
        // The reader's parent is the stack, which then holds it as a second page.
        m_reader = new StatementPdfReader(m_body);
        m_readerKey = m_state->pdfViewKey();
        m_body->addWidget(m_reader);
        // Once the viewer is ready, the state learns the page count and the page the viewer
        // actually shows.
        connect(m_reader, &StatementPdfReader::ready, m_state, [this](int pageCount) {
            m_state->viewerReady(true, pageCount);
            // A viewer that was asked for no page shows its first: the counter follows it.
            if (m_reader)
                m_state->viewerPageChanged(m_reader->shownPage());
        });
        // A failed open tells the state there is no viewer.
        connect(m_reader, &StatementPdfReader::failed, m_state, [this] { m_state->viewerReady(false); });
        connect(m_reader, &StatementPdfReader::pageShown, m_state,
                &BusinessBankReconciliationScreenState::viewerPageChanged);
        // Previous and next go through the state's current page, so the state decides which page
        // is shown.
        connect(m_reader, &StatementPdfReader::previousRequested, m_state,
                [this] { m_state->_goToPage(m_state->pdfCurrentPage() - 1); });
        connect(m_reader, &StatementPdfReader::nextRequested, m_state,
                [this] { m_state->_goToPage(m_state->pdfCurrentPage() + 1); });
        connect(m_reader, &StatementPdfReader::rowsRequested, m_state, [this] { m_state->setShowPdf(false); });
        // Setting the Tab order again here places the new reader after the header controls.
        ui::setTabOrder(tabStops()); // a reader made later would otherwise come last in the window
        emit controlsChanged();
    }
    // The pages are opened only when the state is not reading the PDF; until then the reader is
    // only told that reading is in progress.
    m_reader->setReadingPages(m_state->readingPdf());
    m_reader->setPosition(m_state->pdfCurrentPage(), m_state->pdfPageCount());
    if (!m_state->readingPdf())
        m_reader->open(*m_state->pdfBytes(), m_state->pdfPassword(), m_readerKey);
    m_body->setCurrentWidget(m_reader);
}

void StatementPane::dropReader()
{
    if (!m_reader)
        return;
    // m_reader is cleared first, so tabStops and the showPdfPage handler see no reader from here
    // on.
    StatementPdfReader *reader = m_reader;
    m_reader = nullptr;
    m_readerKey.clear();
    m_body->removeWidget(reader);
    // deleteLater defers destruction to the event loop, so the reader is not destroyed while one
    // of its own signals may still be on the stack.
    reader->deleteLater();
    if (m_state) {
        // Cutting the reader's connections to the state keeps ready or failed, emitted before
        // deletion, from reaching the state after the reader is gone.
        reader->disconnect(m_state);
        m_state->viewerReady(false);
    }
    // The screen can rebuild its Tab order without the reader's controls.
    emit controlsChanged();
}

ui::OverlayDialog *StatementPane::importNotesDialog(QWidget *anchor, const QStringList &notes)
{
    auto *dialog = new ui::OverlayDialog(anchor, QStringLiteral("Statement import notes"));
    dialog->setObjectName(QStringLiteral("importNotesDialog"));
    // The notes are joined with a blank line between them, and the label text can be selected for
    // copying.
    auto *text = new ui::WrapLabel(notes.join(QStringLiteral("\n\n")));
    text->setObjectName(QStringLiteral("importNotesText"));
    text->setSelectable(true);
    dialog->setContent(text);
    dialog->addAction(QStringLiteral("Close"), true);
    return dialog;
}
