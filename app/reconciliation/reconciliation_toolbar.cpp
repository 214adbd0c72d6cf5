/*
 * Builds the reconciliation screen's toolbar and the section that holds it. The toolbar creates
 * its controls once, in a fixed order, in a flow layout that wraps them; menu items, drop-down
 * choices and button clicks become signals, and the toolbar keeps no reconciliation state of its
 * own. refresh() pushes a screen state into the controls and takes each control's visibility and
 * enabled state from reconciliation_layout. The section puts the toolbar in a scroll area under a
 * collapsible header. arrange() and resizeEvent() recompute its height from the toolbar's
 * height-for-width, capped in the narrow layout.
 */
#include "reconciliation/reconciliation_toolbar.h"

#include "core/ui/button_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/style.h"
#include "core/util/date_text.h"
#include "reconciliation/reconciliation_screen_state.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a push button with the shared button text styling; an empty icon name leaves the button
// without an icon.
QPushButton *toolButton(QWidget *parent, const QString &name, const QString &text, const QString &icon)
{
    auto *button = new QPushButton(ui::buttonText(text), parent);
    button->setObjectName(name);
    if (!icon.isEmpty())
        button->setIcon(ui::icon(icon, ui::IconTone::Primary));
    return button;
}

// The enum's name is the drop-down item's key, and the cashbook handler in the constructor matches
// chosen values against it.
QString selectionValue(ReconciliationCashbookSelection selection)
{
    return enumName(selection);
}

} // namespace

ReconciliationToolbar::ReconciliationToolbar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reconciliationToolbar"));
    m_flow = new ui::FlowLayout(this, 8, 8);
    m_flow->setContentsMargins(0, 0, 0, 0);

    m_cashbook = new ui::DropDown(QStringLiteral("cashbookChoice"), this);
    // labelled() reparents the drop-down into a captioned box, and the flow layout receives the
    // box, not the bare drop-down.
    m_cashbookBox = labelled(QStringLiteral("Cashbook"), m_cashbook);
    m_import = toolButton(this, QStringLiteral("importStatement"), QStringLiteral("Import statement"),
                          QStringLiteral("file-upload"));
    m_month = new ui::DropDown(QStringLiteral("statementMonth"), this);
    m_monthBox = labelled(QStringLiteral("Statement month / year"), m_month);
    m_from = toolButton(this, QStringLiteral("periodFrom"), {}, QStringLiteral("calendar"));
    m_to = toolButton(this, QStringLiteral("periodTo"), {}, QStringLiteral("calendar"));
    m_load =
        toolButton(this, QStringLiteral("loadCashbook"), QStringLiteral("Load cashbook"), QStringLiteral("refresh"));
    // The Compare icon takes the OnPrimary tone to match the "primary" role set just after.
    m_compare = toolButton(this, QStringLiteral("compare"), QStringLiteral("Compare"), QString());
    m_compare->setIcon(ui::icon(QStringLiteral("swap"), ui::IconTone::OnPrimary));
    ui::setRole(m_compare, "primary");

    m_export = new QToolButton(this);
    m_export->setObjectName(QStringLiteral("exportReport"));
    m_export->setText(ui::buttonText(QStringLiteral("Export report")));
    m_export->setToolTip(QStringLiteral("Create a reconciliation statement"));
    m_export->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // With InstantPopup, a click opens the menu straight away, so exportRequested comes only from
    // a menu item and never from the button itself.
    m_export->setPopupMode(QToolButton::InstantPopup);
    auto *exportMenu = new QMenu(m_export);
    const std::pair<QString, ReconciliationReportFormat> formats[] = {
        {QStringLiteral("PDF statement"), ReconciliationReportFormat::pdf},
        {QStringLiteral("Word statement (.docx)"), ReconciliationReportFormat::word},
        {QStringLiteral("Excel statement (.xlsx)"), ReconciliationReportFormat::excel}};
    for (const auto &[text, format] : formats) {
        // The format is copied to a plain local because the lambda captures it, and structured
        // bindings cannot be captured before C++20.
        const ReconciliationReportFormat chosen = format;
        connect(exportMenu->addAction(ui::buttonText(text)), &QAction::triggered, this,
                [this, chosen] { emit exportRequested(chosen); });
    }
    m_export->setMenu(exportMenu);

    m_openLast = toolButton(this, QStringLiteral("openLastReport"), QStringLiteral("Open last report"),
                            QStringLiteral("open-in-new"));

    m_options = new QToolButton(this);
    m_options->setObjectName(QStringLiteral("reconciliationOptions"));
    m_options->setIcon(ui::icon(QStringLiteral("more-vert")));
    m_options->setToolTip(QStringLiteral("Import and comparison options"));
    m_options->setAccessibleName(QStringLiteral("Import and comparison options"));
    m_options->setPopupMode(QToolButton::InstantPopup);
    ui::setRole(m_options, "icon");
    auto *options = new QMenu(m_options);
    m_sign = options->addAction(ui::buttonText(QStringLiteral("Signed amount: positive means deposit")));
    m_sign->setData(QStringLiteral("positive"));
    m_sign->setCheckable(true);
    // Starts with empty text; refresh() fills in the current tolerance in days.
    m_tolerance = options->addAction(QString());
    m_tolerance->setData(QStringLiteral("tolerance"));
    m_clear = options->addAction(ui::buttonText(QStringLiteral("Remove statement")));
    m_clear->setData(QStringLiteral("clear"));
    connect(m_sign, &QAction::triggered, this, &ReconciliationToolbar::signSwitched);
    connect(m_tolerance, &QAction::triggered, this, &ReconciliationToolbar::toleranceSwitched);
    connect(m_clear, &QAction::triggered, this, &ReconciliationToolbar::removeStatementRequested);
    m_options->setMenu(options);

    // The order added here is the left-to-right order of the flow. The casts give the initializer
    // list a single element type.
    for (QWidget *w :
         {m_cashbookBox, static_cast<QWidget *>(m_import), m_monthBox, static_cast<QWidget *>(m_from),
          static_cast<QWidget *>(m_to), static_cast<QWidget *>(m_load), static_cast<QWidget *>(m_compare),
          static_cast<QWidget *>(m_export), static_cast<QWidget *>(m_openLast), static_cast<QWidget *>(m_options)})
        m_flow->addWidget(w);

    // Maps the chosen key back to a selection by comparing it with each enum name; a value that
    // matches none emits nothing.
    connect(m_cashbook, &ui::DropDown::valueChosen, this, [this](const QString &value) {
        for (auto s : {ReconciliationCashbookSelection::automatic, ReconciliationCashbookSelection::trust,
                       ReconciliationCashbookSelection::business})
            if (selectionValue(s) == value)
                emit cashbookChosen(s);
    });
    // Matches the ISO date key against the months last set by refresh(), so before the first
    // refresh no month is emitted.
    connect(m_month, &ui::DropDown::valueChosen, this, [this](const QString &value) {
        for (const QDate &month : std::as_const(m_months))
            if (month.toString(Qt::ISODate) == value)
                emit monthChosen(month);
    });
    connect(m_import, &QPushButton::clicked, this, &ReconciliationToolbar::importRequested);
    // true asks for the period's start date and false, on the next line, for its end date.
    connect(m_from, &QPushButton::clicked, this, [this] { emit dateRequested(true); });
    connect(m_to, &QPushButton::clicked, this, [this] { emit dateRequested(false); });
    connect(m_load, &QPushButton::clicked, this, &ReconciliationToolbar::loadRequested);
    connect(m_compare, &QPushButton::clicked, this, &ReconciliationToolbar::compareRequested);
    connect(m_openLast, &QPushButton::clicked, this, &ReconciliationToolbar::openReportRequested);
}

// Puts a caption beside the input in one row. The caption is the input's buddy, so the label's
// mnemonic moves focus to the input. The input is reparented into the box and given a minimum
// width of 150.
QWidget *ReconciliationToolbar::labelled(const QString &label, QWidget *input)
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *caption = new QLabel(label, box);
    ui::setRole(caption, "fieldLabel");
    caption->setBuddy(input);
    input->setParent(box);
    input->setMinimumWidth(150);
    row->addWidget(caption);
    row->addWidget(input);
    return box;
}

void ReconciliationToolbar::refresh(const BusinessBankReconciliationScreenState &state)
{
    using reconciliation_layout::Control;
    // Works out the layout facts once, and each apply() call below reuses them.
    const reconciliation_layout::ToolbarFacts facts = reconciliation_layout::factsOf(state);
    const auto apply = [&](Control c, QWidget *w) {
        const reconciliation_layout::ControlState s = reconciliation_layout::controlState(c, facts);
        w->setVisible(s.shown);
        w->setEnabled(s.enabled);
    };

    // The choices change only with the detected type (an open list is not rebuilt under the user).
    const QString automatic = reconciliation_layout::automaticItem(state);
    // Rebuilds the cashbook choices only when the automatic item's text differs from the one last
    // shown; the selected value is still set on every refresh.
    if (automatic != m_automatic) {
        m_automatic = automatic;
        m_cashbook->setChoices(
            {{selectionValue(ReconciliationCashbookSelection::automatic), automatic},
             {selectionValue(ReconciliationCashbookSelection::trust), QStringLiteral("Trust Cashbook")},
             {selectionValue(ReconciliationCashbookSelection::business), QStringLiteral("Business Cashbook")}});
    }
    m_cashbook->setValue(selectionValue(state.cashbookSelection()));

    // Rebuilds the month list only when the state's months differ from the stored copy, which the
    // month handler also uses to turn a key back into a date.
    if (m_months != state.statementMonths()) {
        m_months = state.statementMonths();
        QList<ui::DropDown::Choice> months;
        for (const QDate &month : std::as_const(m_months))
            months.append({month.toString(Qt::ISODate), date_text::monthYear(month)});
        m_month->setChoices(months);
    }
    // With no selected month, the drop-down is given an empty value.
    m_month->setValue(state.selectedMonth() ? state.selectedMonth()->toString(Qt::ISODate) : QString());

    m_from->setText(ui::buttonText(QStringLiteral("From ") + date_text::dayMonthAbbreviated(state.periodStart())));
    m_to->setText(ui::buttonText(QStringLiteral("To ") + date_text::dayMonthAbbreviated(state.periodEnd())));

    // Each control's shown and enabled flags come from reconciliation_layout::controlState. The
    // drop-downs are shown through their labelled boxes so the caption follows them.
    apply(Control::cashbook, m_cashbookBox);
    apply(Control::import, m_import);
    apply(Control::month, m_monthBox);
    apply(Control::from, m_from);
    apply(Control::to, m_to);
    apply(Control::load, m_load);
    apply(Control::compare, m_compare);
    apply(Control::exportReport, m_export);
    apply(Control::openLastReport, m_openLast);
    apply(Control::options, m_options);
    // The export's icon greys with its label.
    m_export->setIcon(
        ui::icon(QStringLiteral("download"), m_export->isEnabled() ? ui::IconTone::Primary : ui::IconTone::Faint));

    m_sign->setChecked(state.positiveMeansDeposit());
    m_tolerance->setText(ui::buttonText(QStringLiteral("Matching date tolerance: ") +
                                        QString::number(state.toleranceDays()) +
                                        QStringLiteral(" days (tap to change)")));
    // New texts and visibility can change how the flow wraps, so the parent layout is asked to
    // query heightForWidth again.
    updateGeometry();
}

// Returns the drop-down itself for the cashbook and month places, not its labelled box. A value
// outside the listed cases returns nullptr.
QWidget *ReconciliationToolbar::control(reconciliation_layout::Control control) const
{
    using reconciliation_layout::Control;
    switch (control) {
    case Control::cashbook:
        return m_cashbook;
    case Control::import:
        return m_import;
    case Control::month:
        return m_month;
    case Control::from:
        return m_from;
    case Control::to:
        return m_to;
    case Control::load:
        return m_load;
    case Control::compare:
        return m_compare;
    case Control::exportReport:
        return m_export;
    case Control::openLastReport:
        return m_openLast;
    case Control::options:
        return m_options;
    }
    return nullptr;
}

QList<QWidget *> ReconciliationToolbar::tabStops() const
{
    // Same order as the flow layout, which is the expected keyboard order.
    return {m_cashbook, m_import, m_month, m_from, m_to, m_load, m_compare, m_export, m_openLast, m_options};
}

QList<QAction *> ReconciliationToolbar::exportItems() const
{
    // The three export actions in menu order: PDF, Word, Excel.
    return m_export->menu()->actions();
}

QList<QAction *> ReconciliationToolbar::optionItems() const
{
    return {m_sign, m_tolerance, m_clear};
}

// All sizing is delegated to the flow layout, so the wrapped height depends on the width given.
int ReconciliationToolbar::heightForWidth(int width) const
{
    return m_flow->heightForWidth(width);
}

QSize ReconciliationToolbar::sizeHint() const
{
    return m_flow->sizeHint();
}

QSize ReconciliationToolbar::minimumSizeHint() const
{
    return m_flow->minimumSize();
}

// The toolbar is put into a scroll area that resizes its widget to the viewport width. The
// horizontal bar is always off, so the toolbar wraps instead of scrolling sideways.
ReconciliationToolbarSection::ReconciliationToolbarSection(ReconciliationToolbar *toolbar, QWidget *parent)
    : QWidget(parent), m_toolbar(toolbar)
{
    setObjectName(QStringLiteral("reconciliationControls"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_header = new QToolButton(this);
    m_header->setObjectName(QStringLiteral("reconciliationControlsHeader"));
    m_header->setText(ui::buttonText(QStringLiteral("Cashbook, import, compare and export")));
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setCheckable(true);
    ui::setRole(m_header, "sectionHeader");
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("reconciliationControlsArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(toolbar);
    column->addWidget(m_header);
    column->addWidget(m_scroll);
    // A header click marks the open state as the user's choice, so later arrange() calls stop
    // setting it.
    connect(m_header, &QToolButton::clicked, this, [this] {
        m_decided = true;
        setOpen(!m_open);
    });
}

void ReconciliationToolbarSection::setOpen(bool open)
{
    m_open = open;
    applyHeight();
}

// The starting open state is settled once: on the first narrow call made while the screen is
// shown. Wide calls and calls made before showing leave it unsettled.
void ReconciliationToolbarSection::arrange(bool wide, int windowHeight, bool hasStatementRows, bool shown)
{
    m_wide = wide;
    m_windowHeight = windowHeight;
    if (!wide && !m_decided && shown) {
        m_decided = true;
        m_open = reconciliation_layout::narrowToolbarStartsOpen(hasStatementRows, windowHeight);
    }
    applyHeight();
}

// A change in width changes how the toolbar wraps, so the height is computed again on each resize.
void ReconciliationToolbarSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyHeight();
}

// Only the narrow layout shows the header, and its arrow reflects m_open. In the wide layout the
// scroll area is always visible.
void ReconciliationToolbarSection::applyHeight()
{
    m_header->setVisible(!m_wide);
    m_header->setChecked(m_open);
    m_header->setIcon(ui::icon(m_open ? QStringLiteral("arrow-up") : QStringLiteral("arrow-down")));
    const bool shown = m_wide || m_open;
    m_scroll->setVisible(shown);
    // In the narrow layout, room for a vertical scroll bar is taken from the width before asking
    // the toolbar's height. For example, a width of 400 with a scroll bar 12 wide measures at 388.
    // The max(1, ...) keeps the width positive before the widget has been sized.
    const int scrollBar = m_wide ? 0 : m_scroll->verticalScrollBar()->sizeHint().width();
    const int width = std::max(1, this->width() - scrollBar);
    const int needed = m_toolbar->heightForWidth(width);
    // The wide layout gets the full needed height. The narrow one is capped at
    // narrowToolbarHeight: if the toolbar needs 260 and the cap is 175, the area is 175 high and
    // scrolls.
    const int height = m_wide ? needed : std::min(needed, reconciliation_layout::narrowToolbarHeight(m_windowHeight));
    m_scroll->setVerticalScrollBarPolicy(m_wide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_scroll->setFixedHeight(std::max(0, height));
}
