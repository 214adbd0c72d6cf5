#include "reconciliation/statement_pdf_reader.h"

#include "core/ui/icons.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// ---- the control row ----

PdfPageBar::PdfPageBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pdfPageBar"));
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
    return {m_previous, m_next, m_zoomOut, m_zoomIn, m_fitWidth};
}

// ---- the reader ----

const QString StatementPdfReader::kReadingText = QStringLiteral("Reading PDF pages...");

namespace {

QString pdfFailureText(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("The statement PDF could not be opened: its password was not accepted.");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("The statement PDF could not be opened: its protection is not supported.");
    default:
        return QStringLiteral("The statement PDF could not be shown: the file is damaged or is not a PDF.");
    }
}

} // namespace

StatementPdfReader::StatementPdfReader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pdfReader"));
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

    m_document = new QPdfDocument(this);
    m_buffer = new QBuffer(this);
    m_view = new QPdfView;
    m_view->setObjectName(QStringLiteral("pdfView"));
    m_view->setDocument(m_document);
    m_panel = new ui::StatePanel(m_view, this);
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
    connect(m_panel, &ui::StatePanel::retryRequested, this, &StatementPdfReader::rowsRequested);
    connect(m_document, &QPdfDocument::statusChanged, this, &StatementPdfReader::onStatus);
    connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this](int page) {
        if (isReady())
            emit pageShown(page + 1);
    });
    setPhase(Phase::Idle);
}

StatementPdfReader::~StatementPdfReader()
{
    // The viewer lets go of the document before the document (and its buffer) go.
    m_view->setDocument(nullptr);
    delete m_panel;
    m_document->close();
}

void StatementPdfReader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The row is 48 high; when the controls are wider than the pane it scrolls sideways, with
    // room for its scroll bar below them.
    auto *scroller = static_cast<QScrollArea *>(m_barRow);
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
    m_page = page;
    m_bar->setPosition(page, count);
}

void StatementPdfReader::open(const QByteArray &bytes, const std::optional<QString> &password, const QString &viewKey)
{
    if (m_opened)
        return;
    m_opened = true;
    m_viewKey = viewKey;
    m_buffer->setData(bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_document->setPassword(password.value_or(QString()));
    setPhase(Phase::Loading);
    // On the next turn of the event loop, so that the loading text is drawn first and the caller
    // has finished its own drawing before ready() is reported.
    QTimer::singleShot(0, this, [this] {
        m_document->load(m_buffer);
        onStatus(); // a document read at once has reported before the connection could
    });
}

void StatementPdfReader::onStatus()
{
    if (!m_opened || m_phase == Phase::Ready || m_phase == Phase::Failed)
        return;
    switch (m_document->status()) {
    case QPdfDocument::Status::Ready:
        setPhase(Phase::Ready);
        emit ready(m_document->pageCount());
        break;
    case QPdfDocument::Status::Error:
        m_failure = pdfFailureText(m_document->error());
        setPhase(Phase::Failed);
        emit failed();
        break;
    default:
        break;
    }
}

void StatementPdfReader::setPhase(Phase phase)
{
    m_phase = phase;
    m_barRow->setVisible(phase != Phase::ReadingPages);
    const bool loading = phase == Phase::Idle || phase == Phase::ReadingPages || phase == Phase::Loading;
    m_panel->setState(loading, phase == Phase::Failed ? std::optional<QString>(m_failure) : std::nullopt, true);
}

int StatementPdfReader::pageCount() const
{
    return isReady() ? m_document->pageCount() : 0;
}

int StatementPdfReader::shownPage() const
{
    return isReady() ? m_view->pageNavigator()->currentPage() + 1 : 0;
}

qreal StatementPdfReader::zoomFactor() const
{
    return m_view->zoomFactor();
}

bool StatementPdfReader::fitsWidth() const
{
    return m_view->zoomMode() == QPdfView::ZoomMode::FitToWidth;
}

QList<QWidget *> StatementPdfReader::tabStops() const
{
    QList<QWidget *> stops = m_bar->tabStops();
    stops << m_view;
    return stops;
}

void StatementPdfReader::showPage(int page)
{
    if (!isReady())
        return;
    const int index = std::clamp(page, 1, std::max(1, m_document->pageCount())) - 1;
    m_view->pageNavigator()->jump(index, {}, m_view->zoomFactor());
}

const QList<qreal> &StatementPdfReader::zoomSteps()
{
    static const QList<qreal> steps{0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0};
    return steps;
}

qreal StatementPdfReader::nextZoom(qreal factor, bool up)
{
    const QList<qreal> &steps = zoomSteps();
    constexpr qreal kNear = 0.005; // a factor this close to a step counts as that step
    if (up) {
        for (qreal step : steps)
            if (step > factor + kNear)
                return step;
        return steps.back();
    }
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < factor - kNear)
            return *it;
    return steps.front();
}

// The factor the viewer draws at: in the fit-to-width mode the one that fits the shown page.
qreal StatementPdfReader::shownZoom() const
{
    if (!fitsWidth())
        return m_view->zoomFactor();
    const QSizeF points = m_document->pagePointSize(std::max(0, m_view->pageNavigator()->currentPage()));
    const qreal perPoint = m_view->logicalDpiX() / 72.0;
    const QMargins margins = m_view->documentMargins();
    const int width = m_view->viewport()->width() - margins.left() - margins.right();
    if (points.width() <= 0 || width <= 0)
        return m_view->zoomFactor();
    return width / (points.width() * perPoint);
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
    const qreal factor = nextZoom(shownZoom(), up);
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(factor);
}

void StatementPdfReader::fitWidth()
{
    if (!isReady())
        return;
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    showPage(m_page);
}
