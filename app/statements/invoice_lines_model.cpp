/*
 * Presents InvoiceScreenState's statement rows as a table model for the table and the cards. Each
 * row has a key from the state; m_keys holds the keys in row order and m_lines holds one
 * InvoiceLine per key, so a line's object follows its key through inserts, removals and moves. The
 * state's signals become the matching model insert, remove, move or reset, with a full rebuild
 * whenever the counts disagree. Every change recomputes the running balances, the closing balance
 * and the interest. Edits travel from editLine to the state's changeLine, which answers with
 * rowChanged; m_handing marks the line so that the answer is recognised.
 */
#include "statements/invoice_lines_model.h"

#include "core/ui/icons.h"
#include "core/ui/theme.h"
#include "statements/services/invoice_screen_state.h"

#include <QSet>
#include <algorithm>

InvoiceLinesModel::InvoiceLinesModel(InvoiceScreenState *state, QObject *parent)
    : QAbstractTableModel(parent), m_state(state)
{
    connect(state, &InvoiceScreenState::rowsReset, this, &InvoiceLinesModel::rebuild);
    connect(state, &InvoiceScreenState::rowInserted, this, &InvoiceLinesModel::onRowInserted);
    connect(state, &InvoiceScreenState::rowRemoved, this, &InvoiceLinesModel::onRowRemoved);
    connect(state, &InvoiceScreenState::rowMoved, this, &InvoiceLinesModel::onRowMoved);
    connect(state, &InvoiceScreenState::rowChanged, this, &InvoiceLinesModel::onRowChanged);
    rebuild();
}

// A row out of range, or a key with no line, gives one shared default InvoiceLine, so the
// reference always points at a live object.
const InvoiceLine &InvoiceLinesModel::line(int row) const
{
    static const InvoiceLine none;
    auto found = m_lines.constFind(m_keys.value(row));
    return found == m_lines.constEnd() ? none : *found;
}

// A row out of range counts as read-only, so editLine and flags refuse it.
bool InvoiceLinesModel::isReadOnly(int row) const
{
    if (row < 0 || row >= lineCount())
        return true;
    const StatementTransaction &r = m_state->rows()[row];
    // The first place is never rewritten by the controller, whatever its type: its fields
    // would take edits the balances ignore.
    return row == 0 || statement_rows::isInterest(r) || statement_rows::isCommission(r) || m_state->isSavedItem(r.id);
}

bool InvoiceLinesModel::hasMenu(int row) const
{
    return m_state->hasRowMenu(row);
}

// A saved item's reason comes before the calculated one; a row past the end gives empty text.
QString InvoiceLinesModel::readOnlyReason(int row) const
{
    if (!isReadOnly(row) || row >= lineCount())
        return QString();
    if (m_state->isSavedItem(m_state->rows()[row].id))
        return QStringLiteral("A saved item cannot be changed here.");
    return QStringLiteral("Calculated automatically: it cannot be changed here.");
}

QString InvoiceLinesModel::dateReview(int row) const
{
    if (row < 0 || row >= lineCount() || !m_state->needsDateReview(m_state->rows()[row].id))
        return QString();
    return QStringLiteral("Please check this date: it lies over %1 years from today or from the date before it, "
                          "so no interest was charged for that period.")
        .arg(statement_rows::kPlausibleYears);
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
        // A key still present keeps its InvoiceLine, which follow updates; two rows with one key
        // share one line.
        m_lines[key].follow(row, m_state->quantity(row.id));
    }
    for (auto it = m_lines.begin(); it != m_lines.end();)
        it = kept.contains(it.key()) ? std::next(it) : m_lines.erase(it);
    // Balances are recomputed before endResetModel, so views reading after the reset see the new
    // figures.
    recompute();
    endResetModel();
    emit linesReset();
    emit lineCountChanged();
    emit totalsChanged();
}

void InvoiceLinesModel::onRowInserted(int row)
{
    const QList<StatementTransaction> &rows = m_state->rows();
    // The state must already hold the new row, with the model one behind: with 5 keys and 6 rows,
    // row 2 is inserted at 2; anything else rebuilds.
    if (row < 0 || row >= rows.size() || rows.size() != m_keys.size() + 1) {
        rebuild();
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    const QString key = m_state->rowKey(rows[row].id);
    m_keys.insert(row, key);
    m_lines[key].follow(rows[row], m_state->quantity(rows[row].id));
    recompute();
    endInsertRows();
    // The lines after the new one now hold other balances, so they are reported from row + 1; the
    // new line itself comes with rowsInserted.
    if (row + 1 < lineCount())
        emitFrom(row + 1);
    emit lineCountChanged();
    emit totalsChanged();
}

void InvoiceLinesModel::onRowRemoved(int row)
{
    // Same check as for insertion: the state must hold one row fewer than the model has keys.
    if (row < 0 || row >= lineCount() || m_state->rows().size() != m_keys.size() - 1) {
        rebuild();
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    const QString key = m_keys.takeAt(row);
    // A key shared with another row keeps its line.
    if (!m_keys.contains(key))
        m_lines.remove(key);
    recompute();
    endRemoveRows();
    // The line that followed now sits at row and its balance changed; after the last line is
    // removed, only the totals change.
    if (row < lineCount())
        emitFrom(row);
    emit lineCountChanged();
    emit totalsChanged();
}

void InvoiceLinesModel::onRowMoved(int from, int to)
{
    // Moving a row onto itself changes nothing; any out-of-range place rebuilds.
    if (from < 0 || from >= lineCount() || to < 0 || to >= lineCount() || from == to) {
        if (from != to)
            rebuild();
        return;
    }
    // Qt takes the destination before the move, so a move down names the place after to: from 1 to
    // 3 passes 4, and QList::move then puts the key at 3.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    m_keys.move(from, to);
    recompute();
    endMoveRows();
    // Balances change from the earlier of the two places down; the count does not, so
    // lineCountChanged is not sent.
    emitFrom(std::min(from, to));
    emit totalsChanged();
}

void InvoiceLinesModel::onRowChanged(int row)
{
    if (row < 0 || row >= lineCount())
        return;
    const StatementTransaction &r = m_state->rows()[row];
    InvoiceLine &line = m_lines[m_keys[row]];
    // A change that answers this model's own edit is noted on the line before it follows the row,
    // and clearing the marker tells editLine that the controller acted.
    if (m_keys[row] == m_handing) {
        line.noteHandled(r);
        m_handing.clear();
    }
    line.follow(r, m_state->quantity(r.id));
    recompute();
    emitFrom(row);
}

// m_running[i] holds the balance after line i, built by addHeld over each line total; m_closing is
// the last of these, or a default Money when there are no rows.
void InvoiceLinesModel::recompute()
{
    const QList<StatementTransaction> &rows = m_state->rows();
    m_running.resize(rows.size());
    Money balance;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        balance = statement_rows::addHeld(balance, statement_rows::lineTotal(rows[i], m_state->quantities()));
        m_running[i] = balance;
    }
    m_closing = balance;
    m_interest = statement_figures::totalInterest(rows);
}

void InvoiceLinesModel::emitFrom(int row)
{
    // dataChanged spans from row to the last line over every column, since each balance below
    // depends on the lines above; lineChanged and totalsChanged are sent even for a row past the
    // end.
    if (row < lineCount())
        emit dataChanged(index(row, 0), index(lineCount() - 1, ColumnCount - 1));
    emit lineChanged(row);
    emit totalsChanged();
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
    // The marker must be set before changeLine, as the state's rowChanged can arrive, and clear
    // it, inside that call.
    m_handing = key;
    m_state->changeLine(row, edit->description, edit->fee, edit->quantity);
    if (!m_handing.isEmpty()) { // the controller changed nothing
        m_handing.clear();
        emitFrom(row);
    }
}

int InvoiceLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : lineCount();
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
        // Fee and every column after it align right, Description aligns left, and the rest are
        // centred.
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
    // Only the three text columns of a writable line are editable.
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
    // Returns true once the text reaches editLine, even if it made no edit; the state's answer
    // shows in later signals.
    editLine(index.row(), Column(index.column()), value.toString());
    return true;
}

QVariant InvoiceLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.row() >= lineCount())
        return {};
    return lineData(index.row(), index.column(), role);
}

QVariant InvoiceLinesModel::lineData(int row, int column, int role) const
{
    const StatementTransaction &r = m_state->rows()[row];
    const InvoiceLine &l = line(row);
    switch (role) {
    case NegativeRole:
        return m_running.value(row) < Money();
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
            // The editor gets the bare fee; only the display adds "R ".
            return role == Qt::EditRole ? l.feeText() : QStringLiteral("R ") + l.feeText();
        case LineTotal:
            return l.lineTotal().rand();
        case Balance:
            return m_running.value(row).rand();
        default:
            return {};
        }
    case DateReviewRole:
        return dateReview(row);
    case Qt::ToolTipRole:
        if (column == Menu && hasMenu(row))
            return QStringLiteral("Options");
        if (column == Date)
            return dateReview(row).isEmpty() ? QVariant() : QVariant(dateReview(row));
        if (column == Description || column == Quantity || column == Fee) {
            const QString reason = readOnlyReason(row);
            if (column == Description) // a description cut short reads in full here
                return reason.isEmpty() ? l.descriptionText() : l.descriptionText() + u'\n' + reason;
            return reason.isEmpty() ? QVariant() : QVariant(reason);
        }
        return {};
    case Qt::AccessibleTextRole:
        return column == Menu && hasMenu(row) ? QStringLiteral("Options") : QVariant();
    case Qt::DecorationRole:
        // Only a line with a menu shows the menu icon; a date needing review shows a warning, and
        // a read-only line shows a lock before its number.
        if (column == Menu && hasMenu(row))
            return ui::icon("more-vert", ui::IconTone::Text);
        if (column == Date && !dateReview(row).isEmpty())
            return ui::icon("info", ui::IconTone::Danger);
        if (column == Item && isReadOnly(row))
            return ui::icon("lock", ui::IconTone::Muted);
        return {};
    case Qt::TextAlignmentRole:
        if (column == Description)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (column >= Fee && column != Menu)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // A read-only line (generated, or saved) reads in normal text on a tinted row, with a lock
        // before its number.
        if (isReadOnly(row))
            return theme::iconBox();
        // Writable lines alternate by row: even rows on the surface colour, odd rows on the muted
        // one.
        return row % 2 == 0 ? theme::surface() : theme::surfaceMuted();
    case Qt::ForegroundRole:
        return theme::text();
    default:
        return {};
    }
}
