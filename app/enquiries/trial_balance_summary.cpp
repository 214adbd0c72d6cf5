/*
 * Shows the summary of a loaded balances report in two panels. The general panel holds four
 * captioned value boxes, a grand total box and a document bar; the trial balance panel holds seven
 * summary lines, drawn as a table in a wide window and as painted cards in a narrow one. show()
 * fills the label texts, and place() lays everything out in one of three arrangements: narrow,
 * wide on one row, or wide on two rows. setNarrow() and resizeEvent() choose the arrangement by
 * comparing the width with oneRowWidth(). Each call to place() also rebuilds the table records and
 * card lines from m_loaded, and the card painter and model read m_lineCards directly.
 */
#include "enquiries/trial_balance_summary.h"

#include "core/ui/card_list.h"
#include "core/ui/icons.h"
#include "core/ui/record_table.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "enquiries/balances_document_bar.h"
#include "enquiries/balances_listing_rows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

// The captions' order is the order of m_values, which show() fills by index: 0 type, 1 edate, 2
// account count, 3 transaction count.
const QStringList kCaptions{QStringLiteral("TYPE"), QStringLiteral("EDATE"), QStringLiteral("ACCOUNTS"),
                            QStringLiteral("TRANSACTIONS")};

// The labels of the seven lines, wide and narrow.
QStringList lineLabels(bool narrow)
{
    // The seven labels pair by position with the seven entries of report.summary.lines(); only the
    // third has a shorter narrow form.
    return {QStringLiteral("A-Y ACCOUNTS"),
            QStringLiteral("CASHBOOK"),
            narrow ? QStringLiteral("A-Y DIFFERENCE") : QStringLiteral("DIFFERENCE A-Y ACCOUNTS / CASHBOOK"),
            QStringLiteral("Z ACCOUNTS"),
            QStringLiteral("CASHBOOK FINAL"),
            QStringLiteral("FINAL DIFFERENCE"),
            QStringLiteral("TRIAL BALANCE")};
}

// Returned as an int so it can be stored under the record's "tone" key, which the BALANCE column
// reads through its toneKey; zero counts as Normal.
int toneOf(Money value)
{
    return int(value.cents() < 0 ? ui::CellTone::Danger : ui::CellTone::Normal);
}

// A line of the wide table; only its balance is red below 0.
ui::Record lineRecord(const QString &label, const BalanceSummaryItem &item)
{
    const Money balance = balances::cents(item.balance);
    return {{QStringLiteral("label"), label},
            {QStringLiteral("business"), QVariant::fromValue(balances::cents(item.business))},
            {QStringLiteral("trust"), QVariant::fromValue(balances::cents(item.trust))},
            {QStringLiteral("balance"), QVariant::fromValue(balance)},
            {QStringLiteral("tone"), toneOf(balance)}};
}

QList<ui::TableColumn> lineColumns()
{
    return {
        {.title = QStringLiteral("DESCRIPTION"), .key = QStringLiteral("label"), .weight = 5},
        {.title = QStringLiteral("BUSINESS"),
         .key = QStringLiteral("business"),
         .format = ui::CellFormat::Money,
         .weight = 2,
         .fit = ui::ColumnFit::Text},
        {.title = QStringLiteral("TRUST"),
         .key = QStringLiteral("trust"),
         .format = ui::CellFormat::Money,
         .weight = 2,
         .fit = ui::ColumnFit::Text},
        {.title = QStringLiteral("BALANCE"),
         .key = QStringLiteral("balance"),
         .format = ui::CellFormat::Money,
         .weight = 2,
         .toneKey = QStringLiteral("tone"),
         .fit = ui::ColumnFit::Text},
    };
}

// The value label goes back through the out parameter so the caller can keep it for setText. The
// caption is created first, and the constructor looks it up with findChild to change the grand
// total's caption.
QFrame *valueBox(QWidget *parent, const QString &caption, QLabel **value)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("summaryCard"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    auto *label = new QLabel(caption, box);
    ui::setRole(label, "detail");
    *value = new QLabel(box);
    (*value)->setObjectName(QStringLiteral("summaryValue"));
    column->addWidget(label);
    column->addWidget(*value);
    return box;
}

// The narrow window's cards: the line's label, then "BUSINESS", "TRUST" and "BALANCE" side by
// side, each red below 0; the last line, the trial balance itself, on a light ground with a
// dark border and in heavier type.
class TrialLinePainter final : public ui::CardPainter {
public:
    explicit TrialLinePainter(const QList<TrialBalanceLine> *lines) : m_lines(lines) {}

    // Every card has the same height, whatever its width or row: 2 * 12 + 22 + 18 + 22 = 86 px.
    int height(int, int) const override { return 2 * kPad + kLabel + kCaption + kValue; }

    Frame frame(int row) const override
    {
        // Only the last card, the trial balance line, gets the dark 1.5 px outline and the light
        // fill; every other card keeps the default frame.
        if (row == m_lines->size() - 1)
            return {.outline = theme::ink(), .fill = theme::fill(), .outlineWidth = 1.5};
        return {};
    }

    void paint(QPainter *painter, const QRect &rect, int row) const override
    {
        const TrialBalanceLine &line = m_lines->at(row);
        const bool last = row == m_lines->size() - 1;
        painter->save();
        const QRect inner = rect.adjusted(kPad, kPad, -kPad, -kPad);
        QFont font = painter->font();
        font.setBold(true);
        if (last)
            font.setWeight(QFont::Black);
        painter->setFont(font);
        painter->setPen(theme::strongText());
        const QRect labelRect(inner.left(), inner.top(), inner.width(), kLabel);
        painter->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(line.label, Qt::ElideRight, inner.width()));
        const std::array<std::pair<QString, Money>, 3> figures{{{QStringLiteral("BUSINESS"), line.business},
                                                                {QStringLiteral("TRUST"), line.trust},
                                                                {QStringLiteral("BALANCE"), line.balance}}};
        // Three equal columns, so an inner width of 300 gives 100 px each, with text drawn in 96
        // px to leave a 4 px gap before the next figure.
        const int width = inner.width() / 3;
        QFont caption = painter->font();
        caption.setWeight(QFont::DemiBold);
        // Captions are three quarters of the bold font's point size, so a 12 pt font gives 9 pt
        // captions.
        caption.setPointSizeF(caption.pointSizeF() * 0.75);
        QFont value = painter->font();
        // The value font copies the label font, so the last card keeps its Black weight while the
        // others drop to DemiBold.
        if (!last)
            value.setWeight(QFont::DemiBold);
        for (int i = 0; i < 3; ++i) {
            const int x = inner.left() + i * width;
            painter->setFont(caption);
            painter->setPen(theme::mutedText());
            painter->drawText(QRect(x, inner.top() + kLabel, width - 4, kCaption), Qt::AlignLeft | Qt::AlignVCenter,
                              figures[i].first);
            painter->setFont(value);
            painter->setPen(figures[i].second.cents() < 0 ? theme::danger() : theme::text());
            const QString text = balances_rows::amount(figures[i].second);
            painter->drawText(QRect(x, inner.top() + kLabel + kCaption, width - 4, kValue),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              painter->fontMetrics().elidedText(text, Qt::ElideMiddle, width - 4));
        }
        painter->restore();
    }

    // The card's plain text: the label, then one "NAME: amount" line for each figure, joined by
    // newlines.
    static QString text(const TrialBalanceLine &line)
    {
        return QStringList{line.label, QStringLiteral("BUSINESS: ") + balances_rows::amount(line.business),
                           QStringLiteral("TRUST: ") + balances_rows::amount(line.trust),
                           QStringLiteral("BALANCE: ") + balances_rows::amount(line.balance)}
            .join(u'\n');
    }

private:
    static constexpr int kPad = 12;
    static constexpr int kLabel = 22;
    static constexpr int kCaption = 18;
    static constexpr int kValue = 22;
    // Points at the owning widget's m_lineCards, which must outlive this painter and be refilled
    // before the model's count changes.
    const QList<TrialBalanceLine> *m_lines;
};

} // namespace

TrialBalanceSummary::TrialBalanceSummary(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trialBalanceSummary"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *general = new QFrame(this);
    m_general = general;
    general->setObjectName(QStringLiteral("filterPanel"));
    auto *generalColumn = new QVBoxLayout(general);
    generalColumn->setContentsMargins(14, 10, 14, 10);
    m_heading = new QLabel(QStringLiteral("Report Summary"), general);
    ui::setRole(m_heading, "strong");
    generalColumn->addWidget(m_heading);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(8);
    generalColumn->addLayout(m_grid);
    for (const QString &caption : kCaptions) {
        QLabel *value = nullptr;
        m_items.append(valueBox(general, caption, &value));
        m_values.append(value);
    }
    m_total = valueBox(general, QStringLiteral("GRAND TOTAL"), &m_totalValue);
    m_total->setObjectName(QStringLiteral("headerCard"));
    m_totalCaption = m_total->findChild<QLabel *>();
    m_documents = new BalancesDocumentBar(BalancesDocumentBar::Extras::ExcelAndText, general);
    column->addWidget(general);

    auto *trial = new QFrame(this);
    trial->setObjectName(QStringLiteral("filterPanel"));
    auto *trialColumn = new QVBoxLayout(trial);
    trialColumn->setContentsMargins(14, 10, 14, 10);
    auto *head = new QHBoxLayout;
    auto *mark = new QLabel(trial);
    mark->setPixmap(ui::iconPixmap("gavel", 20, mark, ui::IconTone::Primary));
    head->addWidget(mark);
    auto *title = new QLabel(QStringLiteral("TRIAL BALANCE"), trial);
    ui::setRole(title, "strong");
    head->addWidget(title, 1);
    m_trialEdate = new QLabel(trial);
    m_trialEdate->setObjectName(QStringLiteral("trialBalanceEdate"));
    ui::setRole(m_trialEdate, "muted");
    head->addWidget(m_trialEdate);
    trialColumn->addLayout(head);
    m_lines = new ui::RecordTable(trial);
    m_lines->setObjectName(QStringLiteral("trialBalanceLines"));
    m_lines->setRowHeight(38);
    m_lines->setFitToContents(true);
    m_lines->setColumns(lineColumns());
    trialColumn->addWidget(m_lines);
    m_cardModel = new ui::CardModel(trial);
    // The model's text reads the same m_lineCards the painter draws; place() sets the count only
    // after filling the list, so row stays in range.
    m_cardModel->setText([this](int row) { return TrialLinePainter::text(m_lineCards.at(row)); });
    m_cards = new ui::CardList(m_cardModel, new TrialLinePainter(&m_lineCards), trial);
    m_cards->setObjectName(QStringLiteral("trialBalanceCards"));
    m_cards->setFitToContents(true);
    m_cards->setFocusPolicy(Qt::NoFocus); // nothing on a card to act on
    m_cards->hide();
    trialColumn->addWidget(m_cards);
    column->addWidget(trial);
    place();
}

void TrialBalanceSummary::show(std::shared_ptr<const LoadedBalances> loaded)
{
    // Pointers are compared, not contents, so the same shared report passed again does nothing. A
    // null report clears m_loaded but leaves the shown texts and lines as they were.
    const bool changed = loaded != m_loaded;
    m_loaded = std::move(loaded);
    if (!m_loaded || !changed)
        return;
    const BalancesAccountsReport &report = m_loaded->report;
    m_values[0]->setText(m_loaded->accountType.toUpper());
    m_values[1]->setText(report.edate);
    m_values[2]->setText(QString::number(report.accountCount));
    m_values[3]->setText(QString::number(report.transactionCount));
    m_totalValue->setText(QStringLiteral("R ") + balances_rows::amount(report.grandTotals.balance));
    m_trialEdate->setText(report.edate);
    // place() is what rebuilds the table and cards from the new report; the texts above only cover
    // the labels.
    place();
}

int TrialBalanceSummary::cardsWidth() const
{
    // The grand total box plus each of the four boxes with one grid gap after it; oneRowWidth adds
    // a fifth gap and the document bar, matching the six widgets of the one-row arrangement.
    int width = m_total->sizeHint().width();
    for (const QFrame *item : m_items)
        width += item->sizeHint().width() + m_grid->horizontalSpacing();
    return width;
}

int TrialBalanceSummary::oneRowWidth() const
{
    const QMargins margins = m_general->layout()->contentsMargins();
    return margins.left() + margins.right() + cardsWidth() + m_grid->horizontalSpacing() +
           m_documents->sizeHint().width();
}

QSize TrialBalanceSummary::minimumSizeHint() const
{
    // The minimum width only covers the two-row arrangement: the widest of the boxes' row (or the
    // document bar) with the panel margins, or the table's minimum. In the narrow arrangement the
    // widget's own minimum stands.
    QSize least = QWidget::minimumSizeHint();
    // A wide summary may always fall back on two rows: the one row's width is no minimum.
    if (!m_narrow) {
        const QMargins margins = m_general->layout()->contentsMargins();
        least.setWidth(
            std::max(margins.left() + margins.right() + std::max(cardsWidth(), m_documents->minimumSizeHint().width()),
                     m_lines->minimumSizeHint().width()));
    }
    return least;
}

void TrialBalanceSummary::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a wide summary switches arrangement on resize, and only when crossing the one-row
    // threshold, so ordinary resizes do not rebuild the grid.
    const bool oneRow = width() >= oneRowWidth();
    if (!m_narrow && oneRow != m_oneRow) {
        m_oneRow = oneRow;
        place();
    }
}

void TrialBalanceSummary::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    // Worked out here as well, so that switching back to wide uses the current width rather than a
    // value left over from before the narrow spell.
    m_oneRow = width() >= oneRowWidth();
    place();
}

void TrialBalanceSummary::place()
{
    // Deleting a layout item does not delete its widget; the boxes and bar stay children of the
    // general panel and are placed again below.
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);
    // Every arrangement uses columns 0 to 5, so clearing the first eight stretches removes any
    // stretch left by the previous arrangement.
    for (int c = 0; c < 8; ++c)
        m_grid->setColumnStretch(c, 0);
    m_heading->setVisible(m_narrow);
    m_lines->setVisible(!m_narrow);
    m_cards->setVisible(m_narrow);
    m_totalCaption->setText(m_narrow ? QStringLiteral("GRAND TOTAL BALANCE") : QStringLiteral("GRAND TOTAL"));
    if (m_narrow) {
        for (int i = 0; i < 4; ++i)
            m_grid->addWidget(m_items[i], i / 2, i % 2);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
        m_grid->addWidget(m_total, 2, 0, 1, 2);
        m_grid->addWidget(m_documents, 3, 0, 1, 2);
    } else if (m_oneRow) {
        for (int i = 0; i < 4; ++i)
            m_grid->addWidget(m_items[i], 0, i, Qt::AlignTop);
        // The stretch on column 4 gives the document bar all the spare width, which pushes the
        // grand total to the right edge.
        m_grid->setColumnStretch(4, 1);
        m_grid->addWidget(m_documents, 0, 4);
        m_grid->addWidget(m_total, 0, 5, Qt::AlignTop);
    } else {
        // The cards on the first row, the grand total last; the document actions below them.
        for (int i = 0; i < 4; ++i)
            m_grid->addWidget(m_items[i], 0, i, Qt::AlignTop);
        m_grid->setColumnStretch(4, 1);
        m_grid->addWidget(m_total, 0, 4, Qt::AlignTop | Qt::AlignRight);
        m_grid->addWidget(m_documents, 1, 0, 1, 5);
    }
    // Without a report only the layout changes; the table and cards keep whatever they held.
    if (!m_loaded)
        return;
    const QStringList labels = lineLabels(m_narrow);
    const QList<BalanceSummaryItem> lines = m_loaded->report.summary.lines();
    QList<ui::Record> rows;
    // The first six lines become ordinary table rows, while the seventh, the trial balance, is
    // pinned below them, bold on a light shade.
    for (int i = 0; i < 6; ++i)
        rows.append(lineRecord(labels[i], lines[i]));
    m_lines->setRecords(rows);
    ui::Record last = lineRecord(labels[6], lines[6]);
    m_lines->setPinnedRows({}, {{.values = last,
                                 .bold = true,
                                 .shade = ui::PinnedRow::Shade::Light,
                                 .name = QStringLiteral("trialBalanceLine")}});
    m_lineCards.clear();
    // The cards take all seven lines, the last being the framed one the painter draws heavier.
    for (int i = 0; i < 7; ++i) {
        m_lineCards.append({.label = labels[i],
                            .business = balances::cents(lines[i].business),
                            .trust = balances::cents(lines[i].trust),
                            .balance = balances::cents(lines[i].balance)});
    }
    m_cardModel->setCount(int(m_lineCards.size()));
}

QStringList TrialBalanceSummary::values() const
{
    QStringList out;
    for (QLabel *l : m_values)
        out << l->text();
    return out;
}

QString TrialBalanceSummary::grandTotalText() const
{
    return m_totalValue->text();
}
