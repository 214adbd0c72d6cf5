/*
 * Builds the reconciliation screen's review panes and keeps them in step with the shared screen
 * state. Each pane's refresh() reads the state and compares it with what it last handed its
 * ReconciliationCardList. It rebuilds the cards only when the revision, rows, matches or period
 * changed; otherwise it just moves the selection mark or redraws. Rows and results sit in
 * shared_ptr buffers that the list reads and that are refilled in place. ReconciliationPanes
 * places the three panes by hand in place(), by the split ratio when wide or by the chosen tab
 * when narrow, and passes tab clicks and divider drags on as signals.
 */
#include "reconciliation/reconciliation_panes.h"

#include "core/ui/button_text.h"
#include "core/ui/elided_label.h"
#include "core/ui/flow_layout.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"
#include "reconciliation/reconciliation_cards.h"
#include "reconciliation/reconciliation_layout.h"
#include "reconciliation/reconciliation_screen_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Both ends of the period are inclusive.
bool inPeriod(const BusinessBankReconciliationScreenState &state, QDate date)
{
    return date >= state.periodStart() && date <= state.periodEnd();
}

// Builds a label with an object name and a style role, optionally with starting text.
QLabel *roleLabel(const QString &name, const char *role, QWidget *parent, const QString &text = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    ui::setRole(label, role);
    return label;
}

// Wraps the card list in a StatePanel; the panes call setHasContent and setEmptyMessage on it to
// switch between the cards and an empty message.
ui::StatePanel *emptyPanel(ReconciliationCardList *list, QWidget *parent)
{
    auto *panel = new ui::StatePanel(list, parent);
    ui::StatePanel::Look look;
    look.margins = QMargins(24, 24, 24, 24);
    look.largeHeading = false;
    panel->setLook(look);
    return panel;
}

} // namespace

// A posting is kept if its date falls in the period, if the comparison matched it, or if it is
// selected, so a match or a selection outside the period stays visible. stable_sort keeps postings
// with the same date in the cashbook's own order.
void cashbookPaneRows(const BusinessBankReconciliationScreenState &state, std::vector<ReconciliationEntry> &rows)
{
    // Ids from the cashbook side of each matched pair; empty when there is no comparison.
    QSet<QString> matched;
    if (state.result())
        for (const ReconciliationPair &p : state.result()->matched)
            matched.insert(p.cashbook.id);
    const std::optional<QString> &selected = state.selectedCashbookId();
    // Cleared rather than replaced, so the caller's vector keeps its capacity from one refresh to
    // the next.
    rows.clear();
    for (const ReconciliationEntry &e : state.cashbookEntries())
        if (inPeriod(state, e.date) || matched.contains(e.id) || (selected && *selected == e.id))
            rows.push_back(e);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ReconciliationEntry &a, const ReconciliationEntry &b) { return a.date < b.date; });
}

// The header is left empty here, and subclasses lay it out through header(). The column holds the
// header, a 1-pixel line, and then whatever setBody adds.
ReconciliationPanel::ReconciliationPanel(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    ui::setRole(this, "reconciliationPane");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QWidget(this);
    m_header->setObjectName(name + QStringLiteral("Header"));
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("paneDividerLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    column->addWidget(m_header);
    column->addWidget(line);
}

void ReconciliationPanel::setBody(QWidget *body)
{
    // Appended after the line with stretch 1, so the body takes all the remaining height; each
    // call appends another stretched widget.
    static_cast<QVBoxLayout *>(layout())->addWidget(body, 1);
}

// The header stacks the title, a wrapping row with the count and two buttons, the totals, and the
// selected posting's summary.
CashbookPane::CashbookPane(const BusinessBankReconciliationScreenState *state, QWidget *parent)
    : ReconciliationPanel(QStringLiteral("cashbookPane"), parent), m_state(state)
{
    auto *head = new QVBoxLayout(header());
    head->setContentsMargins(12, 10, 12, 8);
    head->setSpacing(6);
    m_title = roleLabel(QStringLiteral("cashbookTitle"), "strong", header());
    auto *row = new QWidget(header());
    auto *flow = new ui::FlowLayout(row, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setLineAlignment(Qt::AlignVCenter);
    m_count = roleLabel(QStringLiteral("cashbookCount"), "reconTag", row);
    m_comparison = new QPushButton(ui::buttonText(QStringLiteral("Comparison results")), row);
    m_comparison->setObjectName(QStringLiteral("comparisonResults"));
    m_reload = new QPushButton(ui::icon(QStringLiteral("refresh"), ui::IconTone::Primary),
                               ui::buttonText(QStringLiteral("Reload")), row);
    m_reload->setObjectName(QStringLiteral("reloadCashbook"));
    flow->addWidget(m_count);
    flow->addWidget(m_comparison);
    flow->addWidget(m_reload);
    m_totals = roleLabel(QStringLiteral("cashbookTotals"), "detail", header());
    m_selected = new ui::ElidedLabel(3, header());
    m_selected->setObjectName(QStringLiteral("cashbookSelected"));
    ui::setRole(m_selected, "reconSelected");
    head->addWidget(m_title);
    head->addWidget(row);
    head->addWidget(m_totals);
    head->addWidget(m_selected);

    m_list = new ReconciliationCardList(state, this);
    m_list->setObjectName(QStringLiteral("cashbookCards"));
    m_body = emptyPanel(m_list, this);
    setBody(m_body);
    // The buttons only emit signals; the screen decides what showing the comparison and reloading
    // do.
    connect(m_comparison, &QPushButton::clicked, this, &CashbookPane::comparisonRequested);
    connect(m_reload, &QPushButton::clicked, this, &CashbookPane::reloadRequested);
}

// In the forced form the pane hides its own way to the comparison; refresh() applies m_forced
// again every time.
void CashbookPane::setForced(bool forced)
{
    m_forced = forced;
    m_comparison->setVisible(!forced);
}

void CashbookPane::refresh()
{
    const BusinessBankReconciliationScreenState &s = *m_state;
    m_title->setText(s.cashbookTitle());
    m_comparison->setVisible(!m_forced);
    // Same condition as the toolbar's load control: not busy and the type decided.
    m_reload->setEnabled(!s.busy() && s.typeDecided());
    m_totals->setVisible(s.cashbookLoaded());
    m_body->setEmptyMessage(
        {.text =
             s.cashbookLoaded()
                 ? QStringLiteral(
                       "No cashbook postings were returned for this period. Check the dates and cashbook API report.")
                 : QStringLiteral("Load the cashbook to see its transactions beside the statement.")});

    // What the pane shows changes with the state's content and the selection; any other change
    // (busy, a divider step, a tab) only redraws the cards where they stand.
    const std::optional<QString> &selectedId = s.selectedCashbookId();
    // m_rows is null until the first build, so the first refresh never counts as the same content.
    const bool sameContent = m_rows && m_revision == s.contentRevision();
    if (sameContent && selectedId == m_selectedId) {
        m_list->redraw();
        return;
    }
    // Every path past the plain redraw updates the selected-posting label, because either the
    // selection or the content changed.
    showSelected();
    // A selection of a card already shown (and none shown only for the last selection's sake)
    // only marks it.
    if (sameContent && !m_selectionOnlyRow && (!selectedId || m_list->rowOf(*selectedId) >= 0)) {
        // A selection whose row is not shown, or a previous selection shown only because it was
        // selected, falls through to a rebuild instead, so the row is added or dropped.
        m_selectedId = selectedId;
        m_list->setSelectedEntry(m_selectedId);
        return;
    }
    // Stored before the rows are built, so the next refresh at this revision can take one of the
    // fast paths above.
    m_revision = s.contentRevision();
    // Built into m_next rather than m_rows, so the new rows can be compared with the rows the list
    // shows before anything is swapped.
    cashbookPaneRows(s, m_next);
    m_count->setText(QString::number(m_next.size()) + QStringLiteral(" postings"));
    if (s.cashbookLoaded())
        m_totals->setText(reconciliation_text::totals(s.periodCashbook()));

    // The cards are rebuilt only when what they show changed; a new selection only marks them,
    // so the list keeps its place.
    std::optional<std::vector<std::pair<QString, QString>>> matched;
    // Pairs are (statement id, cashbook id). nullopt means no comparison, which differs from a
    // comparison with no matches, so either change rebuilds the cards.
    if (s.result()) {
        matched.emplace();
        matched->reserve(s.result()->matched.size());
        for (const ReconciliationPair &p : s.result()->matched)
            matched->emplace_back(p.statement.id, p.cashbook.id);
    }
    m_selectionOnlyRow = false;
    // Works out whether the selected posting appears only because it is selected: it is out of the
    // period and on the cashbook side of no match.
    if (selectedId)
        for (const ReconciliationEntry &e : m_next)
            if (e.id == *selectedId) {
                const bool isMatched = matched && std::any_of(matched->begin(), matched->end(),
                                                              [&](const auto &p) { return p.second == e.id; });
                m_selectionOnlyRow = !s.inPeriod(e.date) && !isMatched;
                break;
            }
    // Rebuilds when the rows or the matches differ; e.g. the same rows under a new comparison
    // still rebuild, because the cards show which postings are matched.
    if (!m_rows || m_next != *m_rows || matched != m_matched) {
        if (!m_rows)
            m_rows = std::make_shared<std::vector<ReconciliationEntry>>();
        // After the swap, m_next holds the old rows, and the next cashbookPaneRows call reuses
        // their memory.
        std::swap(*m_rows, m_next); // the list is shown them at once, below
        m_selectedId = selectedId;
        m_matched = std::move(matched);
        m_list->showCashbook(m_rows, m_selectedId);
    } else if (selectedId != m_selectedId) {
        m_selectedId = selectedId;
        m_list->setSelectedEntry(m_selectedId);
    } else {
        m_list->redraw();
    }
    // With no rows, the body shows the empty message set above instead of the cards.
    m_body->setHasContent(!m_rows->empty());
}

// "Selected: ", the date, " — ", the direction and the amount, and the description.
void CashbookPane::showSelected()
{
    // Searches all cashbook entries, not just the shown rows; if the selected id is no longer
    // present, the label is hidden.
    const BusinessBankReconciliationScreenState &s = *m_state;
    const ReconciliationEntry *selected = nullptr;
    if (const auto &id = s.selectedCashbookId())
        for (const ReconciliationEntry &e : s.cashbookEntries())
            if (e.id == *id) {
                selected = &e;
                break;
            }
    m_selected->setVisible(selected != nullptr);
    if (selected)
        m_selected->setFullText(QStringLiteral("Selected: ") + reconciliation_text::date(selected->date) +
                                QStringLiteral(" — ") + reconciliation_text::direction(selected->direction) +
                                QLatin1Char(' ') + reconciliation_text::money(selected->amountCents) +
                                QLatin1Char('\n') + selected->description);
}

// The header holds a fixed title, a wrapping row with the filter drop-down and Show cashbook, and
// a wrapping note.
ComparisonPane::ComparisonPane(const BusinessBankReconciliationScreenState *state, QWidget *parent)
    : ReconciliationPanel(QStringLiteral("comparisonPane"), parent), m_state(state)
{
    auto *head = new QVBoxLayout(header());
    head->setContentsMargins(12, 10, 12, 8);
    head->setSpacing(6);
    auto *title =
        roleLabel(QStringLiteral("comparisonTitle"), "strong", header(), QStringLiteral("Comparison results"));
    auto *row = new QWidget(header());
    auto *flow = new ui::FlowLayout(row, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setLineAlignment(Qt::AlignVCenter);
    m_filter = new ui::DropDown(QStringLiteral("resultFilter"), row);
    m_filter->setValues({QStringLiteral("All"), QStringLiteral("Matched"), QStringLiteral("Statement unmatched"),
                         QStringLiteral("Cashbook only"), QStringLiteral("Suggestions")});
    m_filter->setMinimumWidth(180);
    m_showCashbook = new QPushButton(ui::buttonText(QStringLiteral("Show cashbook")), row);
    m_showCashbook->setObjectName(QStringLiteral("showCashbook"));
    flow->addWidget(m_filter);
    flow->addWidget(m_showCashbook);
    auto *note = new ui::WrapLabel(
        QStringLiteral("Matches are local to this view. Suggestions remain unmatched until confirmed."), header());
    note->setObjectName(QStringLiteral("comparisonNote"));
    ui::setRole(note, "reconNote");
    head->addWidget(title);
    head->addWidget(row);
    head->addWidget(note);

    m_list = new ReconciliationCardList(state, this);
    m_list->setObjectName(QStringLiteral("comparisonCards"));
    m_body = emptyPanel(m_list, this);
    setBody(m_body);
    // An empty choice is reported as "All", so the screen never receives an empty filter.
    connect(m_filter, &ui::DropDown::valueChosen, this,
            [this](const QString &value) { emit filterChosen(value.isEmpty() ? QStringLiteral("All") : value); });
    connect(m_showCashbook, &QPushButton::clicked, this, &ComparisonPane::showCashbookRequested);
}

void ComparisonPane::refresh()
{
    const BusinessBankReconciliationScreenState &s = *m_state;
    // The drop-down is set from the state on every refresh, so the state's filter wins over the
    // widget's own value.
    m_filter->setValue(s.resultFilter());
    // The comparison is looked at again only when the state's content changed.
    bool same = m_revision == s.contentRevision();
    // m_revision starts empty, so the first refresh always compares. A new revision whose
    // comparison equals the one shown still counts as the same.
    if (!same) {
        m_revision = s.contentRevision();
        // m_hasResult guards *m_result, which can hold a cleared result after the comparison went
        // away.
        same = s.result() ? m_hasResult && *m_result == *s.result() : !m_hasResult;
    }
    // The period is checked apart from the revision, because showComparison receives the start and
    // end along with the result.
    if (!same || s.periodStart() != m_start || s.periodEnd() != m_end) {
        if (!m_result)
            m_result = std::make_shared<ReconciliationResult>();
        // Copied into the memory the last comparison took; the list is shown it at once, below.
        if (s.result()) {
            *m_result = *s.result();
        } else {
            // Cleared in place, so the object the list shares stays the same and is shown as
            // empty.
            m_result->matched.clear();
            m_result->unmatchedStatement.clear();
            m_result->cashbookOnly.clear();
            m_result->suggestions.clear();
        }
        m_hasResult = s.result().has_value();
        m_start = s.periodStart();
        m_end = s.periodEnd();
        m_list->showComparison(m_result, m_start, m_end);
    } else {
        m_list->redraw();
    }
    // Applied on every path, so a change of filter alone redraws without rebuilding the cards.
    m_list->setFilter(s.resultFilter());
    m_body->setEmptyMessage({.text = m_hasResult
                                         ? QStringLiteral("No transactions in this category.")
                                         : QStringLiteral("Press Compare after importing/reviewing the statement.")});
    // The empty message shows when there is no result, or when the filter leaves no cards.
    m_body->setHasContent(m_hasResult && m_list->count() > 0);
}

ReconciliationSummary::ReconciliationSummary(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reconciliationSummary"));
    auto *flow = new ui::FlowLayout(this, 18, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    m_matched = roleLabel(QStringLiteral("summaryMatched"), "reconMatched", this);
    m_unmatched = roleLabel(QStringLiteral("summaryUnmatched"), "reconUnmatched", this);
    m_cashbookOnly = roleLabel(QStringLiteral("summaryCashbookOnly"), "reconAttention", this);
    m_suggestions = roleLabel(QStringLiteral("summarySuggestions"), "reconPlain", this);
    for (QLabel *label : {m_matched, m_unmatched, m_cashbookOnly, m_suggestions})
        flow->addWidget(label);
}

void ReconciliationSummary::refresh(const BusinessBankReconciliationScreenState &state)
{
    // Without a result the labels keep their previous text.
    if (!state.result())
        return;
    const ReconciliationResult &r = *state.result();
    // Cashbook-only postings are counted only within the period, while the other three counts take
    // whole lists; e.g. 5 cashbook-only postings, 2 of them before the period start, show 3.
    const auto cashbookOnly = std::count_if(r.cashbookOnly.begin(), r.cashbookOnly.end(),
                                            [&](const ReconciliationEntry &e) { return inPeriod(state, e.date); });
    m_matched->setText(QStringLiteral("Matched: ") + QString::number(r.matched.size()));
    m_unmatched->setText(QStringLiteral("Statement unmatched: ") + QString::number(r.unmatchedStatement.size()));
    m_cashbookOnly->setText(QStringLiteral("Cashbook only: ") + QString::number(cashbookOnly));
    m_suggestions->setText(QStringLiteral("Suggestions: ") + QString::number(r.suggestions.size()));
}

// Joins the labels' current texts with two spaces, so it repeats whatever the last refresh wrote.
QString ReconciliationSummary::text() const
{
    return QStringList{m_matched->text(), m_unmatched->text(), m_cashbookOnly->text(), m_suggestions->text()}.join(
        QStringLiteral("  "));
}

PaneDivider::PaneDivider(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paneDivider"));
    setCursor(Qt::SplitHCursor);
    // Fixed to kDividerWidth, so place() and statementWidth agree on the space the divider takes.
    setFixedWidth(reconciliation_layout::kDividerWidth);
}

QSize PaneDivider::sizeHint() const
{
    return QSize(reconciliation_layout::kDividerWidth, 40);
}

void PaneDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::handle());
    // Draws a 4 by 36 rounded grip at the divider's centre.
    const int h = 36;
    painter.drawRoundedRect(QRectF(width() / 2.0 - 2, height() / 2.0 - h / 2.0, 4, h), 2, 2);
}

void PaneDivider::mousePressEvent(QMouseEvent *event)
{
    // Global coordinates keep dx right even though the divider itself moves under the pointer
    // during the drag.
    if (event->button() == Qt::LeftButton)
        m_lastX = int(event->globalPosition().x());
}

void PaneDivider::mouseMoveEvent(QMouseEvent *event)
{
    // Moves are ignored unless a left press started a drag.
    if (!m_lastX)
        return;
    const int x = int(event->globalPosition().x());
    const int dx = x - *m_lastX;
    // Each move reports only the step since the last one, so the receiver adds it to the current
    // ratio; e.g. moves from 100 to 105 and then 112 emit 5 and then 7.
    m_lastX = x;
    if (dx != 0)
        emit dragged(dx);
}

void PaneDivider::mouseReleaseEvent(QMouseEvent *)
{
    // A release of any button ends the drag.
    m_lastX.reset();
}

// Takes the three panes as children and places them by hand in place(), with no layout managing
// them.
ReconciliationPanes::ReconciliationPanes(QWidget *statement, CashbookPane *cashbook, ComparisonPane *comparison,
                                         QWidget *parent)
    : QWidget(parent), m_statement(statement), m_cashbook(cashbook), m_comparison(comparison)
{
    setObjectName(QStringLiteral("reconciliationPanes"));
    for (QWidget *pane : {m_statement, static_cast<QWidget *>(m_cashbook), static_cast<QWidget *>(m_comparison)})
        pane->setParent(this);
    m_divider = new PaneDivider(this);
    m_tabRow = new QWidget(this);
    m_tabRow->setObjectName(QStringLiteral("reconciliationTabs"));
    auto *tabs = new QHBoxLayout(m_tabRow);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(4);
    const QString names[] = {QStringLiteral("Statement"), QStringLiteral("Cashbook"), QStringLiteral("Results")};
    // Tab i stands for statement, cashbook and results in that order, the same order place() uses
    // for the panes.
    for (int i = 0; i < 3; ++i) {
        m_tabs[i] = new QToolButton(m_tabRow);
        m_tabs[i]->setObjectName(QStringLiteral("tab") + names[i]);
        m_tabs[i]->setText(ui::buttonText(names[i]));
        m_tabs[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_tabs[i]->setMinimumHeight(34);
        ui::setRole(m_tabs[i], "reconTab");
        tabs->addWidget(m_tabs[i], 1);
        connect(m_tabs[i], &QToolButton::clicked, this, [this, i] { emit tabChosen(i); });
    }
    // Sends the current width along, so the receiver can turn pixels into a ratio with
    // draggedRatio.
    connect(m_divider, &PaneDivider::dragged, this, [this](int dx) { emit dividerDragged(dx, width()); });
    // m_wide starts true, so the panes begin in the wide arrangement.
    place();
}

void ReconciliationPanes::arrange(bool wide)
{
    // Returns early when the arrangement is unchanged; otherwise the cashbook pane's forced form
    // follows the layout, forced when narrow.
    if (wide == m_wide)
        return;
    m_wide = wide;
    m_cashbook->setForced(!wide);
    place();
}

void ReconciliationPanes::refresh(const BusinessBankReconciliationScreenState &state)
{
    m_ratio = state.splitRatio();
    // Clamped so a tab index out of range from the state still picks one of the three panes.
    m_tab = std::clamp(state.narrowTab(), 0, 2);
    m_showComparison = state.showComparison();
    for (int i = 0; i < 3; ++i) {
        if (m_tabs[i]->property("selected").toBool() != (i == m_tab))
            ui::setStyleProperty(m_tabs[i], "selected", i == m_tab);
    }
    place();
}

QList<QWidget *> ReconciliationPanes::tabStops() const
{
    // The wide layout hides the tabs, so it offers no tab stops.
    if (m_wide)
        return {};
    return {m_tabs[0], m_tabs[1], m_tabs[2]};
}

void ReconciliationPanes::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Geometry is set by hand, so every resize has to place the panes again.
    place();
}

void ReconciliationPanes::place()
{
    const QRect area = rect();
    m_divider->setVisible(m_wide);
    m_tabRow->setVisible(!m_wide);
    if (m_wide) {
        // E.g. 1014 wide at 0.52: the statement takes 520, the divider covers 520 to 533, and the
        // right pane starts at 534 and is 480 wide.
        const int left = reconciliation_layout::statementWidth(m_ratio, area.width());
        m_statement->setGeometry(0, 0, left, area.height());
        m_divider->setGeometry(left, 0, reconciliation_layout::kDividerWidth, area.height());
        const QRect right(left + reconciliation_layout::kDividerWidth, 0,
                          std::max(0, area.width() - left - reconciliation_layout::kDividerWidth), area.height());
        m_cashbook->setGeometry(right);
        // The cashbook and comparison panes share the right-hand rectangle; showComparison picks
        // which one is visible.
        m_comparison->setGeometry(right);
        m_statement->setVisible(true);
        m_cashbook->setVisible(!m_showComparison);
        m_comparison->setVisible(m_showComparison);
        return;
    }
    // Narrow: the tab row sits on top at its preferred height, then a 6-pixel gap, then one pane
    // at a time; the pane height is floored at 0 for tiny areas.
    const int tabHeight = m_tabRow->sizeHint().height();
    m_tabRow->setGeometry(0, 0, area.width(), tabHeight);
    const QRect pane(0, tabHeight + 6, area.width(), std::max(0, area.height() - tabHeight - 6));
    QWidget *panes[] = {m_statement, m_cashbook, m_comparison};
    for (int i = 0; i < 3; ++i) {
        panes[i]->setGeometry(pane);
        panes[i]->setVisible(i == m_tab);
    }
}
