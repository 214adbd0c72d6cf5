/*
 * Builds the cashbook filter controls and lays them out in one of two forms, rebuilding the layout
 * whenever the narrow flag changes. The constructor creates every control once, wraps the
 * drop-downs and amount fields in captioned boxes, and turns each user action into a panel signal.
 * The screen pushes values back through the setters, and those setters block signals so only user
 * actions reach it. arrange() sets the tab order, captions, widths and a fresh layout. fillChoices
 * and choices() build the drop-down lists with the empty "all" value first.
 */
#include "cashbooks/cashbook_filter_panel.h"

#include "core/ui/button_text.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/flow_layout.h"
#include "core/ui/focus_rules.h"
#include "core/ui/form_fields.h"
#include "core/ui/style.h"
#include "core/ui/tab_order.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Rebuilds a drop-down from choices(). The selected value is appended when it is missing, so a
// choice made before a reload stays selected. Each item's data is the raw value and its text is
// the all-label for the empty value. Example: texts {"A","B","A"} with selected "C" give values
// {"","A","B","C"}, shown as All Banks, A, B, C, with C current at index 3. Signals are blocked so
// refilling emits no index-change signals.
void fillChoices(QComboBox *box, const QStringList &texts, const QString &selected, const QString &allLabel)
{
    QStringList values = CashbookFilterPanel::choices(texts);
    if (!values.contains(selected))
        values.append(selected);
    box->blockSignals(true);
    box->clear();
    for (const QString &value : values)
        box->addItem(value.isEmpty() ? allLabel : value, value);
    box->setCurrentIndex(int(values.indexOf(selected)));
    box->setToolTip(box->currentText());
    box->blockSignals(false);
}

// The combo is sized for six characters of content rather than its longest item, so long names
// don't widen the panel.
QComboBox *dropDown(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(6);
    return box;
}

// Amount entry with a currency prefix that asks input methods for number entry. The text is read
// back as typed, with no parsing here.
QLineEdit *amountField(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ui::setPrefix(edit, QStringLiteral("R "));
    return edit;
}

} // namespace

CashbookFilterPanel::CashbookFilterPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("filterPanel"));
    m_start = new ui::CaptionedDateButton(QStringLiteral("Starting date"), this);
    m_start->setObjectName(QStringLiteral("startDate"));
    m_end = new ui::CaptionedDateButton(QStringLiteral("Ending date"), this);
    m_end->setObjectName(QStringLiteral("endDate"));
    m_bank = dropDown(this, "bank");
    m_bankBox = captioned(m_bank, "bankBox");
    m_account = dropDown(this, "account");
    m_accountBox = captioned(m_account, "accountBox");
    m_lowest = amountField(this, "lowestAmount");
    m_lowestBox = captioned(m_lowest, "lowestBox");
    m_highest = amountField(this, "highestAmount");
    m_highestBox = captioned(m_highest, "highestBox");

    m_nilRow = new QWidget(this);
    m_nilRow->setObjectName(QStringLiteral("nilBalanceRow"));
    auto *nilLayout = new QHBoxLayout(m_nilRow);
    nilLayout->setContentsMargins(0, 0, 0, 0);
    nilLayout->setSpacing(6);
    m_nil = new QCheckBox(m_nilRow);
    m_nil->setObjectName(QStringLiteral("nilBalance"));
    m_nil->setAccessibleName(QStringLiteral("Start with NIL Balance"));
    m_nilLabel = new QLabel(m_nilRow); // only the box reacts to clicks
    m_nilLabel->setObjectName(QStringLiteral("nilBalanceLabel"));
    nilLayout->addWidget(m_nil);
    nilLayout->addWidget(m_nilLabel, 1);

    m_ok = new QPushButton(ui::buttonText(QStringLiteral("OK")), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    ui::setRole(m_ok, "primary");
    m_endButton = new QPushButton(ui::buttonText(QStringLiteral("End")), this);
    m_endButton->setObjectName(QStringLiteral("endButton"));
    ui::markLeaving(m_endButton);
    m_more = new QPushButton(ui::buttonText(QStringLiteral("More")), this);
    m_more->setObjectName(QStringLiteral("moreButton"));
    // With auto-default off, none of these buttons becomes the default button when it takes focus.
    for (QPushButton *b : {m_ok, m_endButton, m_more}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
    }

    connect(m_start, &ui::CaptionedDateButton::clicked, this, &CashbookFilterPanel::startDateClicked);
    connect(m_end, &ui::CaptionedDateButton::clicked, this, &CashbookFilterPanel::endDateClicked);
    // activated fires only for user choices, not for the refills in fillChoices. The emitted value
    // is the item data, so choosing All Banks sends an empty string.
    connect(m_bank, &QComboBox::activated, this, [this](int i) {
        m_bank->setToolTip(m_bank->currentText());
        emit bankChosen(m_bank->itemData(i).toString());
    });
    connect(m_account, &QComboBox::activated, this, [this](int i) {
        m_account->setToolTip(m_account->currentText());
        emit accountChosen(m_account->itemData(i).toString());
    });
    connect(m_nil, &QCheckBox::toggled, this, &CashbookFilterPanel::nilBalanceChanged);
    connect(m_ok, &QPushButton::clicked, this, &CashbookFilterPanel::applyClicked);
    connect(m_endButton, &QPushButton::clicked, this, &CashbookFilterPanel::endClicked);
    connect(m_more, &QPushButton::clicked, this, &CashbookFilterPanel::moreClicked);

    // Seeds both drop-downs with only the "all" entry before any report arrives, then builds the
    // wide layout, since m_narrow starts false.
    setBankChoices({}, QString());
    setAccountChoices({}, QString());
    arrange();
}

// Moves the control into a new box under a caption label. setCaption and captionOf later find that
// label as a child named "caption" of the control's parent, so the control must stay inside this
// box.
QWidget *CashbookFilterPanel::captioned(QWidget *control, const char *name)
{
    auto *box = new QWidget(this);
    box->setObjectName(QString::fromLatin1(name));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *caption = new QLabel(box);
    caption->setObjectName(QStringLiteral("caption"));
    ui::setRole(caption, "detail");
    caption->setBuddy(control);
    column->addWidget(caption);
    control->setParent(box);
    control->setMinimumHeight(36);
    column->addWidget(control);
    return box;
}

// Also sets the accessible name, so assistive tools get the same text, which changes between the
// wide and narrow forms.
void CashbookFilterPanel::setCaption(QWidget *control, const QString &text)
{
    if (auto *caption = control->parentWidget()->findChild<QLabel *>(QStringLiteral("caption")))
        caption->setText(text);
    control->setAccessibleName(text);
}

// Date buttons carry their own caption, and the nil box's caption is the separate label beside it.
// Other controls use their captioned box's label, or return empty when there is none.
QString CashbookFilterPanel::captionOf(QWidget *control) const
{
    if (auto *date = qobject_cast<ui::CaptionedDateButton *>(control))
        return date->caption();
    if (control == m_nil)
        return m_nilLabel->text();
    if (auto *caption = control->parentWidget()->findChild<QLabel *>(QStringLiteral("caption")))
        return caption->text();
    return {};
}

// Keeps the order of first occurrences. The empty value is seeded into seen, so an empty input
// text is dropped rather than duplicating the "all" entry. Example: {"B","","A","B"} gives
// {"","B","A"}.
QStringList CashbookFilterPanel::choices(const QStringList &texts)
{
    QStringList out{QString()};
    QSet<QString> seen{QString()};
    for (const QString &t : texts) {
        if (seen.contains(t))
            continue;
        seen.insert(t);
        out.append(t);
    }
    return out;
}

// The screen calls this on every resize, so the layout is rebuilt only when the form actually
// changes.
void CashbookFilterPanel::setNarrow(bool narrow)
{
    if (m_narrow == narrow && m_arranged)
        return;
    m_narrow = narrow;
    arrange();
}

void CashbookFilterPanel::setDates(QDate start, QDate end)
{
    m_start->setDate(start);
    m_end->setDate(end);
}

void CashbookFilterPanel::setBankChoices(const QStringList &banks, const QString &selected)
{
    fillChoices(m_bank, banks, selected, QStringLiteral("All Banks"));
}

void CashbookFilterPanel::setAccountChoices(const QStringList &accounts, const QString &selected)
{
    fillChoices(m_account, accounts, selected, QStringLiteral("All Accounts"));
}

// Blocked so a value pushed from the screen does not echo back through nilBalanceChanged.
void CashbookFilterPanel::setNilBalance(bool nilBalance)
{
    const QSignalBlocker block(m_nil);
    m_nil->setChecked(nilBalance);
}

// Only OK is disabled while loading. The other controls stay usable, and their values are read by
// the next load.
void CashbookFilterPanel::setLoading(bool loading)
{
    m_ok->setEnabled(!loading);
}

QString CashbookFilterPanel::lowestAmount() const
{
    return m_lowest->text();
}

QString CashbookFilterPanel::highestAmount() const
{
    return m_highest->text();
}

// Runs at construction and on each switch of form. Rebuilding the layout lets the same widgets
// move between the flow row and the grid.
void CashbookFilterPanel::arrange()
{
    m_arranged = true;
    // Tab follows the controls as they stand: More before OK in the narrow panel.
    QList<QWidget *> order{m_start, m_end, m_bank, m_account, m_lowest, m_highest, m_nil};
    if (m_narrow)
        order << m_more << m_ok;
    else
        order << m_ok << m_endButton << m_more;
    ui::setTabOrder(order);
    // A widget holds only one layout, so the old one must go before a new one is installed. The
    // controls are children of the panel and survive the deletion.
    delete layout();
    m_start->setCaption(m_narrow ? QStringLiteral("From") : QStringLiteral("Starting date"));
    m_end->setCaption(m_narrow ? QStringLiteral("To") : QStringLiteral("Ending date"));
    setCaption(m_bank, m_narrow ? QStringLiteral("Bank") : QStringLiteral("Bank Number"));
    setCaption(m_account, QStringLiteral("Account"));
    setCaption(m_lowest, m_narrow ? QStringLiteral("Min") : QStringLiteral("Lowest Amount"));
    setCaption(m_highest, m_narrow ? QStringLiteral("Max") : QStringLiteral("Highest Amount"));
    m_nilLabel->setText(m_narrow ? QStringLiteral("Start with NIL Balance")
                                 : QStringLiteral("Start with NIL Balance?"));
    m_endButton->setVisible(!m_narrow);

    if (!m_narrow) {
        // Wide, the widths are fixed so the flow row wraps at predictable points. The narrow
        // branch passes 0 to the same helper before the grid shares out the width.
        ui::setFixedWidthOrFree(m_start, 170);
        ui::setFixedWidthOrFree(m_end, 170);
        ui::setFixedWidthOrFree(m_bankBox, 180);
        ui::setFixedWidthOrFree(m_accountBox, 220);
        ui::setFixedWidthOrFree(m_lowestBox, 150);
        ui::setFixedWidthOrFree(m_highestBox, 150);
        // Wide, the check box keeps its natural size. Narrow, it gets a fixed 42-pixel square.
        m_nil->setFixedSize(m_nil->sizeHint());
        auto *flow = new ui::FlowLayout(this, 12, 10);
        flow->setContentsMargins(14, 12, 14, 12);
        for (QWidget *w : {static_cast<QWidget *>(m_start), static_cast<QWidget *>(m_end), m_bankBox, m_accountBox,
                           m_lowestBox, m_highestBox, m_nilRow, static_cast<QWidget *>(m_ok),
                           static_cast<QWidget *>(m_endButton), static_cast<QWidget *>(m_more)})
            flow->addWidget(w);
        return;
    }

    for (QWidget *w : {static_cast<QWidget *>(m_start), static_cast<QWidget *>(m_end), m_bankBox, m_accountBox,
                       m_lowestBox, m_highestBox})
        ui::setFixedWidthOrFree(w, 0);
    m_nil->setFixedSize(42, 42);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // Equal stretch splits the width in half, pairing start with end, bank with account, and min
    // with max.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(m_start, 0, 0);
    grid->addWidget(m_end, 0, 1);
    grid->addWidget(m_bankBox, 1, 0);
    grid->addWidget(m_accountBox, 1, 1);
    grid->addWidget(m_lowestBox, 2, 0);
    grid->addWidget(m_highestBox, 2, 1);
    auto *last = new QHBoxLayout;
    last->setSpacing(8);
    last->addWidget(m_nilRow, 1);
    last->addWidget(m_more);
    last->addWidget(m_ok);
    // The last row spans both columns, with the nil row taking the spare width ahead of More and
    // OK, in the same order as the narrow tab order.
    grid->addLayout(last, 3, 0, 1, 2);
}
