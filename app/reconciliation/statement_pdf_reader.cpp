/*
 * Wraps a PDF viewer, made through a ui::PdfPagesViewMaker, in a row of page and zoom controls and
 * a ui::StatePanel that shows either the reading text, a failure or the viewer. PdfPageBar only
 * shows the counter and turns button clicks into signals. StatementPdfReader passes page requests
 * outward, handles zoom and fit-width itself, and keeps a Phase that setPhase maps onto the bar's
 * visibility and the panel's state. open() is taken once and loads on the next event-loop turn.
 * onStatus, run from the viewer's status callback and again right after load(), turns the viewer's
 * status into a single ready() or failed().
 */
#include "reconciliation/statement_pdf_reader.h"

#include "core/ui/icons.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/util/debug_log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// ---- the control row ----

PdfPageBar::PdfPageBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pdfPageBar"));
    // Each button only re-emits its click as a signal; the bar keeps no page or zoom state of its
    // own.
    m_previous = ui::iconButton(this, QStringLiteral("previousPage"), "chevron-left", QStringLiteral("Previous page"));
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("pdfPageCounter"));
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setMinimumWidth(56);
    m_next = ui::iconButton(this, QStringLiteral("nextPage"), "chevron-right", QStringLiteral("Next page"));
    m_zoomOut = ui::iconButton(this, QStringLiteral("zoomOut"), "zoom-out", QStringLiteral("Zoom out"));
    m_zoomIn = ui::iconButton(this, QStringLiteral("zoomIn"), "zoom", QStringLiteral("Zoom in"));
    m_fitWidth = ui::iconButton(this, QStringLiteral("fitPageWidth"), "fit-width", QStringLiteral("Fit page width"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    row->addWidget(m_previous);
    row->addWidget(m_counter);
    row->addWidget(m_next);
    row->addSpacing(12);
    row->addWidget(m_zoomOut);
    row->addWidget(m_zoomIn);
    row->addWidget(m_fitWidth);
    row->addStretch(1);
    setFixedHeight(kHeight);

    connect(m_previous, &QToolButton::clicked, this, &PdfPageBar::previousRequested);
    connect(m_next, &QToolButton::clicked, this, &PdfPageBar::nextRequested);
    connect(m_zoomOut, &QToolButton::clicked, this, &PdfPageBar::zoomOutRequested);
    connect(m_zoomIn, &QToolButton::clicked, this, &PdfPageBar::zoomInRequested);
    connect(m_fitWidth, &QToolButton::clicked, this, &PdfPageBar::fitWidthRequested);
    // The counter reads "1 / 0" until the reader passes a real position.
    setPosition(1, 0);
}

void PdfPageBar::setPosition(int page, int count)
{
    m_counter->setText(QString::number(page) + QStringLiteral(" / ") + QString::number(count));
}

QString PdfPageBar::counterText() const
{
    return m_counter->text();
}

QList<QWidget *> PdfPageBar::tabStops() const
{
    // The counter label is not a tab stop; the reader appends the viewer's widget after these.
    return {m_previous, m_next, m_zoomOut, m_zoomIn, m_fitWidth};
}

// ---- the reader ----

const QString StatementPdfReader::kReadingText = QStringLiteral("Reading PDF pages...");
const QString StatementPdfReader::kNoViewerText =
    QStringLiteral("The statement PDF could not be shown: the PDF viewer could not be loaded.");

namespace {

QString pdfFailureText(ui::PdfPagesView::Failure failure)
{
    switch (failure) {
    case ui::PdfPagesView::Failure::Password:
        return QStringLiteral("The statement PDF could not be opened: its password was not accepted.");
    case ui::PdfPagesView::Failure::Protection:
        return QStringLiteral("The statement PDF could not be opened: its protection is not supported.");
    // Any other failure kind gets the damaged-or-not-a-PDF text.
    default:
        return QStringLiteral("The statement PDF could not be shown: the file is damaged or is not a PDF.");
    }
}

} // namespace

StatementPdfReader::StatementPdfReader(QWidget *parent, const ui::PdfPagesViewMaker &makeView) : QWidget(parent)
{
    setObjectName(QStringLiteral("pdfReader"));
    // Created without a parent; setWidget below reparents it into the scroll area.
    m_bar = new PdfPageBar;
    // The controls scroll sideways when the pane is narrower than they are.
    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("pdfControlsScroll"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(m_bar);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setFixedHeight(PdfPageBar::kHeight);
    m_barRow = scroller;

    QString reason;
    // A null maker and a maker that returns null both leave m_view null; only the first case fills
    // the reason here.
    m_view = makeView ? makeView(nullptr, &reason) : nullptr;
    if (!m_view && !makeView)
        reason = QStringLiteral("no maker of viewers");
    if (!m_view)
        debug_log::line(QStringLiteral("The statement PDF viewer could not be made: ") + reason);
    // Without a viewer an empty widget fills the panel, so the panel always has content; the
    // object name tells the two cases apart.
    QWidget *content = m_view ? m_view->widget() : new QWidget;
    content->setObjectName(m_view ? QStringLiteral("pdfView") : QStringLiteral("pdfViewMissing"));
    m_panel = new ui::StatePanel(content, this);
    m_panel->setLoadingMessage({.text = kReadingText});
    m_panel->setFailureMessage({.icon = QStringLiteral("warning"),
                                .heading = QStringLiteral("PDF not shown"),
                                .button = QStringLiteral("Show rows")});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_barRow);
    column->addWidget(ui::divider(this));
    column->addWidget(m_panel, 1);

    connect(m_bar, &PdfPageBar::previousRequested, this, &StatementPdfReader::previousRequested);
    connect(m_bar, &PdfPageBar::nextRequested, this, &StatementPdfReader::nextRequested);
    connect(m_bar, &PdfPageBar::zoomOutRequested, this, &StatementPdfReader::zoomOut);
    connect(m_bar, &PdfPageBar::zoomInRequested, this, &StatementPdfReader::zoomIn);
    connect(m_bar, &PdfPageBar::fitWidthRequested, this, &StatementPdfReader::fitWidth);
    // The failure's "Show rows" button arrives as the panel's retry and goes out as rowsRequested.
    connect(m_panel, &ui::StatePanel::retryRequested, this, &StatementPdfReader::rowsRequested);
    if (m_view) {
        m_view->statusChanged = [this] { onStatus(); };
        m_view->pageChanged = [this](int page) {
            // Page changes while the document is still loading are not reported.
            if (isReady())
                emit pageShown(page);
        };
    }
    // Idle counts as loading, so an unopened reader shows the reading text under visible controls.
    setPhase(Phase::Idle);
}

StatementPdfReader::~StatementPdfReader()
{
    // The viewer (and its document) go first, while the reader is still whole.
    delete m_panel;
}

void StatementPdfReader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The row is 48 high; when the controls are wider than the pane it scrolls sideways, with
    // room for its scroll bar below them.
    auto *scroller = static_cast<QScrollArea *>(m_barRow);
    // Example: a bar hint 420 px wide in a 360 px pane gives 48 plus the scroll bar's hinted
    // height; once the pane is wide enough the height returns to 48.
    const bool cut = m_bar->sizeHint().width() > width();
    scroller->setFixedHeight(PdfPageBar::kHeight + (cut ? scroller->horizontalScrollBar()->sizeHint().height() : 0));
}

void StatementPdfReader::setReadingPages(bool reading)
{
    if (reading)
        setPhase(Phase::ReadingPages);
    else if (m_phase == Phase::ReadingPages)
        setPhase(m_opened ? Phase::Loading : Phase::Idle);
}

void StatementPdfReader::setPosition(int page, int count)
{
    // Kept so that fitWidth can return to the counter's page.
    m_page = page;
    m_bar->setPosition(page, count);
}

void StatementPdfReader::open(const QByteArray &bytes, const std::optional<QString> &password, const QString &viewKey)
{
    // A second open() is ignored, even with other bytes.
    if (m_opened)
        return;
    m_opened = true;
    m_viewKey = viewKey;
    setPhase(Phase::Loading);
    // On the next turn of the event loop, so that the loading text is drawn first and the caller
    // has finished its own drawing before ready() or failed() is reported.
    QTimer::singleShot(0, this, [this, bytes, password = password.value_or(QString())] {
        // Without a viewer nothing is loaded, and the onStatus call below reports the no-viewer
        // failure.
        if (m_view)
            m_view->load(bytes, password);
        onStatus(); // a document read at once has reported before load() returned
    });
}

void StatementPdfReader::onStatus()
{
    // Status before open() is ignored, and once Ready or Failed is reached, later status changes
    // are ignored too, so ready() or failed() is emitted at most once.
    if (!m_opened || m_phase == Phase::Ready || m_phase == Phase::Failed)
        return;
    if (!m_view) {
        // The failure text must be set before setPhase, which reads m_failure.
        m_failure = kNoViewerText;
        setPhase(Phase::Failed);
        emit failed();
        return;
    }
    switch (m_view->status()) {
    case ui::PdfPagesView::Status::Ready:
        setPhase(Phase::Ready);
        emit ready(m_view->pageCount());
        break;
    case ui::PdfPagesView::Status::Failed:
        m_failure = pdfFailureText(m_view->failure());
        setPhase(Phase::Failed);
        emit failed();
        break;
    // Any other status waits for the viewer's next statusChanged.
    default:
        break;
    }
}

void StatementPdfReader::setPhase(Phase phase)
{
    m_phase = phase;
    // The controls hide only while the import reads pages.
    m_barRow->setVisible(phase != Phase::ReadingPages);
    const bool loading = phase == Phase::Idle || phase == Phase::ReadingPages || phase == Phase::Loading;
    m_panel->setState(loading, phase == Phase::Failed ? std::optional<QString>(m_failure) : std::nullopt, true);
}

int StatementPdfReader::pageCount() const
{
    // 0 before ready, even if the viewer already knows the count.
    return isReady() ? m_view->pageCount() : 0;
}

int StatementPdfReader::shownPage() const
{
    return isReady() ? m_view->currentPage() : 0;
}

qreal StatementPdfReader::zoomFactor() const
{
    // Without a viewer the factor is 1.0.
    return m_view ? m_view->zoomFactor() : 1.0;
}

bool StatementPdfReader::fitsWidth() const
{
    return m_view && m_view->fitsWidth();
}

QList<QWidget *> StatementPdfReader::tabStops() const
{
    QList<QWidget *> stops = m_bar->tabStops();
    if (m_view)
        stops << m_view->widget();
    return stops;
}

void StatementPdfReader::showPage(int page)
{
    if (isReady())
        m_view->showPage(page);
}

const QList<qreal> &StatementPdfReader::zoomSteps()
{
    // Must stay in ascending order: nextZoom walks it forward for up and backward for down.
    static const QList<qreal> steps{0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0};
    return steps;
}

qreal StatementPdfReader::nextZoom(qreal factor, bool up)
{
    const QList<qreal> &steps = zoomSteps();
    // Example: from 1.003, up skips 1.0 and gives 1.1, and down gives 0.9 because 1.003 counts as
    // the 1.0 step.
    constexpr qreal kNear = 0.005; // a factor this close to a step counts as that step
    if (up) {
        for (qreal step : steps)
            if (step > factor + kNear)
                return step;
        // Above the largest step, up stays at 4.0.
        return steps.back();
    }
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < factor - kNear)
            return *it;
    // Below the smallest step, down stays at 0.25.
    return steps.front();
}

qreal StatementPdfReader::shownZoom() const
{
    return m_view ? m_view->shownZoom() : zoomFactor();
}

void StatementPdfReader::zoomOut()
{
    zoomStep(false);
}

void StatementPdfReader::zoomIn()
{
    zoomStep(true);
}

void StatementPdfReader::zoomStep(bool up)
{
    if (!isReady())
        return;
    // Steps from the drawn factor, not the set one, so zooming in from a fit-width of 0.82 gives
    // 0.9.
    m_view->setZoomFactor(nextZoom(shownZoom(), up));
}

void StatementPdfReader::fitWidth()
{
    if (!isReady())
        return;
    m_view->fitWidth();
    // After fitting, the counter's page is shown again at the new size.
    showPage(m_page);
}
