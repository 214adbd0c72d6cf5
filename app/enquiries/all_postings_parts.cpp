/*
 * Builds the widgets for the all-postings enquiry. AllPostingsFilters holds the search field, the
 * period, retrieve and refresh buttons, the group and sort choosers and the sort direction, and
 * passes user actions on as signals. Its show() copies a TransactionList's settings into those
 * controls while m_filling keeps those updates from emitting signals. AllPostingsRows keeps its
 * own copy of the rows and shows it as a table or as painted cards in a stacked widget, with
 * setNarrow choosing the page. Clicks come out as rowActivated for details or accountActivated for
 * an account's enquiry, both given as row indices.
 */
#include "enquiries/all_postings_parts.h"

#include "core/ui/button_text.h"
#include "core/ui/card_list.h"
#include "core/ui/flow_layout.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/record_table.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "enquiries/services/all_postings_view.h"
#include "enquiries/services/transaction_list.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// This is the position of "Account" in postingColumns (Date 0, Type 1, Account 2); the click
// handler in AllPostingsRows uses it, so it must follow that order.
constexpr int kAccountColumn = 2;

QList<ui::TableColumn> postingColumns()
{
    using Row = AccountTransaction;
    // Turns a pointer to a double member into a cell formatted by all_postings_view::_amount, so
    // the five amount columns share one format.
    const auto amount = [](double Row::*field) {
        return ui::cell<Row>([field](const Row &r) { return QVariant(all_postings_view::_amount(r.*field)); });
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The weights add up to 1.0: 0.61 for the five text columns plus 5 × 0.078 for the amounts.
    // The Account cell always has the Success tone and a tooltip prefix, because it acts as a
    // link.
    return {
        {.title = QStringLiteral("Date"),
         .key = QStringLiteral("date"),
         .weight = 0.087,
         .read = ui::cell<Row>([](const Row &r) { return QVariant(all_postings_view::_formatDate(r.date)); })},
        {.title = QStringLiteral("Type"),
         .key = QStringLiteral("type"),
         .weight = 0.082,
         .read = ui::cell<Row>([](const Row &r) { return QVariant(PostingCategory::displayType(r.type)); })},
        {.title = QStringLiteral("Account"),
         .key = QStringLiteral("account"),
         .weight = 0.085,
         .read = ui::cell<Row>([](const Row &r) { return QVariant(r.account); }, {},
                               [](const Row &) { return ui::CellTone::Success; }),
         .tipBefore = QStringLiteral("Open account enquiry for ")},
        {.title = QStringLiteral("Description"),
         .key = QStringLiteral("description"),
         .weight = 0.236,
         .read = ui::cell(&Row::description)},
        {.title = QStringLiteral("Refer"),
         .key = QStringLiteral("reference"),
         .weight = 0.12,
         .read = ui::cell(&Row::reference)},
        {.title = QStringLiteral("Bus-Dr"),
         .key = QStringLiteral("businessDebit"),
         .align = right,
         .weight = 0.078,
         .read = amount(&Row::businessDebit)},
        {.title = QStringLiteral("Bus-Cr"),
         .key = QStringLiteral("businessCredit"),
         .align = right,
         .weight = 0.078,
         .read = amount(&Row::businessCredit)},
        {.title = QStringLiteral("Tst-Dr"),
         .key = QStringLiteral("trustDebit"),
         .align = right,
         .weight = 0.078,
         .read = amount(&Row::trustDebit)},
        {.title = QStringLiteral("Tst-Cr"),
         .key = QStringLiteral("trustCredit"),
         .align = right,
         .weight = 0.078,
         .read = amount(&Row::trustCredit)},
        {.title = QStringLiteral("Balance"),
         .key = QStringLiteral("balance"),
         .align = right,
         .weight = 0.078,
         .read = amount(&Row::balance)},
    };
}

// One posting as a card: the date and the account (a link, the card's button), the
// description, the type and reference, four amount boxes and the balance.
class PostingCardPainter : public ui::CardPainter {
public:
    // The painter holds a pointer to the rows owned by AllPostingsRows, not a copy, and reads
    // their current contents on each paint; that list must outlive the painter, and every row
    // index given must be within it.
    explicit PostingCardPainter(const QList<AccountTransaction> *rows) : m_rows(rows) {}

    // At 150 the inner rect is 134 pixels tall: the amount boxes end 105 pixels below its top and
    // the balance line starts at 115, so a smaller height would make them overlap.
    int height(int, int) const override { return 150; }
    // Every card activates; a blank account only disables the account button.
    bool activates(int) const override { return true; }
    Action action(int row) const override
    {
        const QString account = m_rows->at(row).account;
        return {.text = account,
                .tooltip = QStringLiteral("Open account enquiry for ") + account,
                .enabled = !account.trimmed().isEmpty(),
                .outlined = true};
    }
    QRect actionRect(const QRect &rect, int) const override
    {
        // The button is 130 wide and sits 10 pixels from the right edge; the date at the top is
        // given r.width() - 150, so it ends before the button.
        return QRect(rect.right() - 140, rect.top() + 6, 130, 26);
    }

    void paint(QPainter *p, const QRect &rect, int row) const override
    {
        const AccountTransaction &t = m_rows->at(row);
        const QRect r = rect.adjusted(12, 8, -12, -8);
        // save() and restore() keep the font, pen and brush set here from leaking into the next
        // card.
        p->save();
        QFont bold = p->font();
        bold.setBold(true);
        QFont small = p->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        p->setPen(theme::mutedText());
        p->drawText(QRect(r.left(), r.top(), r.width() - 150, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    all_postings_view::_formatDate(t.date));
        p->setFont(bold);
        p->setPen(theme::strongText());
        const QRect description(r.left(), r.top() + 26, r.width(), 20);
        p->drawText(description, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(bold).elidedText(t.description, Qt::ElideRight, description.width()));
        p->setFont(small);
        p->setPen(theme::mutedText());
        const QRect meta(r.left(), description.bottom() + 2, r.width(), 18);
        p->drawText(meta, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(small).elidedText(PostingCategory::displayType(t.type) + QStringLiteral("  ·  Ref ") +
                                                       t.reference,
                                                   Qt::ElideRight, meta.width()));
        const QList<QPair<QString, double>> boxes{{QStringLiteral("BUS-DR"), t.businessDebit},
                                                  {QStringLiteral("BUS-CR"), t.businessCredit},
                                                  {QStringLiteral("TST-DR"), t.trustDebit},
                                                  {QStringLiteral("TST-CR"), t.trustCredit}};
        // Four boxes share the width with three 6-pixel gaps: an inner width of 400 gives (400 -
        // 18) / 4 = 95 per box, at offsets 0, 101, 202 and 303. The integer division may leave up
        // to 3 pixels unused on the right.
        const int boxWidth = (r.width() - 3 * 6) / 4;
        for (int i = 0; i < boxes.size(); ++i) {
            const QRect box(r.left() + i * (boxWidth + 6), meta.bottom() + 6, boxWidth, 36);
            p->setPen(Qt::NoPen);
            p->setBrush(theme::fill());
            p->drawRoundedRect(box, 4, 4);
            p->setPen(theme::mutedText());
            // The label sits at the box's top left and the amount at its bottom right, both inside
            // the same box.
            p->drawText(box.adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignTop, boxes[i].first);
            p->setPen(theme::text());
            p->drawText(box.adjusted(4, 0, -4, -2), Qt::AlignRight | Qt::AlignBottom,
                        all_postings_view::_amount(boxes[i].second));
        }
        // The label and the amount are drawn into the same rect, one aligned left and one aligned
        // right.
        const QRect balance(r.left(), r.bottom() - 18, r.width(), 18);
        p->setPen(theme::mutedText());
        p->drawText(balance, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Balance: "));
        p->setFont(bold);
        p->setPen(theme::strongText());
        p->drawText(balance, Qt::AlignRight | Qt::AlignVCenter, all_postings_view::_amount(t.balance));
        p->restore();
    }

private:
    const QList<AccountTransaction> *m_rows;
};

// Auto-default is turned off so that, inside a dialog, none of these buttons becomes the default
// that Enter presses.
QPushButton *flatButton(QWidget *parent, const QString &text, const char *icon, const char *name)
{
    auto *b = new QPushButton(ui::icon(icon, ui::IconTone::Text), ui::buttonText(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(38);
    return b;
}

// Puts a caption label above the input with no margins and 2 pixels of spacing.
QWidget *captioned(QWidget *parent, const QString &caption, QWidget *input)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *label = new QLabel(caption, box);
    ui::setRole(label, "fieldLabel");
    column->addWidget(label);
    column->addWidget(input);
    return box;
}

} // namespace

AllPostingsFilters::AllPostingsFilters(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("filters"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_search = ui::FieldBox::withLineEdit(QStringLiteral("postingSearch"), QStringLiteral("Search loaded transactions"),
                                          QStringLiteral("search"), this);
    m_search->edit()->setPlaceholderText(QStringLiteral("Account, description, reference, or type"));
    m_search->edit()->setClearButtonEnabled(true);
    column->addWidget(m_search);
    // textEdited fires only when the user types, while textChanged also fires for text set by
    // code; both are passed on separately.
    connect(m_search->edit(), &QLineEdit::textEdited, this, &AllPostingsFilters::searchEdited);
    connect(m_search->edit(), &QLineEdit::textChanged, this, &AllPostingsFilters::searchChanged);

    auto *controls = new QWidget(this);
    auto *flow = new ui::FlowLayout(controls, 10, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // The period button starts with no text; show() fills in the period.
    m_period = flatButton(controls, QString(), "date-range", "period");
    m_retrieve = flatButton(controls, QStringLiteral("Retrieve"), "search", "retrieve");
    ui::setRole(m_retrieve, "primary");
    m_refresh = flatButton(controls, QStringLiteral("Refresh"), "refresh", "refresh");
    m_groups = new QComboBox(controls);
    m_groups->setObjectName(QStringLiteral("groupList"));
    m_groups->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_sorts = new QComboBox(controls);
    m_sorts->setObjectName(QStringLiteral("sortList"));
    m_direction = flatButton(controls, QStringLiteral("Ascending"), "arrow-up", "direction");
    flow->addWidget(m_period);
    flow->addWidget(m_retrieve);
    flow->addWidget(m_refresh);
    flow->addWidget(captioned(controls, QStringLiteral("Transaction type or group"), m_groups));
    flow->addWidget(captioned(controls, QStringLiteral("Sort by"), m_sorts));
    flow->addWidget(m_direction);
    column->addWidget(controls);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    ui::setRole(m_status, "muted");
    column->addWidget(m_status);

    connect(m_period, &QPushButton::clicked, this, &AllPostingsFilters::periodClicked);
    // Retrieve and Refresh both emit the same loadRequested signal.
    connect(m_retrieve, &QPushButton::clicked, this, &AllPostingsFilters::loadRequested);
    connect(m_refresh, &QPushButton::clicked, this, &AllPostingsFilters::loadRequested);
    // activated fires only on a user's choice; the m_filling check also silences any activation
    // while show() rebuilds the items.
    connect(m_groups, &QComboBox::activated, this, [this](int i) {
        if (!m_filling)
            emit groupChosen(i);
    });
    connect(m_sorts, &QComboBox::activated, this, [this](int i) {
        if (!m_filling)
            emit sortChosen(i);
    });
    connect(m_direction, &QPushButton::clicked, this, &AllPostingsFilters::directionClicked);
}

QLineEdit *AllPostingsFilters::searchEdit() const
{
    return m_search->edit();
}

void AllPostingsFilters::show(const transaction_list::TransactionList &list, const QString &period,
                              const QString &status)
{
    // m_filling stays set for the whole update, so no chooser signal escapes while the controls
    // are filled in.
    m_filling = true;
    m_period->setText(period);
    const QStringList entries = list.chooserEntries();
    QStringList current;
    for (int i = 0; i < m_groups->count(); ++i)
        current << m_groups->itemText(i);
    const transaction_list::Settings &s = list.settings();
    // A chosen code no longer among the rows stays listed, and its filter applies.
    QStringList wanted = entries;
    if (s.typeCode && !wanted.contains(*s.typeCode))
        wanted << *s.typeCode;
    // The items are rebuilt only when the list differs, so the chooser is not cleared and refilled
    // on every refresh.
    if (current != wanted) {
        m_groups->clear();
        m_groups->addItems(wanted);
    }
    // The chosen code is placed after the entries, so an example list {A, B} with code X becomes
    // A, B, X at index 2, and the group indices of the entries stay the same.
    m_groups->setCurrentIndex(s.typeCode ? int(wanted.indexOf(*s.typeCode)) : s.group);
    // The sort labels are added only once, when the chooser is still empty.
    if (m_sorts->count() == 0)
        m_sorts->addItems(list.sortLabels());
    m_sorts->setCurrentIndex(s.sort);
    // The direction button is hidden for the sort at index 0.
    m_direction->setVisible(s.sort != 0);
    m_direction->setText(s.ascending ? QStringLiteral("Ascending") : QStringLiteral("Descending"));
    m_direction->setIcon(ui::icon(s.ascending ? "arrow-up" : "arrow-down", ui::IconTone::Text));
    m_status->setText(status);
    m_filling = false;
}

// Search is disabled while loading and after a failure, but the other controls only while loading,
// so the user can retry after an error.
void AllPostingsFilters::setEnabledFor(bool loading, bool failed)
{
    m_search->setEnabled(!loading && !failed);
    for (QWidget *w : std::initializer_list<QWidget *>{m_period, m_retrieve, m_refresh, m_groups, m_sorts, m_direction})
        w->setEnabled(!loading);
}

AllPostingsRows::AllPostingsRows(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("postingRows"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Page 0 of the stack is the table with its band and page 1 is the cards; setNarrow relies on
    // this order.
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    auto *wide = new QWidget(m_stack);
    auto *wideColumn = new QVBoxLayout(wide);
    wideColumn->setContentsMargins(0, 0, 0, 0);
    wideColumn->setSpacing(0);
    m_band = new QLabel(wide);
    m_band->setObjectName(QStringLiteral("band"));
    ui::setRole(m_band, "strong");
    m_band->setContentsMargins(8, 6, 8, 6);
    m_table = new ui::RecordTable(wide);
    m_table->setObjectName(QStringLiteral("postingsTable"));
    m_table->setColumns(postingColumns());
    m_table->setMinimumTableWidth(kTableWidth);
    m_table->setAlternatingRows(true);
    wideColumn->addWidget(m_band);
    wideColumn->addWidget(m_table, 1);
    m_stack->addWidget(wide);
    // A click on the account opens the account; anywhere else on the row, or on a row without an
    // account, its details (Enter and a double click too).
    connect(m_table->view(), &QTableView::clicked, this, [this](const QModelIndex &index) {
        const AccountTransaction *row = rowAt(index.row());
        // rowAt returns null for an index outside the rows, and that case falls through to
        // rowActivated.
        if (index.column() == kAccountColumn && row && !row->account.trimmed().isEmpty())
            emit accountActivated(index.row());
        else
            emit rowActivated(index.row());
    });
    // Enter and double clicks always open the row's details, even on the Account column.
    connect(m_table, &ui::RecordTable::activated, this, &AllPostingsRows::rowActivated);

    m_cardModel = new ui::CardModel(this);
    m_cardModel->setText([this](int row) { return m_rows.at(row).account + u' ' + m_rows.at(row).description; });
    m_cards = new ui::CardList(m_cardModel, new PostingCardPainter(&m_rows), m_stack);
    m_cards->setObjectName(QStringLiteral("postingCards"));
    connect(m_cards, &ui::CardList::cardActivated, this, &AllPostingsRows::rowActivated);
    // The action button's index argument is ignored; any triggered action opens the account of
    // that row.
    connect(m_cards, &ui::CardList::actionTriggered, this, [this](int row, int) { emit accountActivated(row); });
    m_stack->addWidget(m_cards);
}

AllPostingsRows::~AllPostingsRows() = default;

void AllPostingsRows::show(QList<AccountTransaction> rows, const QString &band)
{
    // m_rows is replaced before the card count is set, so the painter never sees a count larger
    // than the list it reads.
    m_rows = std::move(rows);
    m_band->setText(band);
    m_table->setRows(m_rows);
    m_cardModel->setCount(int(m_rows.size()));
}

void AllPostingsRows::setNarrow(bool narrow)
{
    m_narrow = narrow;
    // True shows the cards and false shows the table; the choice is also stored in m_narrow.
    m_stack->setCurrentIndex(narrow ? 1 : 0);
}

const AccountTransaction *AllPostingsRows::rowAt(int index) const
{
    // Returns null for any index outside the rows, such as -1 from an invalid model index.
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    return &m_rows.at(index);
}
