/*
 * Builds the parts of the clients screen and hands every user action back out as a signal or a
 * result. The output bar and search bar only emit signals; the screen that owns them decides what
 * happens and pushes the register's state back through setBuilding, setText and setOrder. The tile
 * painter reads the rows and the selection through callbacks each time it paints, so it keeps no
 * copy of the register. showClientDetails builds an overlay dialog, awaits its closing, and
 * returns whichever choice a button recorded in shared state before closing it.
 */
#include "clients/clients_parts.h"

#include "clients/services/client_register.h"
#include "core/ui/action_button.h"
#include "core/ui/button_text.h"
#include "core/ui/dialog_await.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icons.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <memory>

ClientsOutputBar::ClientsOutputBar(QWidget *parent) : QWidget(parent)
{
    // The flow layout lets the three buttons wrap onto another line when the bar is narrow.
    auto *flow = new ui::FlowLayout(this, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    m_print =
        new ui::ActionButton("printer", QStringLiteral("Print all results"), this, [this] { emit printRequested(); });
    m_print->setObjectName(QStringLiteral("printClients"));
    m_pdf = new ui::ActionButton("pdf", QStringLiteral("PDF all results"), this, [this] { emit pdfRequested(); });
    m_pdf->setObjectName(QStringLiteral("pdfClients"));
    m_cancel = new ui::ActionButton("close", QStringLiteral("Cancel"), this, [this] { emit cancelRequested(); });
    m_cancel->setObjectName(QStringLiteral("cancelClientsOutput"));
    m_cancel->setToolTip(QStringLiteral("Stop making the client register"));
    // Cancel stays hidden until setBuilding(true) shows it.
    m_cancel->setVisible(false);
    for (QPushButton *button : {m_print, m_pdf, m_cancel})
        flow->addWidget(button);
}

void ClientsOutputBar::setEnabledButtons(bool enabled)
{
    m_print->setEnabled(enabled);
    m_pdf->setEnabled(enabled);
}

void ClientsOutputBar::setBuilding(bool building)
{
    // isVisibleTo(this) reads the button's own visibility relative to the bar, so this check also
    // works while the bar itself is hidden; a repeated call with the same value returns here and
    // leaves the focus alone.
    if (building == m_cancel->isVisibleTo(this))
        return;
    // The focus is read before Cancel is shown or hidden, because hiding Cancel while it holds the
    // focus would move the focus elsewhere. When none of the three had it, the focus is not
    // touched.
    const bool hadFocus = m_print->hasFocus() || m_pdf->hasFocus() || m_cancel->hasFocus();
    m_cancel->setVisible(building);
    if (building && hadFocus)
        m_cancel->setFocus();
    else if (!building && hadFocus)
        m_pdf->setFocus();
}

ClientsSearchBar::ClientsSearchBar(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("searchClients"));
    m_edit->setPlaceholderText(QStringLiteral("Search clients..."));
    m_edit->addAction(ui::icon("search"), QLineEdit::LeadingPosition);
    m_edit->setMinimumHeight(40);
    m_clear = ui::iconButton(this, QStringLiteral("clearSearch"), "close", QStringLiteral("Clear search"));
    m_clear->setVisible(false);
    m_sort = ui::iconButton(this, QStringLiteral("sortClients"), "filter", QStringLiteral("Sort clients"), 22);
    // InstantPopup opens the sort menu on a plain press of the button.
    m_sort->setPopupMode(QToolButton::InstantPopup);
    // The menu belongs to the button; rebuildMenu empties and refills this same menu.
    m_sort->setMenu(new QMenu(m_sort));
    row->addWidget(m_edit, 1);
    row->addWidget(m_clear);
    row->addWidget(m_sort);
    // textEdited fires only for the user's typing, not for setText, so the register's text pushed
    // back through setText is not sent out again as an edit.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        emit edited(text);
    });
    // Clearing empties the box, hides the clear button, returns the focus to the box and then
    // tells the owner.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_edit->clear();
        m_clear->setVisible(false);
        m_edit->setFocus();
        emit cleared();
    });
    // Built here with an empty key and direction, so no key is checked until setOrder supplies
    // one.
    rebuildMenu();
}

void ClientsSearchBar::setText(const QString &text)
{
    // Setting only a different text leaves the caret of the text being typed where it is when the
    // register echoes the same text back.
    if (m_edit->text() != text)
        m_edit->setText(text);
    m_clear->setVisible(!text.isEmpty());
}

void ClientsSearchBar::setOrder(const QString &key, const QString &direction)
{
    // An unchanged order keeps the menu as it is rather than rebuilding it on every refresh.
    if (key == m_key && direction == m_direction)
        return;
    m_key = key;
    m_direction = direction;
    rebuildMenu();
}

void ClientsSearchBar::rebuildMenu()
{
    QMenu *menu = m_sort->menu();
    // Without the clear, each rebuild would add its actions below the previous ones.
    menu->clear();
    menu->addSection(QStringLiteral("SORT BY"));
    for (const client_register::SortKey &key : client_register::sortKeys()) {
        // A sort key with no menu text gets no entry in this menu.
        if (key.menuItem.isEmpty())
            continue;
        QAction *item = menu->addAction(ui::buttonText(key.menuItem));
        item->setCheckable(true);
        // Only the entry whose key equals m_key is checked; with m_key empty none is.
        item->setChecked(key.key == m_key);
        // The key is copied into the lambda so the connection does not refer to the loop's
        // element.
        const QString value = key.key;
        connect(item, &QAction::triggered, this, [this, value] { emit sortChosen(value); });
    }
    menu->addSeparator();
    menu->addSection(QStringLiteral("DIRECTION"));
    const QList<QPair<QString, QString>> directions{
        {QStringLiteral("asc"), QStringLiteral("Ascending (A–Z / Oldest first)")},
        {QStringLiteral("desc"), QStringLiteral("Descending (Z–A / Newest first)")}};
    for (const auto &[value, text] : directions) {
        QAction *item = menu->addAction(ui::buttonText(text));
        // The current direction shows the check icon and the other its arrow: with m_direction
        // "asc", Ascending shows the check and Descending the down arrow.
        if (value == m_direction)
            item->setIcon(ui::icon("check"));
        else
            item->setIcon(ui::icon(value == QLatin1String("asc") ? "arrow-up" : "arrow-down"));
        const QString chosen = value;
        // Directions go out through the same sortChosen signal as the keys, as "asc" or "desc".
        connect(item, &QAction::triggered, this, [this, chosen] { emit sortChosen(chosen); });
    }
}

ClientTilePainter::ClientTilePainter(std::function<const QList<Client> &()> rows,
                                     std::function<std::optional<qint64>()> selected)
    : m_rows(std::move(rows)), m_selected(std::move(selected))
{
}

// Every tile is 64 px high, whatever the row and width.
int ClientTilePainter::height(int, int) const
{
    return 64;
}

void ClientTilePainter::paint(QPainter *painter, const QRect &rect, int row) const
{
    // The rows are fetched through the callback on each paint; a row outside them draws nothing.
    const QList<Client> &rows = m_rows();
    if (row < 0 || row >= rows.size())
        return;
    const Client &c = rows[row];
    // The content is inset 10 px at each side and 6 px top and bottom: a 64 px tile leaves 52 px,
    // so each of the three lines is 17 px.
    const QRect inner = rect.adjusted(10, 6, -10, -6);
    // save and restore return the painter's font and pen to the list as they were.
    painter->save();
    // An empty selection never equals a client id, so no tile is filled then.
    if (m_selected() == c.id)
        painter->fillRect(rect, theme::selectedFill());
    const int line = inner.height() / 3;
    QFont bold = painter->font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(theme::primary());
    // The date is measured in the bold font, and its width plus 8 px is kept free at the right so
    // the account number elides before reaching it.
    const QString date = client_register::_formatDate(c.opdat);
    const int dateWidth = painter->fontMetrics().horizontalAdvance(date) + 8;
    QRect first(inner.left(), inner.top(), inner.width() - dateWidth, line);
    painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(client_register::shown(c.acno), Qt::ElideRight, first.width()));
    QFont normal = painter->font();
    normal.setBold(false);
    painter->setFont(normal);
    painter->setPen(theme::mutedText());
    // The date is right-aligned across the whole first line, inside the space kept free for it.
    painter->drawText(QRect(inner.left(), inner.top(), inner.width(), line), Qt::AlignRight | Qt::AlignVCenter, date);
    painter->setPen(theme::text());
    // The metrics are taken after the switch back to the normal font, for the two lines below.
    const QFontMetrics metrics = painter->fontMetrics();
    // i = 1 draws par1 on the second line and i = 2 draws par2 on the third.
    for (int i = 1; i <= 2; ++i) {
        const QRect r(inner.left(), inner.top() + i * line, inner.width(), line);
        painter->drawText(
            r, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(client_register::shown(i == 1 ? c.par1 : c.par2), Qt::ElideRight, r.width()));
    }
    painter->restore();
}

namespace {

// A wrapping, selectable label styled by the given role.
QLabel *clientDetailLabel(const QString &text, const char *role, QWidget *parent)
{
    auto *label = new ui::WrapLabel(text, parent);
    ui::setRole(label, role);
    label->setSelectable(true);
    return label;
}

// A "Yes" or "No" badge styled as success or danger.
QLabel *clientYesNo(bool yes, QWidget *parent)
{
    auto *badge = new QLabel(yes ? QStringLiteral("Yes") : QStringLiteral("No"), parent);
    ui::setRole(badge, yes ? "success" : "dangerLabel");
    return badge;
}

// The two buttons side by side from 420 px, else one above the other.
class ClientDetailsButtons : public QWidget {
public:
    ClientDetailsButtons(QPushButton *a, QPushButton *b, QWidget *parent) : QWidget(parent)
    {
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(8);
        // Both buttons take stretch 1, so side by side they share the width equally.
        m_layout->addWidget(a, 1);
        m_layout->addWidget(b, 1);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The direction is chosen on each resize: 420 px or wider puts the buttons side by side,
        // 419 px stacks them.
        m_layout->setDirection(event->size().width() >= 420 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        QWidget::resizeEvent(event);
    }

private:
    QBoxLayout *m_layout;
};

} // namespace

QCoro::Task<std::optional<ClientDetailsChoice>> showClientDetails(QWidget *anchor, Client client)
{
    auto *dialog = new ui::OverlayDialog(anchor, client.acno, 700);
    dialog->setObjectName(QStringLiteral("clientDetails"));
    auto *badge = new QLabel(client_register::badge(client));
    badge->setObjectName(QStringLiteral("clientBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(40, 40);
    ui::setRole(badge, "avatar");
    dialog->setTitleIcon(badge);
    dialog->addCloseButton();

    // The choice is shared between this coroutine and the button connections; it stays empty when
    // the dialog is closed without a button.
    auto choice = std::make_shared<std::optional<ClientDetailsChoice>>();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(10);
    // The helper captures locals by reference and is only called before the co_await below.
    const auto button = [&](const QString &text, const char *icon, ClientDetailsChoice result, const QString &name) {
        auto *b = new QPushButton(ui::icon(icon), ui::buttonText(text), content);
        b->setObjectName(name);
        ui::setRole(b, "primary");
        // The guarded pointer keeps a click that arrives after the dialog is gone from touching
        // it.
        QPointer<ui::OverlayDialog> d(dialog);
        QObject::connect(b, &QPushButton::clicked, content, [choice, result, d] {
            *choice = result;
            if (d)
                d->close();
        });
        return b;
    };
    // Kept apart so it can take the initial focus.
    QPushButton *statement = button(QStringLiteral("Debtors Statement"), "receipt", ClientDetailsChoice::Statement,
                                    QStringLiteral("debtorsStatement"));
    column->addWidget(new ClientDetailsButtons(
        statement,
        button(QStringLiteral("View Account"), "account", ClientDetailsChoice::Enquiry, QStringLiteral("viewAccount")),
        content));
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    const QList<QPair<QString, QString>> details{
        {QStringLiteral("Account Name"), client_register::accountName(client)},
        {QStringLiteral("Date Opened"), client_register::_formatDate(client.opdat)},
        {QStringLiteral("Telephone"), client.tel},
        {QStringLiteral("Email"), client.epos},
        {QStringLiteral("Judgment Cost"), client.judgementcost}};
    int r = 0;
    // r grows twice per detail, so labels land on rows 0, 2, 4, 6, 8 and values on 1, 3, 5, 7, 9,
    // all in one column.
    for (const auto &[label, value] : details) {
        grid->addWidget(clientDetailLabel(label, "caption", content), r++, 0);
        QLabel *v = clientDetailLabel(client_register::shown(value), "strong", content);
        // The name comes from the label without spaces: "Date Opened" gives "detailDateOpened".
        v->setObjectName(QStringLiteral("detail") + QString(label).remove(QLatin1Char(' ')));
        grid->addWidget(v, r++, 0);
    }
    column->addLayout(grid);
    column->addWidget(clientDetailLabel(QStringLiteral("Client Status"), "title", content));
    const QList<QPair<QString, bool>> status{{QStringLiteral("Active"), client_register::isActive(client)},
                                             {QStringLiteral("Debtors"), client_register::isDebtor(client)}};
    for (const auto &[label, yes] : status) {
        auto *line = new QHBoxLayout;
        line->addWidget(clientDetailLabel(label, "strong", content), 1);
        QLabel *b = clientYesNo(yes, content);
        // Named "statusActive" and "statusDebtors".
        b->setObjectName(QStringLiteral("status") + label);
        line->addWidget(b);
        column->addLayout(line);
    }
    column->addWidget(
        button(QStringLiteral("Edit Client"), "edit", ClientDetailsChoice::Edit, QStringLiteral("editClient")));
    dialog->setContent(content);
    dialog->setInitialFocus(statement);
    // Returns once the dialog has closed, with the recorded choice or none.
    co_await ui::openAndWait(dialog);
    co_return *choice;
}
