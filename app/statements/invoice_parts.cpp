/*
 * Builds the statement page's parts: the actions, the account summary and the loading placeholder.
 * InvoiceActions holds a wide row of buttons with an Export drop-down beside them, plus a compact
 * button with one menu. Every entry reports by emitting actionSelected with a key string, so
 * "pdf", found in three places, reaches one handler. setWide swaps which form shows while keeping
 * the keyboard focus from falling onto other controls, and setStatus decides whether the buttons
 * run and how the compact button looks. InvoiceAccountPanel places six caption and value pairs in
 * six columns or two, and AccountLoadingShimmer uses the same 650-pixel threshold to show either a
 * table placeholder or card placeholders.
 */
#include "statements/invoice_parts.h"

#include "core/ui/action_button.h"
#include "core/ui/button_text.h"
#include "core/ui/elided_label.h"
#include "core/ui/icons.h"
#include "core/ui/theme.h"
#include "core/ui/tone_button.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// At or above this width the panel and placeholder use six columns and the table form; below it,
// two columns and cards.
constexpr int kInvoiceWideBody = 650;

// key is what actionSelected emits, icon and label are for display; a null key marks a separator
// in the compact menu.
struct InvoiceActionEntry {
    const char *key;
    const char *icon;
    const char *label;
};

} // namespace

InvoiceActions::InvoiceActions(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statementActions"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_wideBox = new QWidget(this);
    // The title bar moves the actions to a line of their own when they do not fit beside it.
    auto *flow = new QHBoxLayout(m_wideBox);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(5);
    // Only these four go into m_buttons, so they are the ones button() and setStatus know.
    const QList<InvoiceActionEntry> buttons{{"share_word", "outbox", "Share Word"},
                                            {"pdf", "pdf", "PDF"},
                                            {"add", "plus", "Add Item"},
                                            {"save_items", "save", "Save Items"}};
    for (const InvoiceActionEntry &entry : buttons) {
        auto *button = new ui::ActionButton(entry.icon, QString::fromLatin1(entry.label), m_wideBox);
        // Gives names such as action_pdf.
        button->setObjectName(QStringLiteral("action_") + QLatin1StringView(entry.key));
        flow->addWidget(button);
        // Order matters: setWide gives focus to the first entry, share_word, when the wide form
        // comes back.
        m_buttons.append({QString::fromLatin1(entry.key), button});
    }
    // Export is not in m_buttons, so button() never returns it and setStatus sets it apart from
    // the others.
    m_export = new ui::ActionButton("download", QStringLiteral("Export"), m_wideBox);
    m_export->setObjectName(QStringLiteral("exportMenu"));
    m_export->setToolTip(QStringLiteral("Export Statement"));
    auto *exportMenu = new QMenu(m_export);
    const QList<InvoiceActionEntry> exports{
        {"pdf", "pdf", "Save PDF"}, {"word", "document", "Open in Word"}, {"excel", "document", "Export Excel"}};
    for (const InvoiceActionEntry &entry : exports) {
        const QString key = QString::fromLatin1(entry.key);
        // this is the receiver, so the connection ends with the widget; the key is copied into the
        // lambda.
        exportMenu->addAction(ui::icon(entry.icon, ui::IconTone::Text),
                              ui::buttonText(QString::fromLatin1(entry.label)), this,
                              [this, key] { emit actionSelected(key); });
    }
    m_export->setMenu(exportMenu);
    flow->addWidget(m_export);
    row->addWidget(m_wideBox);

    m_compact = new ui::ToneButton("more-vert", 48, 24, this);
    m_compact->setObjectName(QStringLiteral("compactActions"));
    // The menu opens on the press itself; the button has no click action of its own.
    m_compact->setPopupMode(QToolButton::InstantPopup);
    m_compactMenu = new QMenu(m_compact);
    const QList<InvoiceActionEntry> entries{
        {"add", "plus", "Add Item"},           {"save_items", "save", "Save Items"},
        {nullptr, nullptr, nullptr},           {"pdf", "pdf", "Save PDF"},
        {"word", "document", "Open in Word"},  {"excel", "document", "Export Excel"},
        {"share_word", "outbox", "Share Word"}};
    for (const InvoiceActionEntry &entry : entries) {
        // The one null entry separates the editing entries from the export and share entries.
        if (!entry.key) {
            m_compactMenu->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(entry.key);
        m_compactMenu->addAction(ui::icon(entry.icon, ui::IconTone::Text),
                                 ui::buttonText(QString::fromLatin1(entry.label)), this,
                                 [this, key] { emit actionSelected(key); });
    }
    m_compact->setMenu(m_compactMenu);
    row->addWidget(m_compact);

    // A new child is not explicitly hidden, so both forms pass the check in setWide and the
    // compact button is hidden; setStatus then applies a default Status.
    setWide(true);
    setStatus({});
}

ui::ActionButton *InvoiceActions::button(const QString &key) const
{
    // Search in order; an unknown key, as well as word, excel or Export, gives nullptr.
    for (const auto &[name, button] : m_buttons) {
        if (name == key)
            return button;
    }
    return nullptr;
}

void InvoiceActions::setWide(bool wide, QWidget *fallback)
{
    // Already in the form asked for, so nothing changes and the focus is left alone.
    if (m_wideBox->isHidden() == !wide && m_compact->isHidden() == wide)
        return;
    m_wide = wide;
    // The focus on a control about to go goes to its counterpart (the compact button, or the
    // first wide button), or to the fallback when that may not take it, never on down the chain
    // (into the account search).
    QWidget *focused = QApplication::focusWidget();
    QWidget *leaving = wide ? static_cast<QWidget *>(m_compact) : m_wideBox;
    // The focus moves only when it sits on the side about to be hidden, or inside it.
    const bool moveFocus = focused && (focused == leaving || leaving->isAncestorOf(focused));
    QWidget *coming = wide ? static_cast<QWidget *>(m_buttons.first().second) : m_compact;
    (wide ? static_cast<QWidget *>(m_wideBox) : m_compact)->setVisible(true);
    if (moveFocus) {
        // The counterpart comes first; the fallback is used only when the counterpart is disabled,
        // and it too must be enabled and visible.
        QWidget *next = coming->isEnabled() ? coming : fallback;
        if (next && next->isEnabled() && next->isVisible())
            next->setFocus(Qt::OtherFocusReason);
    }
    // Hidden last, once the focus has already left it.
    leaving->setVisible(false);
}

QString InvoiceActions::compactTip(const Status &status)
{
    // Loading wins: while loading, the tip says "Loading account" even when an account is already
    // loaded.
    if (status.loading)
        return QStringLiteral("Loading account");
    if (status.hasLoadedAccount)
        return QStringLiteral("Actions for ") + status.accountNumber;
    return QStringLiteral("Select an account to enable actions");
}

void InvoiceActions::setStatus(const Status &status)
{
    m_status = status;
    for (const auto &[key, button] : m_buttons) {
        if (status.canUseActions)
            button->setAction([this, key = key] { emit actionSelected(key); });
        else
            button->setAction({});
    }
    // The menu opens on a press; the action only says whether it may.
    m_export->setAction(status.canUseActions ? std::function<void()>([] {}) : std::function<void()>());
    // The compact menu can be opened only while the actions may run.
    m_compact->setEnabled(status.canUseActions);
    m_compact->setToolTip(compactTip(status));
    // The tooltip and the accessible name always carry the same text.
    m_compact->setAccessibleName(compactTip(status));
    styleCompact();
}

void InvoiceActions::styleCompact()
{
    // Blue while an account is loaded, else light grey; the icon white while the actions may run.
    const bool loaded = m_status.hasLoadedAccount;
    // Loaded but not usable gives a blue button with a faint icon, so the two status flags can
    // show apart.
    m_compact->setColours({.fill = loaded ? theme::actionBlue() : theme::greyPage(),
                           .border = loaded ? theme::actionBlue() : theme::actionBorder(),
                           .icon = m_status.canUseActions ? theme::onPrimary() : theme::faintText()});
}

// ---- InvoiceAccountPanel ----

InvoiceAccountPanel::InvoiceAccountPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("accountPanel"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 8, 0, 8);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(10);
    const QStringList labels{QStringLiteral("Account"),       QStringLiteral("Client"),
                             QStringLiteral("Capital Date"),  QStringLiteral("Capital Owing"),
                             QStringLiteral("Total Credits"), QStringLiteral("Interest Rate")};
    // Values from index 3 on (Capital Owing, Total Credits, Interest Rate) are bold; captions are
    // bold and 85% of the font size.
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto *label = new QLabel(labels[i], this);
        QFont small = label->font();
        small.setBold(true);
        small.setPointSizeF(small.pointSizeF() * 0.85);
        label->setFont(small);
        auto *value = new ui::ElidedLabel(1, this);
        // Names run panelValue0 to panelValue5 in caption order.
        value->setObjectName(QStringLiteral("panelValue%1").arg(i));
        if (i >= 3) {
            QFont bold = value->font();
            bold.setBold(true);
            value->setFont(bold);
        }
        value->setMinimumWidth(40);
        m_fields.append({label, value});
    }
    arrange(6);
}

void InvoiceAccountPanel::setValues(const QStringList &values)
{
    // Values match fields by position: a shorter list blanks the remaining fields, since value(i)
    // past the end is empty, and extra values are ignored.
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        m_fields[i].second->setFullText(values.value(i));
}

QString InvoiceAccountPanel::value(const QString &label) const
{
    // Looks a field up by its caption text, such as "Client"; an unknown caption gives the same
    // empty string as an empty value.
    for (const auto &[caption, value] : m_fields) {
        if (caption->text() == label)
            return value->fullText();
    }
    return QString();
}

void InvoiceAccountPanel::arrange(int columns)
{
    // Re-placing happens only when the column count changes, not on every resize.
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (const auto &[label, value] : m_fields) {
        // Taken out first so each widget can go into its new cell.
        m_grid->removeWidget(label);
        m_grid->removeWidget(value);
    }
    for (int c = 0; c < 6; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        // Each field uses two grid rows, caption above value: with two columns, field 4 (Total
        // Credits) has its caption at row 4, column 0 and its value at row 5.
        const int row = int(i / columns) * 2;
        const int column = int(i % columns);
        m_grid->addWidget(m_fields[i].first, row, column);
        m_grid->addWidget(m_fields[i].second, row + 1, column);
    }
}

void InvoiceAccountPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The six-column form needs at least 650 pixels.
    arrange(event->size().width() >= kInvoiceWideBody ? 6 : 2);
}

// ---- AccountLoadingShimmer ----

AccountLoadingShimmer::AccountLoadingShimmer(QWidget *parent)
    : ui::LoadingPlaceholder(QStringLiteral("Loading account. Please wait."), ui::Shimmer::sweep(), parent)
{
    setObjectName(QStringLiteral("accountLoading"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(12);
    QLabel *heading = text(QStringLiteral("Loading account..."));
    QFont font = heading->font();
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    column->addWidget(heading);
    column->addWidget(progressBar(4));

    QFrame *fields = card();
    m_fieldGrid = new QGridLayout(fields);
    m_fieldGrid->setContentsMargins(12, 12, 12, 12);
    m_fieldGrid->setHorizontalSpacing(12);
    m_fieldGrid->setVerticalSpacing(12);
    // Six cells, the same count as the account panel's fields, each a short bar above a taller
    // one.
    for (int i = 0; i < 6; ++i) {
        auto *cell = new QWidget(fields);
        auto *cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(6);
        cellColumn->addWidget(bar(60, 10));
        cellColumn->addWidget(bar(0, 16));
        m_fieldCells.append(cell);
    }
    column->addWidget(fields);

    QFrame *table = card();
    table->setObjectName(QStringLiteral("loadingTable"));
    auto *rows = new QVBoxLayout(table);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(12);
    // Nine placeholder lines, their bars stretched in the ratio 1 : 4 : 1 : 1.
    for (int r = 0; r < 9; ++r) {
        auto *line = new QHBoxLayout;
        line->setSpacing(16);
        const int shares[] = {1, 4, 1, 1};
        for (int share : shares)
            line->addWidget(bar(0, 14), share);
        rows->addLayout(line);
    }
    m_tableCard = table;
    column->addWidget(table);

    m_cards = new QWidget(this);
    m_cards->setObjectName(QStringLiteral("loadingCards"));
    auto *cardColumn = new QVBoxLayout(m_cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(10);
    // Four placeholder cards for the narrow form.
    for (int c = 0; c < 4; ++c) {
        QFrame *placeholderCard = card();
        placeholderCard->setObjectName(QStringLiteral("loadingCard"));
        auto *inner = new QVBoxLayout(placeholderCard);
        inner->setContentsMargins(12, 12, 12, 12);
        inner->setSpacing(10);
        auto *top = new QHBoxLayout;
        top->addWidget(bar(64, 24));
        top->addWidget(bar(80, 12));
        top->addStretch(1);
        inner->addLayout(top);
        inner->addWidget(bar(0, 32));
        auto *pair = new QHBoxLayout;
        pair->addWidget(bar(0, 32), 1);
        pair->addWidget(bar(0, 32), 1);
        inner->addLayout(pair);
        auto *end = new QHBoxLayout;
        end->addStretch(1);
        end->addWidget(bar(110, 18));
        inner->addLayout(end);
        cardColumn->addWidget(placeholderCard);
    }
    column->addWidget(m_cards);
    column->addStretch(1);
    // Uses whatever width the widget has while being built; resizeEvent sets the real form once it
    // is laid out.
    arrange(width());
}

void AccountLoadingShimmer::arrange(int width)
{
    m_wideForm = width >= kInvoiceWideBody;
    // The table card and the cards swap on every call, even when the column count stays the same.
    m_tableCard->setVisible(m_wideForm);
    m_cards->setVisible(!m_wideForm);
    const int columns = m_wideForm ? 6 : 2;
    if (columns == m_fieldColumns)
        return;
    m_fieldColumns = columns;
    for (QWidget *cell : m_fieldCells)
        m_fieldGrid->removeWidget(cell);
    for (qsizetype i = 0; i < m_fieldCells.size(); ++i)
        m_fieldGrid->addWidget(m_fieldCells[i], int(i / columns), int(i % columns));
}

void AccountLoadingShimmer::resizeEvent(QResizeEvent *event)
{
    ui::LoadingPlaceholder::resizeEvent(event);
    // Uses the new width from the event so the form follows every resize.
    arrange(event->size().width());
}
