/*
 * Builds the wide statement table and the totals bar below it. A delegate gives each editable cell
 * a borderless line edit that sends every keystroke to the model through setData, so nothing is
 * left to save when the editor closes. An arrow key at the edge of the text closes the editor and
 * calls the table's step to move the current cell. The table keeps fixed row heights and column
 * widths, stretches Description to fill the viewport on every resize, filters which keys may start
 * an edit, and turns keys or clicks on the menu column into menuRequested. The totals bar takes
 * its figures from the model's totalsChanged and moves its labels whenever the table scrolls
 * sideways or a column is resized, so they stay under the Description and Balance columns.
 */
#include "statements/invoice_lines_table.h"

#include "core/ui/form_fields.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "statements/invoice_lines_model.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

namespace {

// Same value as InvoiceTotalsBar::kRowHeight, so the two totals rows are as tall as a line.
constexpr int kInvoiceLineHeight = 58;
constexpr int kInvoiceHeadingHeight = 42;
// Used by place both as the margin at the bar's edges and as the gap between a label and its
// figure.
constexpr int kTotalsPadding = 8;

// A line's field: a borderless edit that hands every keystroke to the model. Left and Right at
// the edge of its text, and Up and Down, end the edit and move to the next cell that way.
class InvoiceLineDelegate : public QStyledItemDelegate {
public:
    // The table is the parent, so it owns the delegate; m_table is kept so an arrow key that
    // leaves an editor can call step.
    explicit InvoiceLineDelegate(InvoiceLinesTable *table) : QStyledItemDelegate(table), m_table(table) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        const int column = index.column();
        // Any column other than Description and Quantity gets the name lineFee.
        edit->setObjectName(column == InvoiceLinesModel::Description ? QStringLiteral("lineDescription")
                            : column == InvoiceLinesModel::Quantity  ? QStringLiteral("lineQuantity")
                                                                     : QStringLiteral("lineFee"));
        if (column == InvoiceLinesModel::Quantity) {
            edit->setAlignment(Qt::AlignCenter);
            // Allows only digits, dots and commas, and allows an empty field: "1,5" is accepted,
            // "1a" is refused.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), edit));
        } else if (column == InvoiceLinesModel::Fee) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Same as Quantity but with an optional leading minus, so "-120" is accepted and "1-2"
            // is refused.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), edit));
            ui::setPrefix(edit, QStringLiteral("R "));
        }
        // index.model() returns a const pointer, but setData needs a non-const one.
        auto *model = const_cast<QAbstractItemModel *>(index.model());
        // A persistent index follows its line when rows are added or removed above it while the
        // editor is open, and becomes invalid if the line itself goes, so the check below drops
        // keystrokes for a line that no longer exists.
        const QPersistentModelIndex at(index);
        // textEdited fires only for the user's typing and not for setText, so setEditorData
        // writing the text back does not loop into setData; with the editor as context, the
        // connection ends when the editor is destroyed.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [model, at](const QString &text) {
            if (at.isValid())
                model->setData(at, text, Qt::EditRole);
        });
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // Comparing first means the model echoing back what was just typed leaves the text alone,
        // so the cursor position and undo history are kept.
        if (edit->text() != text)
            edit->setText(text);
    }

    // Every keystroke is already with the model.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

    // A description cut short in its column shows in full; one that fits shows no tooltip
    // (unless the line says why it is read-only).
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() == QEvent::ToolTip && index.column() == InvoiceLinesModel::Description) {
            const auto *model = static_cast<const InvoiceLinesModel *>(index.model());
            const QString text = index.data(Qt::DisplayRole).toString();
            // Keeps 8 pixels for the cell's margins: a 300-pixel description in a 240-pixel column
            // gives 300 > 232, so it counts as cut short.
            const bool cut = option.fontMetrics.horizontalAdvance(text) > option.rect.width() - 8;
            const QString reason = model->readOnlyReason(index.row());
            // Cut and read-only gives the full text and the reason on two lines, cut alone gives
            // the text, and not cut gives the reason, which may be empty.
            const QString tip = cut ? (reason.isEmpty() ? text : text + u'\n' + reason) : reason;
            if (tip.isEmpty()) {
                QToolTip::hideText();
                // Returning true with an empty tip stops the base class from showing a tooltip of
                // its own for the cell.
                event->ignore();
                return true;
            }
            // Passing the cell's rect hides the tip once the pointer leaves that cell.
            QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(object);
        if (edit && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The keypad modifier is ignored, so the arrow keys on the numeric keypad also leave
            // the cell.
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            // With text selected, Left and Right only change the selection and do not leave the
            // cell.
            const bool atStart = !edit->hasSelectedText() && edit->cursorPosition() == 0;
            const bool atEnd = !edit->hasSelectedText() && edit->cursorPosition() == edit->text().size();
            const int k = key->key();
            const bool leaves = plain && ((k == Qt::Key_Left && atStart) || (k == Qt::Key_Right && atEnd) ||
                                          k == Qt::Key_Up || k == Qt::Key_Down);
            if (leaves) {
                // The editor is closed with NoHint so the view does not move on its own, and step
                // then moves exactly one cell; returning true keeps the line edit from also moving
                // its cursor.
                emit closeEditor(edit, QAbstractItemDelegate::NoHint);
                m_table->step(Qt::Key(k));
                return true;
            }
        }
        // Other keys, including Tab, Enter and Escape, keep the base delegate's handling.
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    InvoiceLinesTable *m_table;
};

} // namespace

InvoiceLinesTable::InvoiceLinesTable(InvoiceLinesModel *model, QWidget *parent) : QTableView(parent), m_model(model)
{
    setObjectName(QStringLiteral("invoiceLines"));
    setModel(model);
    // One delegate for all columns; an editor opens only where the model's flags allow editing.
    setItemDelegate(new InvoiceLineDelegate(this));
    // The spreadsheet convention: arriving on a cell selects it; typing, F2, Enter or a double
    // click edits it.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kInvoiceLineHeight);
    QHeaderView *heading = horizontalHeader();
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setFixedHeight(kInvoiceHeadingHeight);
    heading->setHighlightSections(false);
    // Headings cannot be clicked, so they neither sort nor select columns.
    heading->setSectionsClickable(false);
    // Description has no entry here; fitDescription gives it the width the other columns leave
    // over.
    const QList<QPair<int, int>> widths{{InvoiceLinesModel::Item, 75},       {InvoiceLinesModel::Date, 120},
                                        {InvoiceLinesModel::Quantity, 100},  {InvoiceLinesModel::Fee, 150},
                                        {InvoiceLinesModel::LineTotal, 150}, {InvoiceLinesModel::Balance, 150},
                                        {InvoiceLinesModel::Menu, 48}};
    for (const auto &[column, width] : widths)
        setColumnWidth(column, width);
    // Runs after the fixed widths are set, because it sums them; resizeEvent refits it once the
    // view has its real size.
    fitDescription();
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // Only rows that offer a menu react; the rect is the menu cell in viewport coordinates.
        if (index.column() == InvoiceLinesModel::Menu && m_model->hasMenu(index.row()))
            emit menuRequested(index.row(), visualRect(index));
    });
}

void InvoiceLinesTable::step(Qt::Key arrow)
{
    // Any key other than Left, Right or Up is treated as Down.
    const CursorAction action = arrow == Qt::Key_Left    ? MoveLeft
                                : arrow == Qt::Key_Right ? MoveRight
                                : arrow == Qt::Key_Up    ? MoveUp
                                                         : MoveDown;
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    // When moveCursor finds no cell that way, the current cell stays where it is.
    if (next.isValid())
        setCurrentIndex(next);
    // The closed editor held the focus, so it is handed back to the table for the next arrow key.
    setFocus(Qt::OtherFocusReason);
}

void InvoiceLinesTable::fitDescription()
{
    int fixed = 0;
    // With the fixed widths, 75 + 120 + 100 + 150 + 150 + 150 + 48 = 793: a 1200-pixel viewport
    // gives Description 407, while a 900-pixel one gives 107, so the 240 minimum applies, the
    // columns take 1033 pixels and the sideways scroll bar appears.
    for (int column = 0; column < InvoiceLinesModel::ColumnCount; ++column) {
        if (column != InvoiceLinesModel::Description)
            fixed += columnWidth(column);
    }
    setColumnWidth(InvoiceLinesModel::Description, std::max(kMinimumDescription, viewport()->width() - fixed));
}

void InvoiceLinesTable::resizeEvent(QResizeEvent *event)
{
    // Refitting after every resize lets Description take up or give back the width change.
    QTableView::resizeEvent(event);
    fitDescription();
}

bool InvoiceLinesTable::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only a printable key starts typing into a cell (Escape, Tab and the like carry text too).
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        // Arrow and modifier keys carry empty text, and Escape, Tab and Enter carry control
        // characters, so each returns false and the view handles the key as it normally would.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
    }
    // The base class refuses cells that the model's flags do not mark as editable.
    if (!QTableView::edit(index, trigger, event))
        return false;
    // F2 and Enter edit the text as it stands, the cursor at its end; typing replaces it.
    if (trigger == EditKeyPressed) {
        // The newly opened editor has the focus, so it is found as the focus widget.
        if (auto *editor = qobject_cast<QLineEdit *>(focusWidget())) {
            editor->deselect();
            editor->end(false);
        }
    }
    return true;
}

void InvoiceLinesTable::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter and Space ask for the menu only on the menu column, but the menu key works from any
    // column of the row.
    const bool onMenu = current.column() == InvoiceLinesModel::Menu && (enter || key == Qt::Key_Space);
    if (current.isValid() && (onMenu || key == Qt::Key_Menu) && m_model->hasMenu(current.row())) {
        // The rect is always the row's menu cell, even when the menu key was pressed on another
        // column.
        emit menuRequested(current.row(), visualRect(current.siblingAtColumn(InvoiceLinesModel::Menu)));
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape && state() != EditingState) {
        // Ignored events pass on to the parent widget.
        event->ignore(); // the page's back action
        return;
    }
    if (current.isValid() && enter && state() != EditingState && (model()->flags(current) & Qt::ItemIsEditable)) {
        // Sends Enter through the same path as F2, so the cell opens with its text kept and the
        // cursor at the end.
        edit(current, EditKeyPressed, event);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- InvoiceTotalsBar ----

namespace {

QLabel *totalsLabel(const QString &name, Qt::Alignment alignment, QWidget *parent)
{
    // Every totals label is bold and vertically centred; the caller picks the horizontal
    // alignment.
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

InvoiceTotalsBar::InvoiceTotalsBar(InvoiceLinesTable *table, QWidget *parent) : QWidget(parent), m_table(table)
{
    setObjectName(QStringLiteral("invoiceTotals"));
    // Two rows of kRowHeight: closing balance above, total interest below.
    setFixedHeight(2 * kRowHeight);
    m_closingLabel = totalsLabel(QStringLiteral("closingLabel"), Qt::AlignLeft, this);
    m_closingLabel->setText(QStringLiteral("CLOSING BALANCE"));
    m_closingValue = totalsLabel(QStringLiteral("closingValue"), Qt::AlignRight, this);
    m_interestLabel = totalsLabel(QStringLiteral("interestLabel"), Qt::AlignLeft, this);
    m_interestLabel->setText(QStringLiteral("TOTAL INTEREST"));
    m_interestValue = totalsLabel(QStringLiteral("interestValue"), Qt::AlignRight, this);
    InvoiceLinesModel *model = table->linesModel();
    connect(model, &InvoiceLinesModel::totalsChanged, this, &InvoiceTotalsBar::refresh);
    // Scrolling sideways moves the Description and Balance columns, so the labels follow them.
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &InvoiceTotalsBar::place);
    // fitDescription's width changes also pass through here, so a resize of the table that changes
    // Description also moves the labels.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &InvoiceTotalsBar::place);
    // Fills in the figures the model already has when the bar is built.
    refresh();
}

void InvoiceTotalsBar::refresh()
{
    InvoiceLinesModel *model = m_table->linesModel();
    // The comparison is against a default-constructed Money; the flag also sets the closing row's
    // colours in paintEvent.
    m_negative = model->closingBalance() < Money();
    m_closingValue->setText(model->closingBalance().plain());
    m_interestValue->setText(model->totalInterest().plain());
    QPalette palette = m_closingValue->palette();
    palette.setColor(QPalette::WindowText, m_negative ? theme::danger() : theme::strongText());
    m_closingValue->setPalette(palette);
    // New figures can be wider than before, which changes figureWidth in place; update repaints
    // the background for a sign change.
    place();
    update();
}

void InvoiceTotalsBar::place()
{
    // Under the table's Description and Balance columns as far as the bar shows them: the label
    // and the figure never leave the bar, nor cover each other.
    const int offset = m_table->viewport()->mapTo(m_table, QPoint(0, 0)).x() + m_table->x() - x();
    const int descriptionLeft = offset + m_table->columnViewportPosition(InvoiceLinesModel::Description);
    const int balanceRight = offset + m_table->columnViewportPosition(InvoiceLinesModel::Balance) +
                             m_table->columnWidth(InvoiceLinesModel::Balance);
    int labelWidth = 0;
    for (QLabel *label : {m_closingLabel, m_interestLabel})
        labelWidth = std::max(labelWidth, label->fontMetrics().horizontalAdvance(label->text()) + 2);
    // A figure is at least the Balance column minus its padding, so 150 gives 134, and wider when
    // its text needs it.
    int figureWidth = m_table->columnWidth(InvoiceLinesModel::Balance) - 2 * kTotalsPadding;
    for (QLabel *value : {m_closingValue, m_interestValue})
        figureWidth = std::max(figureWidth, value->fontMetrics().horizontalAdvance(value->text()) + 2);

    int labelLeft = std::max(kTotalsPadding, descriptionLeft + kTotalsPadding);
    // With a 900-pixel bar and no scrolling, Balance ends at 985, so figureRight = min(977, 892) =
    // 892 and the figure stays at the bar's right edge.
    int figureRight = std::min(balanceRight - kTotalsPadding, width() - kTotalsPadding);
    // Pushes the figure right when Description starts so far right that the label and figure would
    // otherwise overlap.
    figureRight = std::max(figureRight, labelLeft + labelWidth + kTotalsPadding + figureWidth);
    // The push may not take the figure past the bar's right padding.
    figureRight = std::min(figureRight, width() - kTotalsPadding);
    const int figureLeft = figureRight - figureWidth;
    // Pulls the label left when the figure has come too close, but never past the left padding: in
    // the 900-pixel case, labelLeft = max(8, min(203, 758 - 8 - labelWidth)).
    labelLeft = std::max(kTotalsPadding, std::min(labelLeft, figureLeft - kTotalsPadding - labelWidth));
    // The label takes all the room up to the figure, and at least its own width.
    const int labelSpace = std::max(labelWidth, figureLeft - kTotalsPadding - labelLeft);
    m_closingLabel->setGeometry(labelLeft, 0, labelSpace, kRowHeight);
    m_closingValue->setGeometry(figureLeft, 0, figureWidth, kRowHeight);
    m_interestLabel->setGeometry(labelLeft, kRowHeight, labelSpace, kRowHeight);
    m_interestValue->setGeometry(figureLeft, kRowHeight, figureWidth, kRowHeight);
}

void InvoiceTotalsBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // width() enters the clamps in place, so a new size needs new positions.
    place();
}

void InvoiceTotalsBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect closing(0, 0, width(), kRowHeight);
    const QRect interest(0, kRowHeight, width(), kRowHeight);
    // Only the closing row is outlined; the interest row gets a flat fill.
    p.fillRect(closing, m_negative ? theme::dangerContainer() : theme::greyPage());
    p.setPen(m_negative ? theme::danger() : theme::outline());
    // Shrinking the rect by one pixel keeps the right and bottom border lines inside the widget.
    p.drawRect(closing.adjusted(0, 0, -1, -1));
    p.fillRect(interest, theme::selectedFill());
}
