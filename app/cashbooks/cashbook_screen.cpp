/*
 * Drives one cashbook report screen, shared by the trust and business books through
 * CashbookScreenConfig. The filter panel's signals write into the screen's own filter fields. OK
 * resets to page 1 and loads, and the page bar, the Refresh button and the constructor also start
 * loads. Each load runs through the BusyAction, stores the report and the query it answered, marks
 * the table stale and calls refresh(), which pushes every field back to the panel, state panel,
 * summary and table. applyWidth() switches between the wide and narrow forms at kNarrowBelow
 * pixels, swapping table columns and action sets.
 */
#include "cashbooks/cashbook_screen.h"

#include "cashbooks/cashbook_filter_panel.h"
#include "cashbooks/cashbook_table.h"
#include "cashbooks/cashbook_transaction_views.h"
#include "cashbooks/services/cashbook_format.h"
#include "core/ui/app_bar.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/busy_action.h"
#include "core/ui/button_text.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/date_picker.h"
#include "core/ui/elided_label.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/page_bar.h"
#include "core/ui/page_registry.h"
#include "core/ui/record_table.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"
#include "core/util/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The fees target is the same for both books, unlike the receipt and cheque targets taken from the
// config.
const QString kFeeLabel = QStringLiteral("Fees - Business General");
const QString kFeePage = QStringLiteral("FeesScreen");

QToolButton *iconAction(QWidget *parent, const QString &tip, const char *iconName, const char *name)
{
    return ui::iconButton(parent, QString::fromLatin1(name), QLatin1String(iconName), tip, 22);
}

} // namespace

CashbookScreenConfig CashbookScreenConfig::trust()
{
    return {.book = CashbookBook::trust(),
            .className = QStringLiteral("TrustCashbookScreen"),
            .emptyText = QStringLiteral("No Trust Cashbook data."),
            .receiptLabel = QStringLiteral("Trust Receipt"),
            .receiptPage = QStringLiteral("TrustReceiptsScreen"),
            .chequeLabel = QStringLiteral("Trust Cheque"),
            .chequePage = QStringLiteral("TrustChequesScreen")};
}

CashbookScreenConfig CashbookScreenConfig::business()
{
    return {.book = CashbookBook::business(),
            .className = QStringLiteral("BusinessCashbookScreen"),
            .emptyText = QStringLiteral("No Business Cashbook data."),
            .receiptLabel = QStringLiteral("Business Receipt"),
            .receiptPage = QStringLiteral("BusinessReceiptsScreen"),
            .chequeLabel = QStringLiteral("Business Cheque"),
            .chequePage = QStringLiteral("BusinessChequesScreen")};
}

CashbookScreen::CashbookScreen(CashbookScreenConfig config, QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), UserPage(config.className, std::move(userId), std::move(lawFirm)), m_config(std::move(config))
{
    setObjectName(m_config.className);
    _loading = new ui::BusyAction(this);
    // The default period is the current calendar month on the app clock: any day of a month gives
    // that month's first and last day.
    _today = app_clock::now();
    _startDate = cashbook_format::firstOfMonth(_today.date());
    _endDate = cashbook_format::lastOfMonth(_today.date());

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_bar = new ui::AppBar(m_config.book.title, this);
    outer->addWidget(m_bar);
    buildActions();

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("cashbookBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    outer->addWidget(body, 1);

    m_filters = new CashbookFilterPanel(body);
    column->addWidget(m_filters);
    // The navigator opens the page on "Starting date".
    ui::setStartControl(this, m_filters->startField());
    connect(m_filters, &CashbookFilterPanel::startDateClicked, this, [this] { ui::launch(_selectDate(true)); });
    connect(m_filters, &CashbookFilterPanel::endDateClicked, this, [this] { ui::launch(_selectDate(false)); });
    // Choices are only stored here; nothing reloads until OK.
    connect(m_filters, &CashbookFilterPanel::bankChosen, this, [this](const QString &bank) { _selectedBank = bank; });
    connect(m_filters, &CashbookFilterPanel::accountChosen, this,
            [this](const QString &account) { _selectedAccount = account; });
    connect(m_filters, &CashbookFilterPanel::nilBalanceChanged, this, [this](bool on) { _nilBalance = on; });
    connect(m_filters, &CashbookFilterPanel::applyClicked, this, &CashbookScreen::_applyFilters);
    connect(m_filters, &CashbookFilterPanel::endClicked, this, &CashbookScreen::leave);
    connect(m_filters, &CashbookFilterPanel::moreClicked, this, &CashbookScreen::_showMoreMenu);

    // Under the filters: the error card of a failed load and the loading bar above the summary
    // and the table; before anything has loaded, the text for nothing loaded.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("cashbookContent"));
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(8);
    // The state panel wraps the summary and table and shows the loading line, the failure banner
    // or the empty text as refresh() decides.
    m_panel = new ui::StatePanel(content, body);
    ui::StatePanel::Look look;
    look.loading = ui::StatePanel::LoadingForm::Line;
    look.failure = ui::StatePanel::FailureForm::Banner;
    m_panel->setLook(look);
    m_panel->setFailureMessage({.button = QStringLiteral("Refresh")});
    m_panel->setEmptyMessage({.text = m_config.emptyText});
    // Refresh reloads the current page, using the filters as they stand when the load starts.
    connect(m_panel, &ui::StatePanel::retryRequested, this, [this] { ui::launch(_loadReport()); });
    column->addWidget(m_panel, 1);

    m_summary = new CashbookSummary(content);
    contentColumn->addWidget(m_summary);

    m_table = new ui::RecordTable(content);
    m_table->setObjectName(QStringLiteral("cashbookTable"));
    m_table->setActivateOnClick(true);
    m_table->pageBar()->setCountSuffix(QStringLiteral(" transactions"));
    connect(m_table->pageBar(), &ui::PageBar::pageRequested, this,
            [this](qint64 page) { ui::launch(_loadReport(page)); });
    connect(m_table, &ui::RecordTable::activated, this, [this](int row) { ui::launch(_showEditTransaction(row)); });
    // The context menu is offered only in the wide form; narrow, a row is reached through
    // activation.
    connect(m_table, &ui::RecordTable::contextRequested, this, [this](int row, QPoint) {
        if (!_isMobile())
            _showTransactionMenu(row);
    });
    contentColumn->addWidget(m_table, 1);
    // A Maximum vertical policy keeps the filters and summary at their hinted height, so the table
    // takes the remaining space.
    for (QWidget *w : {static_cast<QWidget *>(m_filters), static_cast<QWidget *>(m_summary)})
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Runs before the first load so the table has columns: with no columns yet, applyWidth treats
    // the form as changed.
    applyWidth();
    // The first frame already shows the load of the current month running.
    ui::launch(_loadReport());
}

CashbookScreen::~CashbookScreen() = default;

// Builds two action sets in the bar with the same targets, text buttons for the wide form and icon
// buttons for the narrow form; applyWidth shows one of them. Both Save PDF controls are registered
// with the busy action, and busyChanged calls refresh, so OK and the state panel follow every
// start and end of work.
void CashbookScreen::buildActions()
{
    m_wideActions = new QWidget(m_bar);
    auto *wide = new QHBoxLayout(m_wideActions);
    wide->setContentsMargins(0, 0, 0, 0);
    wide->setSpacing(6);
    m_narrowActions = new QWidget(m_bar);
    auto *narrow = new QHBoxLayout(m_narrowActions);
    narrow->setContentsMargins(0, 0, 0, 0);
    narrow->setSpacing(2);

    m_savePdf = new QPushButton(ui::icon("document", ui::IconTone::Text), ui::buttonText(QStringLiteral("Save PDF")),
                                m_wideActions);
    m_savePdf->setObjectName(QStringLiteral("savePdf"));
    m_savePdfIcon = iconAction(m_narrowActions, QStringLiteral("Save Cashbook PDF"), "document", "savePdfIcon");
    _loading->addControl(m_savePdf);
    _loading->addControl(m_savePdfIcon);
    connect(_loading, &ui::BusyAction::busyChanged, this, &CashbookScreen::refresh);
    for (QAbstractButton *b :
         {static_cast<QAbstractButton *>(m_savePdf), static_cast<QAbstractButton *>(m_savePdfIcon)})
        connect(b, &QAbstractButton::clicked, this, [this] { ui::launch(_saveCashbookPdf()); });
    wide->addWidget(m_savePdf);
    narrow->addWidget(m_savePdfIcon);

    struct Target {
        QString label;
        QString page;
        const char *icon;
        const char *name;
    };
    const QList<Target> targets{{m_config.receiptLabel, m_config.receiptPage, "receipt", "receiptAction"},
                                {m_config.chequeLabel, m_config.chequePage, "banknote", "chequeAction"},
                                {kFeeLabel, kFeePage, "money", "feeAction"}};
    for (const Target &t : targets) {
        auto *button = new QPushButton(ui::buttonText(t.label), m_wideActions);
        button->setObjectName(QString::fromLatin1(t.name));
        auto *icon = iconAction(m_narrowActions, t.label, t.icon, t.name);
        wide->addWidget(button);
        narrow->addWidget(icon);
        // Each target opens a new page for the same user and firm through openPage.
        connect(button, &QPushButton::clicked, this, [this, page = t.page] { openPage(page); });
        connect(icon, &QToolButton::clicked, this, [this, page = t.page] { openPage(page); });
    }
    for (QPushButton *b : m_wideActions->findChildren<QPushButton *>())
        b->setAutoDefault(false);
    m_bar->addAction(m_wideActions);
    m_bar->addAction(m_narrowActions);
}

bool CashbookScreen::isLoading() const
{
    return _loading->isBusy();
}

// The narrow form is purely a width check against kNarrowBelow.
bool CashbookScreen::_isMobile() const
{
    return width() < kNarrowBelow;
}

QWidget *CashbookScreen::savePdfAction() const
{
    return m_narrow ? static_cast<QWidget *>(m_savePdfIcon) : static_cast<QWidget *>(m_savePdf);
}

QWidget *CashbookScreen::errorCard() const
{
    return m_panel->banner();
}

ui::ElidedLabel *CashbookScreen::errorLabel() const
{
    return m_panel->bannerText();
}

QToolButton *CashbookScreen::refreshButton() const
{
    return m_panel->bannerButton();
}

QProgressBar *CashbookScreen::loadingBar() const
{
    return m_panel->busyLine();
}

QLabel *CashbookScreen::emptyLabel() const
{
    return m_panel->findChild<QLabel *>(QStringLiteral("emptyViewText"));
}

// Searches only the action set of the current form, matching a label against either a button's
// text or its tooltip, which covers the icon buttons that were given the label as their tip.
QWidget *CashbookScreen::action(const QString &label) const
{
    QWidget *host = m_narrow ? m_narrowActions : m_wideActions;
    for (QAbstractButton *b : host->findChildren<QAbstractButton *>())
        if (b->text() == label || b->toolTip() == label)
            return b;
    return nullptr;
}

// The amounts are read from the panel at the moment of the call and trimmed. The other filters
// come from the screen's fields, which the panel signals and the date picker set.
CashbookQuery CashbookScreen::currentQuery() const
{
    CashbookQuery q;
    q.startDate = _startDate;
    q.endDate = _endDate;
    q.filters.bank = _selectedBank;
    q.filters.account = _selectedAccount;
    q.filters.nilBalance = _nilBalance;
    q.filters.lowestAmount = m_filters->lowestAmount().trimmed();
    q.filters.highestAmount = m_filters->highestAmount().trimmed();
    return q;
}

QCoro::Task<void> CashbookScreen::_loadReport(std::optional<qint64> page)
{
    // Nothing of this screen is touched after the wait: it may have closed.
    auto loading = _loading->run([this, target = page.value_or(_page)] { return load(target); });
    co_await std::move(loading);
}

QCoro::Task<void> CashbookScreen::load(qint64 target)
{
    QPointer<CashbookScreen> self(this);
    _error.reset();
    refresh();

    // The filters as they stand now; a change made while the server answers goes with the next load.
    const CashbookQuery query = currentQuery();
    auto loading =
        cashbook_api::getReport(m_config.book, userId(), cashbook_api::databaseDate(query.startDate),
                                cashbook_api::databaseDate(query.endDate), int(target), kPageSize, query.filters);
    ui::Outcome<CashbookReport> outcome = co_await ui::attempt(std::move(loading));
    if (!self)
        co_return;
    // On success, the report, the query it answered and the server's page number replace the old
    // ones, and the drop-downs are refilled while keeping the user's selection even when the new
    // report lacks it. On failure, the previous report stays and only the error text is set.
    if (outcome) {
        _report = std::move(*outcome.value);
        _reportQuery = query;
        _page = _report->page;
        m_filters->setBankChoices(_report->banks, _selectedBank);
        m_filters->setAccountChoices(_report->accounts, _selectedAccount);
        m_stale = true; // the rows and figures are made again for the new page
    } else {
        _error = outcome.failureText();
    }
    refresh();
}

void CashbookScreen::_applyFilters()
{
    if (isLoading())
        return;
    _page = 1;
    ui::launch(_loadReport(1));
}

QCoro::Task<void> CashbookScreen::_selectDate(bool isStart)
{
    QPointer<CashbookScreen> self(this);
    // Picking only changes the period field; nothing loads until OK.
    auto picking = ui::pickDate(this, isStart ? _startDate : _endDate, QDate(2000, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    (isStart ? _startDate : _endDate) = *picked;
    refresh();
}

// The menu item holds a QPointer, so a screen closed while the sheet is open is not touched.
void CashbookScreen::_showMoreMenu()
{
    QPointer<CashbookScreen> self(this);
    ui::showMenuSheet(this, {{QStringLiteral("bank"), QStringLiteral("Banks List"),
                              [self] {
                                  if (self)
                                      self->_showBanksList();
                              }},
                             {QStringLiteral("close"), QStringLiteral("Close"), {}}});
}

// Lists the banks of the last loaded report, or a single placeholder line when there are none.
void CashbookScreen::_showBanksList()
{
    const QStringList banks = _report ? _report->banks : QStringList();
    auto *dialog = new ui::OverlayDialog(this, QStringLiteral("Banks List"), 400);
    dialog->setObjectName(QStringLiteral("banksList"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (banks.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("No banks found."), content);
        none->setObjectName(QStringLiteral("bankLine"));
        column->addWidget(none);
    }
    for (const QString &bank : banks) {
        auto *line = new ui::WrapLabel(bank, content);
        line->setObjectName(QStringLiteral("bankLine"));
        column->addWidget(line);
    }
    dialog->setContent(content);
    dialog->addAction(QStringLiteral("Close"));
    dialog->open();
}

void CashbookScreen::_showTransactionMenu(int row)
{
    // Guards against a missing report and a row outside the report's transactions.
    if (!_report || row < 0 || row >= _report->transactions.size())
        return;
    cashbook_views::showTransactionMenu(this, _report->transactions[row]);
}

void CashbookScreen::_showTransactionDetails(int row)
{
    if (!_report || row < 0 || row >= _report->transactions.size())
        return;
    cashbook_views::showTransactionDetails(this, _report->transactions[row]);
}

// The transaction is looked up through the record's "index" value rather than the row number.
// QList::value returns a default-constructed transaction for an index out of range.
QCoro::Task<void> CashbookScreen::_showEditTransaction(int row)
{
    if (!_report || row < 0 || row >= _report->transactions.size())
        co_return;
    const int index = m_table->record(row).value(QStringLiteral("index")).toInt();
    auto viewing = cashbook_views::showEditTransaction(this, _report->transactions.value(index));
    co_await std::move(viewing);
}

void CashbookScreen::openPage(const QString &name)
{
    if (Navigator *nav = Navigator::of(this))
        nav->push(pages::build(name, {.userId = userId(), .lawFirm = lawFirm()}));
}

// Pops only when this page is the top route and there is something beneath it, so End pressed from
// a page that is not on top does nothing.
void CashbookScreen::leave()
{
    Navigator *nav = Navigator::of(this);
    if (nav && nav->canPop() && nav->isCurrent(Navigator::routeOf(this)))
        nav->pop();
}

void CashbookScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

// Focus moves to the start date on the first show only, so later shows keep whatever focus the
// user had.
void CashbookScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_focused) {
        m_focused = true;
        m_filters->startField()->setFocus(Qt::OtherFocusReason);
    }
}

// Runs on every resize. The panels are told the form each time, but the columns are reset and the
// rows rebuilt only on a switch of form or when no columns exist yet.
void CashbookScreen::applyWidth()
{
    const bool narrow = _isMobile();
    const bool changed = narrow != m_narrow || !m_table->columns().size();
    m_narrow = narrow;
    m_wideActions->setVisible(!narrow);
    m_narrowActions->setVisible(narrow);
    m_filters->setNarrow(narrow);
    m_summary->setNarrow(narrow);
    m_table->pageBar()->setCompact(narrow);
    m_panel->banner()->setContentsMargins(narrow ? 0 : 4, 0, narrow ? 0 : 4, 0);
    if (changed) {
        m_table->setColumns(narrow ? cashbook_table::narrowColumns() : cashbook_table::wideColumns());
        m_stale = true;
        refresh();
    }
}

// Pushes the screen's state to every view and is safe to call at any time. The dates and nil flag
// are written back with signals blocked, rows are rebuilt only when m_stale is set, and
// loadingChanged fires only when the loading flag actually changes.
void CashbookScreen::refresh()
{
    m_filters->setDates(_startDate, _endDate);
    m_filters->setNilBalance(_nilBalance);
    const bool loading = isLoading();
    m_filters->setLoading(loading);

    m_panel->setState(loading, _error, _report.has_value());
    if (m_stale) {
        m_stale = false;
        m_summary->setReport(_report);
        if (_report) {
            m_table->setRecords(cashbook_table::records(*_report, m_narrow));
            // The opening balance is pinned above the page's rows and the totals below them.
            m_table->setPinnedRows({cashbook_table::openingRow(*_report, m_narrow)},
                                   {cashbook_table::totalsRow(*_report, m_narrow)});
        }
    }
    if (_report)
        m_table->pageBar()->setPages(_report->page, _report->totalPages, _report->totalRows);
    m_table->pageBar()->setBusy(loading);
    if (m_shownLoading != loading) {
        m_shownLoading = loading;
        emit loadingChanged(loading);
    }
}
