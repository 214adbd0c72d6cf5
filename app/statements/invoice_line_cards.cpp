#include "statements/invoice_line_cards.h"

#include "core/ui/form_fields.h"
#include "core/ui/icons.h"
#include "core/ui/soft_shadow.h"
#include "core/ui/style.h"
#include "statements/invoice_lines_model.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *invoiceCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    ui::setRole(label, "muted");
    return label;
}

// The cards' column: a soft shadow under each card shown.
class LineCardColumn : public QWidget {
public:
    explicit LineCardColumn(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (const InvoiceLineCard *card : findChildren<InvoiceLineCard *>(Qt::FindDirectChildrenOnly))
            if (card->isVisible())
                ui::paintSoftShadow(p, card->geometry(), 10);
    }
};

} // namespace

InvoiceLineCards::InvoiceLineCards(InvoiceLinesModel *model, QWidget *parent) : QScrollArea(parent), m_model(model)
{
    setObjectName(QStringLiteral("invoiceCards"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    m_column = new LineCardColumn(this);
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(4, 2, 4, 6); // room for the cards' shadows
    m_layout->setSpacing(10);
    m_empty = new QLabel(QStringLiteral("Search for an account to load transactions."), m_column);
    m_empty->setObjectName(QStringLiteral("cardsEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(30, 30, 30, 30);
    ui::setRole(m_empty, "muted");
    m_layout->addWidget(m_empty);
    m_layout->addStretch(1);
    setWidget(m_column);
    connect(model, &InvoiceLinesModel::linesReset, this, [this] {
        m_stale = true;
        if (isVisible())
            rebuild();
    });
    connect(model, &InvoiceLinesModel::lineChanged, this, &InvoiceLineCards::follow);
}

void InvoiceLineCards::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (m_stale)
        rebuild();
}

void InvoiceLineCards::rebuild()
{
    m_stale = false;
    qDeleteAll(m_cards);
    m_cards.clear();
    const int count = m_model->lineCount();
    m_empty->setVisible(count == 0);
    for (int row = 0; row < count; ++row) {
        auto *card = new InvoiceLineCard(m_model, row, m_column);
        connect(card, &InvoiceLineCard::menuRequested, this, &InvoiceLineCards::menuRequested);
        m_layout->insertWidget(row + 1, card);
        m_cards.append(card);
    }
}

void InvoiceLineCards::follow(int row)
{
    if (m_stale)
        return;
    for (qsizetype i = row; i < m_cards.size(); ++i)
        m_cards[i]->refresh();
}

InvoiceLineCard::InvoiceLineCard(InvoiceLinesModel *model, int row, QWidget *parent)
    : QFrame(parent), m_model(model), m_row(row)
{
    setObjectName(QStringLiteral("invoiceLineCard"));
    setProperty("odd", row % 2 == 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    m_tag = new QLabel(QStringLiteral("ITEM %1").arg(row + 1), this);
    m_tag->setObjectName(QStringLiteral("lineTag"));
    m_date = invoiceCaption(QString(), this);
    m_date->setObjectName(QStringLiteral("lineDate"));
    m_menu = ui::iconButton(this, QStringLiteral("lineMenu"), "more-vert", QStringLiteral("Options"));
    m_menu->setVisible(model->hasMenu(row));
    connect(m_menu, &QToolButton::clicked, this, [this] { emit menuRequested(m_row); });
    top->addWidget(m_tag);
    top->addWidget(m_date);
    top->addStretch(1);
    top->addWidget(m_menu);
    column->addLayout(top);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    column->addWidget(invoiceCaption(QStringLiteral("Description"), this));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("lineDescription"));
    m_description->setPlaceholderText(QStringLiteral("Enter description"));
    column->addWidget(m_description);

    auto *pair = new QGridLayout;
    pair->setHorizontalSpacing(12);
    pair->addWidget(invoiceCaption(QStringLiteral("Quantity"), this), 0, 0);
    pair->addWidget(invoiceCaption(QStringLiteral("Fee"), this), 0, 1);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QStringLiteral("lineQuantity"));
    m_quantity->setAlignment(Qt::AlignCenter);
    m_quantity->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this));
    m_fee = new QLineEdit(this);
    m_fee->setObjectName(QStringLiteral("lineFee"));
    m_fee->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fee->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), this));
    ui::setPrefix(m_fee, QStringLiteral("R "));
    pair->addWidget(m_quantity, 1, 0);
    pair->addWidget(m_fee, 1, 1);
    pair->setColumnStretch(0, 1);
    pair->setColumnStretch(1, 1);
    column->addLayout(pair);

    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(invoiceCaption(QStringLiteral("Line Total"), this));
    totalRow->addStretch(1);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lineTotal"));
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    totalRow->addWidget(m_total);
    column->addLayout(totalRow);

    m_balanceBox = new QFrame(this);
    m_balanceBox->setObjectName(QStringLiteral("runningBalanceBox"));
    auto *balanceRow = new QHBoxLayout(m_balanceBox);
    balanceRow->setContentsMargins(10, 8, 10, 8);
    balanceRow->addWidget(new QLabel(QStringLiteral("Running Balance"), m_balanceBox));
    balanceRow->addStretch(1);
    m_balance = new QLabel(m_balanceBox);
    m_balance->setObjectName(QStringLiteral("runningBalance"));
    balanceRow->addWidget(m_balance);
    column->addWidget(m_balanceBox);

    const bool readOnly = model->isReadOnly(row);
    for (QLineEdit *edit : {m_description, m_quantity, m_fee})
        edit->setEnabled(!readOnly);
    connect(m_description, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model->editLine(m_row, InvoiceLinesModel::Description, text); });
    connect(m_quantity, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model->editLine(m_row, InvoiceLinesModel::Quantity, text); });
    connect(m_fee, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model->editLine(m_row, InvoiceLinesModel::Fee, text); });
    refresh();
}

void InvoiceLineCard::refresh()
{
    const InvoiceLine &line = m_model->line(m_row);
    const QModelIndex at = m_model->index(m_row, InvoiceLinesModel::Date);
    m_date->setText(at.data().toString());
    const auto setIfOther = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    setIfOther(m_description, line.descriptionText());
    setIfOther(m_quantity, line.quantityText());
    setIfOther(m_fee, line.feeText());
    m_total->setText(invoice_line::money(line.lineTotal()));
    const double balance = m_model->runningBalance(m_row);
    const bool negative = balance < -0.005;
    m_balance->setText(invoice_line::money(balance));
    if (m_negative == int(negative))
        return;
    m_negative = int(negative);
    ui::setStyleProperty(m_balance, "negative", negative);
    ui::setStyleProperty(m_balanceBox, "negative", negative);
}
