/*
 * Builds the three parts of the account enquiry screen. The filter panel holds the account search,
 * the transaction search, the dates and the export buttons. The header shows the account and its
 * parties with the type, sort and direction choosers. The transaction view shows one page of rows,
 * either as a table or as painted cards, with a page bar above and below. The parts pass the
 * user's actions on as signals and take what to show through their show and set calls. The table
 * and the cards both read the view's copy of the current rows.
 */
#include "enquiries/account_enquiry_parts.h"

#include "core/ui/account_field.h"
#include "core/ui/button_text.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/card_list.h"
#include "core/ui/elided_label.h"
#include "core/ui/flow_layout.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/page_bar.h"
#include "core/ui/record_table.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"
#include "enquiries/services/account_enquiry_view.h"
#include "enquiries/services/transaction_list.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes one panel button with its icon, its text and an object name, at least 40 pixels high.
QPushButton *panelButton(QWidget *parent, const QString &text, const char *icon, const char *name)
{
    auto *b = new QPushButton(ui::icon(icon, ui::IconTone::Text), ui::buttonText(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(40);
    return b;
}

// The text an amount tile shows: the amount, "-" when it writes nothing.
QString tileText(double amount)
{
    // When _money writes nothing for an amount, the tile shows "-" so that it never looks blank.
    const QString text = account_enquiry_view::_money(amount);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// The columns in display order. The pinned summary row fills its cells by the same keys:
// description, reference and balance.
QList<ui::TableColumn> enquiryColumns()
{
    using Row = AccountTransaction;
    // Turns a pointer to a double member into a cell written through _money, so all five amount
    // columns share one reader.
    const auto money = [](double Row::*field) {
        return ui::cell<Row>([field](const Row &r) { return QVariant(account_enquiry_view::_money(r.*field)); });
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {.title = QStringLiteral("Date"),
         .key = QStringLiteral("date"),
         .weight = 9,
         .read = ui::cell<Row>([](const Row &r) { return QVariant(account_enquiry_view::_displayDate(r.date)); })},
        {.title = QStringLiteral("Type"),
         .key = QStringLiteral("type"),
         .weight = 8.5,
         .read =
             ui::cell<Row>([](const Row &r) { return QVariant(account_enquiry_view::_transactionTypeLabel(r.type)); })},
        {.title = QStringLiteral("Description"),
         .key = QStringLiteral("description"),
         .weight = 27,
         .read = ui::cell(&Row::description)},
        // Never narrower than the summary row's period.
        {.title = QStringLiteral("Refer"),
         .key = QStringLiteral("reference"),
         .weight = 10.5,
         .minWidth = 200,
         .read = ui::cell(&Row::reference)},
        {.title = QStringLiteral("Bus-Dr"),
         .key = QStringLiteral("businessDebit"),
         .align = right,
         .weight = 8.5,
         .read = money(&Row::businessDebit)},
        {.title = QStringLiteral("Bus-Cr"),
         .key = QStringLiteral("businessCredit"),
         .align = right,
         .weight = 8.5,
         .read = money(&Row::businessCredit)},
        {.title = QStringLiteral("Tst-Dr"),
         .key = QStringLiteral("trustDebit"),
         .align = right,
         .weight = 8.5,
         .read = money(&Row::trustDebit)},
        {.title = QStringLiteral("Tst-Cr"),
         .key = QStringLiteral("trustCredit"),
         .align = right,
         .weight = 8.5,
         .read = money(&Row::trustCredit)},
        {.title = QStringLiteral("Balance"),
         .key = QStringLiteral("balance"),
         .align = right,
         .weight = 11,
         .read = money(&Row::balance)},
    };
}

// One card of the narrow list: the date badge, the description, type and reference, the
// balance at the right, four amount tiles and "Tap for details".
class TransactionCardPainter : public ui::CardPainter {
public:
    // The painter keeps a pointer to the view's row list, not a copy, so each paint sees the rows
    // of the latest show(). The list must outlive the painter.
    explicit TransactionCardPainter(const QList<AccountTransaction> *rows) : m_rows(rows) {}

    int height(int, int) const override { return 176; }
    bool activates(int) const override { return true; }

    // row indexes m_rows directly, so the card list's count must match the rows last shown.
    void paint(QPainter *p, const QRect &rect, int row) const override
    {
        const AccountTransaction &t = m_rows->at(row);
        const QRect r = rect.adjusted(12, 10, -12, -10);
        // save() and restore() around all the drawing keep the font, pen and brush changes from
        // reaching the next card.
        p->save();
        // Odd rows get the muted surface, giving an alternation like the table's alternating rows.
        if (row % 2 == 1)
            p->fillRect(rect, theme::surfaceMuted());
        QFont base = p->font();
        QFont bold = base;
        bold.setBold(true);
        QFont small = base;
        // The small font is 85% of the painter's font and is used for the badge, the meta line and
        // the tiles.
        small.setPointSizeF(base.pointSizeF() * 0.85);

        // The badge.
        const QString date = account_enquiry_view::_displayDate(t.date);
        p->setFont(small);
        // The badge is as wide as the date plus 7 pixels on each side, and 22 pixels high.
        const QRect badge(r.left(), r.top(), QFontMetrics(small).horizontalAdvance(date) + 14, 22);
        p->setPen(Qt::NoPen);
        p->setBrush(theme::primaryContainer());
        p->drawRoundedRect(badge, 6, 6);
        p->setPen(theme::primary());
        p->drawText(badge, Qt::AlignCenter, date);

        // The balance at the right.
        const int balanceWidth = 120;
        // The balance block is 120 pixels wide at the right edge, with its label at the top and
        // the figure at the bottom of 40 pixels.
        const QRect balance(r.right() - balanceWidth, r.top(), balanceWidth, 40);
        p->setPen(theme::mutedText());
        p->drawText(balance, Qt::AlignRight | Qt::AlignTop, QStringLiteral("BALANCE"));
        p->setFont(bold);
        p->setPen(theme::strongText());
        p->drawText(balance, Qt::AlignRight | Qt::AlignBottom, account_enquiry_view::_money(t.balance));

        // The description on at most two lines, then type and reference.
        const QString description = t.description.trimmed().isEmpty() ? QStringLiteral("-") : t.description.trimmed();
        // The description box stops 8 pixels short of the balance block, so the two never overlap.
        const QRect text(r.left(), badge.bottom() + 6, r.width() - balanceWidth - 8, 36);
        p->setFont(bold);
        ui::drawWrappedText(p, text, description, 2);
        // The type label and the reference are each left out when empty, so the joined meta line
        // never starts or ends with a separator. The line is elided at the right to the card's
        // width.
        QStringList parts;
        const QString label = account_enquiry_view::_transactionTypeLabel(t.type);
        if (!label.isEmpty())
            parts << label;
        if (!t.reference.trimmed().isEmpty())
            parts << QStringLiteral("Ref: ") + t.reference.trimmed();
        p->setFont(small);
        p->setPen(theme::mutedText());
        const QRect meta(r.left(), text.bottom() + 2, r.width(), 18);
        p->drawText(meta, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(small).elidedText(parts.join(QStringLiteral("  |  ")), Qt::ElideRight, meta.width()));

        // Four tiles in two rows.
        const QList<QPair<QString, double>> tiles{{QStringLiteral("BUS-DR"), t.businessDebit},
                                                  {QStringLiteral("BUS-CR"), t.businessCredit},
                                                  {QStringLiteral("TST-DR"), t.trustDebit},
                                                  {QStringLiteral("TST-CR"), t.trustCredit}};
        // Two tiles per row with an 8-pixel gap. For r.width() 300 each tile is 146 wide, and the
        // second tile starts at left + 154.
        const int tileWidth = (r.width() - 8) / 2;
        for (int i = 0; i < tiles.size(); ++i) {
            // i % 2 picks the column and i / 2 the row, so BUS-DR and BUS-CR sit on the first row
            // and TST-DR and TST-CR on the second, 30 pixels lower.
            const QRect tile(r.left() + (i % 2) * (tileWidth + 8), meta.bottom() + 6 + (i / 2) * 30, tileWidth, 26);
            p->setPen(Qt::NoPen);
            p->setBrush(theme::fill());
            p->drawRoundedRect(tile, 4, 4);
            p->setPen(theme::mutedText());
            p->drawText(tile.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, tiles[i].first);
            p->setPen(theme::text());
            p->drawText(tile.adjusted(8, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, tileText(tiles[i].second));
        }
        p->setPen(theme::primary());
        // The footer takes the card's bottom 16 pixels and is right-aligned.
        p->drawText(QRect(r.left(), r.bottom() - 16, r.width(), 16), Qt::AlignRight | Qt::AlignVCenter,
                    QStringLiteral("Tap for details"));
        p->restore();
    }

private:
    const QList<AccountTransaction> *m_rows;
};

} // namespace

// --- the filter panel -------------------------------------------------------------------------

AccountEnquiryFilters::AccountEnquiryFilters(AccountSearch *search, QWidget *parent) : QWidget(parent)
{
    // The account field sits on its own line, with the suggestion note under it, and the remaining
    // controls follow in one flow layout.
    setObjectName(QStringLiteral("filterPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *controls = new QWidget(this);
    auto *flow = new ui::FlowLayout(controls, 10, 8);
    flow->setContentsMargins(0, 0, 0, 0);

    // Each suggestion: the account number over its parties joined by " / ", or the client's name.
    m_account = new ui::AccountField(QStringLiteral("accountField"), QStringLiteral("Search Accounts"),
                                     ui::AccountField::Form{.label = ui::AccountField::Form::Label::FieldBox,
                                                            .describe = &account_enquiry_view::suggestionSubtitle},
                                     this);
    m_account->bind(search);
    m_account->setResultsMaxHeight(250);
    m_account->edit()->setClearButtonEnabled(true);
    m_account->setMinimumWidth(260);
    m_search = ui::FieldBox::withLineEdit(QStringLiteral("transactionSearch"), QStringLiteral("Search Transactions"),
                                          QStringLiteral("search"), controls);
    m_search->setMinimumWidth(220);
    // Every text change is passed on as searchChanged, so the filtering follows each keystroke.
    connect(m_search->edit(), &QLineEdit::textChanged, this, &AccountEnquiryFilters::searchChanged);
    // The clear mark also drops the focus; backspacing to empty keeps it.
    ui::onClearButton(m_search->edit(), this, [this] { m_search->edit()->clearFocus(); });
    m_start = new ui::CaptionedDateButton(QStringLiteral("Starting Date"), controls);
    m_start->setObjectName(QStringLiteral("startDate"));
    m_end = new ui::CaptionedDateButton(QStringLiteral("Ending Date"), controls);
    m_end->setObjectName(QStringLiteral("endDate"));
    // Written as the summary row and the rows write dates: 05/03/2025.
    for (ui::CaptionedDateButton *date : {m_start, m_end})
        date->setSeparator(u'/');
    m_retrieve = panelButton(controls, QStringLiteral("Retrieve"), "search", "retrieve");
    ui::setRole(m_retrieve, "primary");
    m_savePdf = panelButton(controls, QStringLiteral("Save PDF"), "pdf", "savePdf");
    m_print = panelButton(controls, QStringLiteral("Print"), "printer", "print");
    // The order of adding sets the order in the flow: the search, the two dates, then the three
    // buttons.
    for (QWidget *w : std::initializer_list<QWidget *>{m_search, m_start, m_end, m_retrieve, m_savePdf, m_print})
        flow->addWidget(w);

    column->addWidget(m_account);
    m_note = new ui::WrapLabel(this);
    m_note->setObjectName(QStringLiteral("suggestionNote"));
    // The note starts hidden and is shown only by setSuggestionNote with non-empty text.
    m_note->hide();
    column->addWidget(m_note);
    column->addWidget(controls);

    // Return in the account field and the Retrieve button both ask for a retrieval through the
    // same signal.
    connect(m_account->edit(), &QLineEdit::returnPressed, this, &AccountEnquiryFilters::retrieveRequested);
    connect(m_retrieve, &QPushButton::clicked, this, &AccountEnquiryFilters::retrieveRequested);
    connect(m_start, &QPushButton::clicked, this, &AccountEnquiryFilters::startClicked);
    connect(m_end, &QPushButton::clicked, this, &AccountEnquiryFilters::endClicked);
    connect(m_savePdf, &QPushButton::clicked, this, &AccountEnquiryFilters::savePdfClicked);
    connect(m_print, &QPushButton::clicked, this, &AccountEnquiryFilters::printClicked);
}

QLineEdit *AccountEnquiryFilters::searchEdit() const
{
    return m_search->edit();
}

void AccountEnquiryFilters::setDates(QDate start, QDate end)
{
    m_start->setDate(start);
    m_end->setDate(end);
}

// Only an export locks the account field; loading leaves it usable. The transaction search and
// both export buttons need a report and an idle state, while the dates and Retrieve need only the
// idle state.
void AccountEnquiryFilters::setEnabledFor(bool loading, bool exporting, bool hasReport)
{
    const bool idle = !loading && !exporting;
    m_account->setEnabled(!exporting);
    m_search->setEnabled(hasReport && idle);
    for (QWidget *w : std::initializer_list<QWidget *>{m_start, m_end, m_retrieve})
        w->setEnabled(idle);
    m_savePdf->setEnabled(hasReport && idle);
    m_print->setEnabled(hasReport && idle);
}

// An error note and a plain note differ only in their role. An empty text hides the note.
void AccountEnquiryFilters::setSuggestionNote(const QString &text, bool isError)
{
    m_note->setText(text);
    ui::setRole(m_note, isError ? "error" : "muted");
    m_note->setVisible(!text.isEmpty());
}

// On narrow widths the minimum widths drop to 0. Otherwise the search keeps 220 and each date
// keeps 150.
void AccountEnquiryFilters::setNarrow(bool narrow)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_search, m_start, m_end})
        w->setMinimumWidth(narrow ? 0 : (w == m_search ? 220 : 150));
}

// --- the account header -------------------------------------------------------------------------

AccountEnquiryHeader::AccountEnquiryHeader(QWidget *parent) : QWidget(parent)
{
    // Two wrapping lines for the account and the parties come first, then a flow of the type
    // chooser, the sort chooser, the direction button and the row count.
    setObjectName(QStringLiteral("accountHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_account = new ui::WrapLabel(this);
    m_account->setObjectName(QStringLiteral("accountLine"));
    ui::setRole(m_account, "strong");
    m_parties = new ui::WrapLabel(this);
    m_parties->setObjectName(QStringLiteral("partiesLine"));
    column->addWidget(m_account);
    column->addWidget(m_parties);

    auto *controls = new QWidget(this);
    auto *flow = new ui::FlowLayout(controls, 10, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    m_types = new QComboBox(controls);
    m_types->setObjectName(QStringLiteral("typeList"));
    // Each chooser sizes itself to its longest entry.
    m_types->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_sorts = new QComboBox(controls);
    m_sorts->setObjectName(QStringLiteral("sortList"));
    m_sorts->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_direction = ui::iconButton(controls, QStringLiteral("direction"), "arrow-up", QStringLiteral("Ascending"), 22);
    m_count = new QLabel(controls);
    m_count->setObjectName(QStringLiteral("rowCount"));
    ui::setRole(m_count, "muted");
    flow->addWidget(m_types);
    flow->addWidget(m_sorts);
    flow->addWidget(m_direction);
    flow->addWidget(m_count);
    column->addWidget(controls);

    // activated fires on a user's choice, and m_filling also holds it back while show() refills
    // the items and sets the current indexes.
    connect(m_types, &QComboBox::activated, this, [this](int index) {
        if (!m_filling)
            emit typeChosen(index);
    });
    connect(m_sorts, &QComboBox::activated, this, [this](int index) {
        if (!m_filling)
            emit sortChosen(index);
    });
    connect(m_direction, &QToolButton::clicked, this, &AccountEnquiryHeader::directionClicked);
}

void AccountEnquiryHeader::show(const QString &account, const AccountInfo &info,
                                const transaction_list::TransactionList &list, const QString &countText)
{
    // m_filling stays set through every change below, so that setting the choosers does not send
    // choices back to the screen.
    m_filling = true;
    m_account->setText(QStringLiteral("ACCOUNT: ") + account);
    m_parties->setText(QStringLiteral("PARTIES: ") + info.party1 + QStringLiteral(" / ") + info.party2);
    const QStringList entries = list.chooserEntries();
    QStringList current;
    for (int i = 0; i < m_types->count(); ++i)
        current << m_types->itemText(i);
    // The items are replaced only when the entries differ, so an unchanged list is not cleared and
    // refilled on every show().
    if (current != entries) {
        m_types->clear();
        m_types->addItems(entries);
    }
    const transaction_list::Settings &s = list.settings();
    // A chosen type code selects its own entry; otherwise the group index is used. indexOf gives
    // -1 for a code that is not in the entries, which leaves no item selected.
    m_types->setCurrentIndex(s.typeCode ? int(entries.indexOf(*s.typeCode)) : s.group);
    // The sort labels are filled only once, on the first show(), and are never compared again.
    if (m_sorts->count() == 0)
        m_sorts->addItems(list.sortLabels());
    m_sorts->setCurrentIndex(s.sort);
    // Ledger order has no direction, so the direction button is hidden for it.
    m_direction->setVisible(s.sort != int(TransactionSort::ledgerOrder));
    m_direction->setIcon(ui::icon(s.ascending ? "arrow-up" : "arrow-down", ui::IconTone::Text));
    m_direction->setToolTip(s.ascending ? QStringLiteral("Ascending") : QStringLiteral("Descending"));
    // The accessible name follows the tooltip, "Ascending" or "Descending".
    m_direction->setAccessibleName(m_direction->toolTip());
    m_count->setText(countText);
    m_filling = false;
}

void AccountEnquiryHeader::setControlsEnabled(bool enabled)
{
    m_types->setEnabled(enabled);
    m_sorts->setEnabled(enabled);
    m_direction->setEnabled(enabled);
}

// --- the transaction view ---------------------------------------------------------------------

AccountTransactionView::AccountTransactionView(QWidget *parent) : QWidget(parent)
{
    // Lays out a page bar, a state panel and a second page bar. The state panel wraps a stack
    // holding the table at index 0 and the narrow card page at index 1.
    setObjectName(QStringLiteral("transactionView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Both bars share one form: Back and Next, no first and last buttons, and the view's page
    // size.
    const ui::PageBar::Form form{.text = ui::PageBar::Text::PageAndRange,
                                 .firstAndLast = false,
                                 .previousText = QStringLiteral("Back"),
                                 .nextText = QStringLiteral("Next"),
                                 .pageSize = account_enquiry_view::kPageSize};
    m_top = new ui::PageBar(QStringLiteral(" transactions"), this);
    m_top->setObjectName(QStringLiteral("topPageBar"));
    m_bottom = new ui::PageBar(QStringLiteral(" transactions"), this);
    m_bottom->setObjectName(QStringLiteral("bottomPageBar"));
    for (ui::PageBar *bar : {m_top, m_bottom}) {
        bar->setForm(form);
        // Both bars send the same pageRequested signal, narrowing the qint64 page to int.
        connect(bar, &ui::PageBar::pageRequested, this, [this](qint64 page) { emit pageRequested(int(page)); });
    }

    // The stack is created without a parent here and is handed to the state panel below.
    m_stack = new QStackedWidget;
    m_table = new ui::RecordTable(m_stack);
    m_table->setObjectName(QStringLiteral("transactionTable"));
    m_table->setColumns(enquiryColumns());
    m_table->setAlternatingRows(true);
    // A single click activates a table row, as a tap does a card.
    m_table->setActivateOnClick(true);
    m_table->setFitToContents(true);
    connect(m_table, &ui::RecordTable::activated, this, &AccountTransactionView::rowActivated);
    m_stack->addWidget(m_table);

    auto *narrow = new QWidget(m_stack);
    auto *narrowColumn = new QVBoxLayout(narrow);
    narrowColumn->setContentsMargins(0, 0, 0, 0);
    narrowColumn->setSpacing(4);
    m_cardHeading = new QWidget(narrow);
    auto *heading = new QHBoxLayout(m_cardHeading);
    heading->setContentsMargins(4, 0, 4, 0);
    auto *title = new QLabel(QStringLiteral("TRANSACTIONS"), m_cardHeading);
    ui::setRole(title, "strong");
    m_cardCount = new QLabel(m_cardHeading);
    m_cardCount->setObjectName(QStringLiteral("cardCount"));
    m_cardFilter = new QLabel(m_cardHeading);
    m_cardFilter->setObjectName(QStringLiteral("cardFilter"));
    m_cardFilter->setPixmap(ui::iconPixmap("filter", 16, m_cardFilter));
    m_cardPeriod = new QLabel(m_cardHeading);
    m_cardPeriod->setObjectName(QStringLiteral("cardPeriod"));
    ui::setRole(m_cardPeriod, "muted");
    heading->addWidget(title);
    heading->addWidget(m_cardCount);
    heading->addStretch(1);
    heading->addWidget(m_cardFilter);
    heading->addWidget(m_cardPeriod);
    narrowColumn->addWidget(m_cardHeading);
    m_cardModel = new ui::CardModel(this);
    // The model's text for each row is its display date and its description, read from m_rows at
    // the time of the call.
    m_cardModel->setText([this](int row) {
        const AccountTransaction &t = m_rows.at(row);
        return account_enquiry_view::_displayDate(t.date) + u' ' + t.description;
    });
    // The painter gets the address of the member m_rows, so the cards always paint the rows of the
    // latest show().
    m_cards = new ui::CardList(m_cardModel, new TransactionCardPainter(&m_rows), narrow);
    m_cards->setObjectName(QStringLiteral("transactionCards"));
    m_cards->setFitToContents(true);
    connect(m_cards, &ui::CardList::cardActivated, this, &AccountTransactionView::rowActivated);
    narrowColumn->addWidget(m_cards);
    m_stack->addWidget(narrow);

    m_panel = new ui::StatePanel(m_stack, this);
    ui::StatePanel::Look look;
    look.placement = Qt::AlignTop;
    m_panel->setLook(look);
    // The empty state's button, which is set only for a filtered page in show(), is passed on as
    // clearFiltersRequested.
    connect(m_panel, &ui::StatePanel::emptyActionRequested, this, &AccountTransactionView::clearFiltersRequested);

    column->addWidget(m_top);
    column->addWidget(m_panel);
    column->addWidget(m_bottom);
}

AccountTransactionView::~AccountTransactionView() = default;

void AccountTransactionView::show(const QList<AccountTransaction> &rows, const transaction_list::TransactionList &list,
                                  const QString &period, qsizetype reportRows)
{
    // The copy comes first, because the card model and the painter read m_rows once they are told
    // the new count.
    m_rows = rows;
    const bool filtered = list.hasFilters();
    const transaction_list::Paging paging = list.paging();
    for (ui::PageBar *bar : {m_top, m_bottom})
        bar->setPages(paging.page, paging.pageCount, paging.total);
    // A filtered empty page offers a Clear filters button; an unfiltered one only says that there
    // are no transactions.
    if (filtered)
        m_panel->setEmptyMessage({.icon = QStringLiteral("search"),
                                  .text = QStringLiteral("No matching transactions found."),
                                  .button = QStringLiteral("Clear filters")});
    else
        m_panel->setEmptyMessage({.icon = QStringLiteral("receipt"), .text = QStringLiteral("No transactions found.")});
    m_panel->setState(false, std::nullopt, !rows.isEmpty());

    m_table->setRows(rows);
    // The summary row is pinned with values keyed like the columns: the label under Description,
    // the period under Refer, and the count text under Balance.
    ui::Record summary{
        {QStringLiteral("description"), account_enquiry_view::summaryLabel(filtered)},
        {QStringLiteral("reference"), period},
        {QStringLiteral("balance"), account_enquiry_view::pageCountText(rows.size(), reportRows, filtered)},
    };
    m_table->setPinnedRows({ui::PinnedRow{.values = summary, .name = QStringLiteral("summaryRow")}}, {});

    // The card list learns the new count only after m_rows holds the new rows.
    m_cardModel->setCount(int(rows.size()));
    m_cardCount->setText(account_enquiry_view::headingCountText(rows.size(), reportRows, filtered));
    m_cardPeriod->setText(period);
    m_cardFilter->setVisible(filtered);
}

void AccountTransactionView::setNarrow(bool narrow)
{
    m_narrow = narrow;
    // Index 1 is the card page and index 0 the table, in the order they were added to the stack.
    m_stack->setCurrentIndex(narrow ? 1 : 0);
}

void AccountTransactionView::setBusy(bool busy, bool exporting)
{
    m_top->setBusy(busy);
    m_bottom->setBusy(busy);
    // The page bars follow the busy state, while the Clear filters button follows only the
    // exporting state, and only when the panel has made one.
    if (QPushButton *clear = m_panel->emptyButton())
        clear->setEnabled(!exporting);
}

const AccountTransaction *AccountTransactionView::rowAt(int index) const
{
    // Out-of-range indexes give null. The pointer points into m_rows, so it should not be kept
    // past the next show().
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    return &m_rows.at(index);
}
