#include "statements/invoice_lines_table.h"

#include "core/ui/form_fields.h"
#include "statements/invoice_lines_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace {

constexpr int kInvoiceLineHeight = 58;
constexpr int kInvoiceHeadingHeight = 42;

// A line's field: a borderless edit that hands every keystroke to the model.
class InvoiceLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        const int column = index.column();
        edit->setObjectName(column == InvoiceLinesModel::Description ? QStringLiteral("lineDescription")
                            : column == InvoiceLinesModel::Quantity  ? QStringLiteral("lineQuantity")
                                                                     : QStringLiteral("lineFee"));
        if (column == InvoiceLinesModel::Quantity) {
            edit->setAlignment(Qt::AlignCenter);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), edit));
        } else if (column == InvoiceLinesModel::Fee) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), edit));
            ui::setPrefix(edit, QStringLiteral("R "));
        }
        auto *model = const_cast<QAbstractItemModel *>(index.model());
        const QPersistentModelIndex at(index);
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
        if (edit->text() != text)
            edit->setText(text);
    }

    // Every keystroke is already with the model.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}
};

} // namespace

InvoiceLinesTable::InvoiceLinesTable(InvoiceLinesModel *model, QWidget *parent) : QTableView(parent), m_model(model)
{
    setObjectName(QStringLiteral("invoiceLines"));
    setModel(model);
    setItemDelegate(new InvoiceLineDelegate(this));
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kInvoiceLineHeight);
    QHeaderView *heading = horizontalHeader();
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setFixedHeight(kInvoiceHeadingHeight);
    heading->setHighlightSections(false);
    heading->setSectionsClickable(false);
    const QList<QPair<int, int>> widths{{InvoiceLinesModel::Item, 75},       {InvoiceLinesModel::Date, 120},
                                        {InvoiceLinesModel::Quantity, 100},  {InvoiceLinesModel::Fee, 150},
                                        {InvoiceLinesModel::LineTotal, 150}, {InvoiceLinesModel::Balance, 150},
                                        {InvoiceLinesModel::Menu, 48}};
    for (const auto &[column, width] : widths)
        setColumnWidth(column, width);
    fitDescription();
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == InvoiceLinesModel::Menu && m_model->hasMenu(index.row()))
            emit menuRequested(index.row(), visualRect(index));
    });
}

void InvoiceLinesTable::fitDescription()
{
    int fixed = 0;
    for (int column = 0; column < InvoiceLinesModel::ColumnCount; ++column) {
        if (column != InvoiceLinesModel::Description)
            fixed += columnWidth(column);
    }
    setColumnWidth(InvoiceLinesModel::Description, std::max(kMinimumDescription, viewport()->width() - fixed));
}

void InvoiceLinesTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitDescription();
}

void InvoiceLinesTable::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const bool onMenu =
        current.column() == InvoiceLinesModel::Menu &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space);
    if (current.isValid() && (onMenu || event->key() == Qt::Key_Menu) && m_model->hasMenu(current.row())) {
        emit menuRequested(current.row(), visualRect(current.siblingAtColumn(InvoiceLinesModel::Menu)));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
