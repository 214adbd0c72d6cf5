#include "statements/invoice_lines_model.h"

#include "core/ui/icons.h"
#include "core/ui/theme.h"
#include "statements/services/invoice_screen_state.h"

#include <QFont>
#include <QSet>

InvoiceLinesModel::InvoiceLinesModel(InvoiceScreenState *state, QObject *parent)
    : QAbstractTableModel(parent), m_state(state)
{
    connect(state, &InvoiceScreenState::rowsReset, this, &InvoiceLinesModel::rebuild);
    connect(state, &InvoiceScreenState::rowInserted, this, &InvoiceLinesModel::rebuild);
    connect(state, &InvoiceScreenState::rowRemoved, this, &InvoiceLinesModel::rebuild);
    connect(state, &InvoiceScreenState::rowMoved, this, &InvoiceLinesModel::rebuild);
    connect(state, &InvoiceScreenState::rowChanged, this, &InvoiceLinesModel::onRowChanged);
    rebuild();
}

const InvoiceLine &InvoiceLinesModel::line(int row) const
{
    static const InvoiceLine none;
    auto found = m_lines.constFind(m_keys.value(row));
    return found == m_lines.constEnd() ? none : *found;
}

bool InvoiceLinesModel::isReadOnly(int row) const
{
    if (row < 0 || row >= lineCount())
        return true;
    const StatementTransaction &r = m_state->rows()[row];
    // The first place is never rewritten by the controller, whatever its type: its fields
    // would take edits the balances ignore.
    return row == 0 || statement_rows::isInterest(r) || statement_rows::isCommission(r);
}

bool InvoiceLinesModel::hasMenu(int row) const
{
    return m_state->isRowEditable(row);
}

void InvoiceLinesModel::rebuild()
{
    beginResetModel();
    const QList<StatementTransaction> &rows = m_state->rows();
    m_keys.clear();
    m_keys.reserve(rows.size());
    QSet<QString> kept;
    for (const StatementTransaction &row : rows) {
        const QString key = m_state->rowKey(row.id);
        m_keys.append(key);
        kept.insert(key);
        m_lines[key].follow(row, m_state->quantity(row.id));
    }
    for (auto it = m_lines.begin(); it != m_lines.end();)
        it = kept.contains(it.key()) ? std::next(it) : m_lines.erase(it);
    recompute();
    endResetModel();
    emit linesReset();
}

void InvoiceLinesModel::onRowChanged(int row)
{
    if (row < 0 || row >= lineCount())
        return;
    const StatementTransaction &r = m_state->rows()[row];
    InvoiceLine &line = m_lines[m_keys[row]];
    if (m_keys[row] == m_handing) {
        line.noteHandled(r);
        m_handing.clear();
    }
    line.follow(r, m_state->quantity(r.id));
    recompute();
    emitFrom(row);
}

void InvoiceLinesModel::recompute()
{
    const QList<StatementTransaction> &rows = m_state->rows();
    m_running.resize(rows.size());
    double balance = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        balance += statement_rows::rowAmount(rows[i]) * m_state->quantity(rows[i].id);
        m_running[i] = balance;
    }
    m_closing = m_state->grandBalance();
    m_interest = statement_figures::totalInterest(rows);
}

void InvoiceLinesModel::emitFrom(int row)
{
    emit dataChanged(index(row, 0), index(rowCount() - 1, ColumnCount - 1));
    emit lineChanged(row);
}

void InvoiceLinesModel::editLine(int row, Column column, const QString &text)
{
    if (isReadOnly(row))
        return;
    const QString key = m_keys[row];
    InvoiceLine &line = m_lines[key];
    std::optional<InvoiceLine::Edit> edit;
    switch (column) {
    case Description:
        edit = line.editDescription(text);
        break;
    case Fee:
        edit = line.editFee(text);
        break;
    case Quantity:
        edit = line.editQuantity(text);
        break;
    default:
        return;
    }
    if (!edit) {
        emitFrom(row); // the line total falls back to the screen's quantity
        return;
    }
    m_handing = key;
    m_state->changeLine(row, edit->description, edit->fee, edit->quantity);
    if (!m_handing.isEmpty()) { // the controller changed nothing
        m_handing.clear();
        emitFrom(row);
    }
}

int InvoiceLinesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_keys.isEmpty())
        return 0;
    return lineCount() + 2;
}

int InvoiceLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant InvoiceLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole) {
        if (section == Description)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (section >= Fee)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Item:
        return QStringLiteral("Item");
    case Date:
        return QStringLiteral("Date");
    case Description:
        return QStringLiteral("Description");
    case Quantity:
        return QStringLiteral("Quantity");
    case Fee:
        return QStringLiteral("Fee");
    case LineTotal:
        return QStringLiteral("Line Total");
    case Balance:
        return QStringLiteral("Balance");
    default:
        return QString();
    }
}

Qt::ItemFlags InvoiceLinesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() >= lineCount())
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column();
    if ((column == Description || column == Quantity || column == Fee) && !isReadOnly(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool InvoiceLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    editLine(index.row(), Column(index.column()), value.toString());
    return true;
}

QVariant InvoiceLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (row < lineCount())
        return lineData(row, index.column(), role);
    return totalsData(row == lineCount() ? ClosingBalance : TotalInterest, index.column(), role);
}

QVariant InvoiceLinesModel::lineData(int row, int column, int role) const
{
    const StatementTransaction &r = m_state->rows()[row];
    const InvoiceLine &l = line(row);
    switch (role) {
    case KindRole:
        return int(Line);
    case NegativeRole:
        return m_running.value(row) < -0.005;
    case ReadOnlyRole:
        return isReadOnly(row);
    case HasMenuRole:
        return hasMenu(row);
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case Item:
            return QString::number(row + 1);
        case Date:
            return invoice_line::slicedDate(r.date);
        case Description:
            return l.descriptionText();
        case Quantity:
            return l.quantityText();
        case Fee:
            return role == Qt::EditRole ? l.feeText() : QStringLiteral("R ") + l.feeText();
        case LineTotal:
            return invoice_line::money(l.lineTotal());
        case Balance:
            return invoice_line::money(m_running.value(row));
        default:
            return {};
        }
    case Qt::ToolTipRole:
        return column == Menu && hasMenu(row) ? QStringLiteral("Options") : QVariant();
    case Qt::AccessibleTextRole:
        return column == Menu && hasMenu(row) ? QStringLiteral("Options") : QVariant();
    case Qt::DecorationRole:
        return column == Menu && hasMenu(row) ? ui::icon("more-vert", ui::IconTone::Text) : QVariant();
    case Qt::TextAlignmentRole:
        if (column == Description)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (column >= Fee && column != Menu)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        return row % 2 == 0 ? theme::surface() : theme::surfaceMuted();
    case Qt::ForegroundRole:
        if ((column == Description || column == Quantity || column == Fee) && isReadOnly(row))
            return theme::disabledText();
        return theme::text();
    default:
        return {};
    }
}

QVariant InvoiceLinesModel::totalsData(Kind kind, int column, int role) const
{
    const bool negative = kind == ClosingBalance && m_closing < -0.005;
    switch (role) {
    case KindRole:
        return int(kind);
    case NegativeRole:
        return negative;
    case ReadOnlyRole:
        return true;
    case HasMenuRole:
        return false;
    case Qt::DisplayRole:
        if (column == Description)
            return kind == ClosingBalance ? QStringLiteral("CLOSING BALANCE") : QStringLiteral("TOTAL INTEREST");
        if (column == Balance)
            return invoice_line::plainAmount(kind == ClosingBalance ? m_closing : m_interest);
        return {};
    case Qt::TextAlignmentRole:
        return column == Balance ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::BackgroundRole:
        if (kind == TotalInterest)
            return theme::selectedFill();
        return negative ? theme::dangerContainer() : theme::greyPage();
    case Qt::ForegroundRole:
        return negative && column == Balance ? theme::danger() : theme::strongText();
    default:
        return {};
    }
}
