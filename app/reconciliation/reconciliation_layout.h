#pragma once

// The bank reconciliation screen's frame rules, without widgets: which layout a body size gets,
// how many lines the status takes, when the summary shows, how the divider moves the split, the
// title, the cashbook list's first item, and which toolbar control is enabled in which state.
//
//   const bool wide = reconciliation_layout::isWide(body->size());
//   const auto enabling = reconciliation_layout::toolbarEnabling(reconciliation_layout::factsOf(*state));
//   state->setSplitRatio(reconciliation_layout::draggedRatio(state->splitRatio(), dx, panesWidth));

#include "reconciliation/services/reconciliation_records.h"

#include <QSize>
#include <QString>

class BusinessBankReconciliationScreenState;

namespace reconciliation_layout {

// The divider between the wide layout's panes, in pixels.
constexpr int kDividerWidth = 14;

// Wide from 900 x 440 on; narrow below either.
bool isWide(QSize body);
// The status line's most lines: 1 below a body height of 480, else 2 (wide) or 3 (narrow).
int statusLines(int bodyHeight, bool wide);
// The summary shows with a result, in the wide layout or from a body height of 650.
bool showsSummary(bool hasResult, bool wide, int bodyHeight);
// The split kept within 0.35 and 0.65; and the split after a drag of dx over panes A wide
// (the statement pane takes (A - 14) x the split).
double clampedRatio(double ratio);
double draggedRatio(double ratio, int dx, int panesWidth);
int statementWidth(double ratio, int panesWidth);
// The narrow toolbar's section: its most height (a quarter of the window, never over 190) and
// whether it starts open (no statement rows and a window at least 700 high).
int narrowToolbarHeight(int windowHeight);
bool narrowToolbarStartsOpen(bool hasStatementRows, int windowHeight);

// "Trust Bank Reconciliation", "Business Bank Reconciliation" or "Bank Reconciliation".
QString title(const BusinessBankReconciliationScreenState &state);
// The cashbook list's automatic item: "Auto detect from header", "Auto: Trust" or "Auto: Business".
QString automaticItem(const BusinessBankReconciliationScreenState &state);

// What the toolbar's enabling depends on.
struct ToolbarFacts {
    bool busy = false;
    bool typeDecided = false;
    bool hasRows = false;       // statement entries
    bool loaded = false;        // the cashbook
    bool hasResult = false;     // a comparison
    bool hasLastReport = false; // a report written from this screen
    bool hasMonths = false;     // the statement's months
    bool operator==(const ToolbarFacts &) const = default;
};
ToolbarFacts factsOf(const BusinessBankReconciliationScreenState &state);

// The ten controls in toolbar order.
enum class Control { cashbook, import, month, from, to, load, compare, exportReport, openLastReport, options };
constexpr int kControlCount = 10;
struct ControlState {
    bool shown = true;
    bool enabled = false;
    bool operator==(const ControlState &) const = default;
};
// The one table of the toolbar: each control's showing and enabling in these facts.
ControlState controlState(Control control, const ToolbarFacts &facts);

} // namespace reconciliation_layout
