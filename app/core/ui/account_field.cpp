#include "core/ui/account_field.h"

#include "core/ui/busy_button.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {
constexpr int kRowHeight = 44;
} // namespace

// The results: the account number over the parties line.
class ClientResultsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setClients(QList<Client> clients)
    {
        beginResetModel();
        m_clients = std::move(clients);
        endResetModel();
    }
    const QList<Client> &clients() const { return m_clients; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_clients.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_clients.size())
            return {};
        const Client &c = m_clients[index.row()];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            const QString parties = c.parties();
            return parties.isEmpty() ? c.acno : c.acno + QLatin1Char('\n') + parties;
        }
        return {};
    }

private:
    QList<Client> m_clients;
};

namespace {

class ResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), kRowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStringList lines = index.data().toString().split(QLatin1Char('\n'));
        painter->save();
        const bool current = option.state & QStyle::State_HasFocus ||
                             (option.state & QStyle::State_Selected && option.state & QStyle::State_Active);
        if (current || option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, current ? theme::primaryContainer() : theme::fill());
        painter->setPen(theme::divider());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QRect inner = option.rect.adjusted(12, 4, -12, -4);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(theme::text());
        const QFontMetrics fmBold(bold);
        const QRect top(inner.left(), inner.top(), inner.width(),
                        lines.size() > 1 ? inner.height() / 2 : inner.height());
        painter->drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                          fmBold.elidedText(lines.value(0), Qt::ElideRight, top.width()));
        if (lines.size() > 1) {
            QFont small = option.font;
            small.setPointSizeF(option.font.pointSizeF() * 0.9);
            painter->setFont(small);
            painter->setPen(theme::mutedText());
            const QRect bottom(inner.left(), top.bottom(), inner.width(), inner.height() - top.height());
            painter->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(small).elidedText(lines.value(1), Qt::ElideRight, bottom.width()));
        }
        painter->restore();
    }
};

} // namespace

AccountField::AccountField(const QString &name, const QString &label, QWidget *parent, const QString &icon,
                           IconTone iconTone)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    if (!icon.isEmpty()) {
        auto *symbol = new QLabel(this);
        symbol->setPixmap(ui::iconPixmap(icon, 16, symbol, iconTone));
        head->addWidget(symbol);
    }
    auto *caption = new QLabel(label, this);
    ui::setRole(caption, "fieldLabel");
    head->addWidget(caption, 1);
    layout->addLayout(head);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(name);
    m_edit->setAccessibleName(label);
    m_edit->setMinimumHeight(40);
    m_edit->setTextMargins(0, 0, 22, 0);
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit);
    caption->setBuddy(m_edit);
    m_ring = new ProgressRing(m_edit, 16);
    m_ring->hide();

    m_model = new ClientResultsModel(this);
    m_results = new QListView(this);
    m_results->setObjectName(name + QStringLiteral("Results"));
    m_results->setAccessibleName(label + QStringLiteral(" results"));
    m_results->setModel(m_model);
    m_results->setItemDelegate(new ResultDelegate(m_results));
    m_results->setUniformItemSizes(true);
    m_results->setMouseTracking(true);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_results->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_results->installEventFilter(this);
    ui::setRole(m_results, "accountResults");
    m_results->hide();
    layout->addWidget(m_results);

    m_pickedLine = new QFrame(this);
    m_pickedLine->setObjectName(name + QStringLiteral("Picked"));
    ui::setRole(m_pickedLine, "pickedAccount");
    auto *pickedRow = new QHBoxLayout(m_pickedLine);
    pickedRow->setContentsMargins(10, 6, 10, 6);
    pickedRow->setSpacing(8);
    auto *check = new QLabel(m_pickedLine);
    check->setPixmap(ui::iconPixmap("check", 16, check, IconTone::Success));
    pickedRow->addWidget(check);
    m_pickedText = new QLabel(m_pickedLine);
    m_pickedText->setObjectName(name + QStringLiteral("PickedText"));
    m_pickedText->setMinimumWidth(1);
    m_pickedText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pickedRow->addWidget(m_pickedText, 1);
    m_pickedLine->hide();
    layout->addWidget(m_pickedLine);

    connect(m_edit, &QLineEdit::textEdited, this, &AccountField::edited);
    connect(m_results, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < m_model->clients().size()) {
            const Client chosen = m_model->clients()[index.row()]; // a pick may empty the results
            emit picked(chosen);
        }
    });
}

QString AccountField::text() const
{
    return m_edit->text();
}

void AccountField::setText(const QString &text)
{
    m_edit->setText(text);
}

void AccountField::setResults(QList<Client> results)
{
    const bool hadFocus = m_results->hasFocus();
    m_model->setClients(std::move(results));
    updateResultsHeight();
    m_results->setVisible(!m_model->clients().isEmpty());
    m_pickedLine->setVisible(m_model->clients().isEmpty() && m_picked.has_value());
    if (hadFocus && m_model->clients().isEmpty())
        m_edit->setFocus();
}

const QList<Client> &AccountField::results() const
{
    return m_model->clients();
}

void AccountField::setSearching(bool searching)
{
    m_searching = searching;
    m_ring->setVisible(searching);
    placeRing();
}

void AccountField::setPicked(std::optional<Client> client)
{
    m_picked = std::move(client);
    updatePickedText();
    m_pickedLine->setVisible(m_model->clients().isEmpty() && m_picked.has_value());
}

QString AccountField::pickedText() const
{
    if (!m_picked)
        return {};
    return m_picked->acno + QStringLiteral("  ") + m_picked->parties();
}

void AccountField::setResultsMaxHeight(int pixels)
{
    m_maxHeight = pixels;
    updateResultsHeight();
}

void AccountField::setTone(Tone tone)
{
    const char *value = tone == Tone::Debit ? "debit" : tone == Tone::Credit ? "credit" : "plain";
    ui::setStyleProperty(m_pickedLine, "tone", QString::fromLatin1(value));
}

void AccountField::setPlaceholderText(const QString &text)
{
    m_edit->setPlaceholderText(text);
}

void AccountField::updateResultsHeight()
{
    const int rows = int(m_model->clients().size());
    m_results->setFixedHeight(qMin(m_maxHeight, rows * kRowHeight + 2 * m_results->frameWidth()));
}

void AccountField::updatePickedText()
{
    const QString full = pickedText();
    m_pickedText->setToolTip(full);
    m_pickedText->setText(m_pickedText->fontMetrics().elidedText(full, Qt::ElideRight, qMax(0, m_pickedText->width())));
}

void AccountField::placeRing()
{
    const QSize size = m_ring->sizeHint();
    m_ring->move(m_edit->width() - size.width() - 8, (m_edit->height() - size.height()) / 2);
}

void AccountField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeRing();
    QTimer::singleShot(0, this, [this] { updatePickedText(); }); // after the layout gave the label its width
}

bool AccountField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::Resize)
        placeRing();
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_edit && key->key() == Qt::Key_Down && !m_model->clients().isEmpty()) {
            m_results->setFocus(Qt::TabFocusReason);
            m_results->setCurrentIndex(m_model->index(0));
            return true;
        }
        const QModelIndex current = m_results->currentIndex();
        if (watched == m_results && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            current.isValid() && current.row() < m_model->clients().size()) {
            const Client chosen = m_model->clients()[current.row()]; // a pick may empty the results
            emit picked(chosen);
            return true;
        }
        if (watched == m_results && key->key() == Qt::Key_Up && current.row() <= 0) {
            m_edit->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if ((watched == m_edit || watched == m_results) && event->type() == QEvent::FocusOut) {
        QTimer::singleShot(0, this, [this] {
            QWidget *now = QApplication::focusWidget();
            if (now != m_edit && now != m_results)
                emit focusLost();
        });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
