/*
 * Pure rules that size and enable the bank reconciliation screen's frame from body sizes and the
 * screen state, without touching widgets. The screen builds ToolbarFacts once per state change
 * with factsOf and asks controlState about each control, so every control reads the same snapshot.
 * isWide feeds statusLines and showsSummary. The split ratio passes through clampedRatio on every
 * read and every write, so a stored ratio outside 0.35 to 0.65 never reaches the geometry.
 */
#include "reconciliation/reconciliation_layout.h"

#include "reconciliation/reconciliation_screen_state.h"

#include <algorithm>
#include <cmath>

namespace reconciliation_layout {

bool isWide(QSize body)
{
    return body.width() >= 900 && body.height() >= 440;
}

int statusLines(int bodyHeight, bool wide)
{
    if (bodyHeight < 480)
        return 1;
    return wide ? 2 : 3;
}

bool showsSummary(bool hasResult, bool wide, int bodyHeight)
{
    return hasResult && (wide || bodyHeight >= 650);
}

double clampedRatio(double ratio)
{
    return std::clamp(ratio, 0.35, 0.65);
}

// dx is divided by the width left after the divider, so dragging across the whole usable width
// moves the ratio by 1; e.g. panesWidth 1014 and dx 100 give usable 1000 and add 0.10 before
// clamping.
double draggedRatio(double ratio, int dx, int panesWidth)
{
    const int usable = panesWidth - kDividerWidth;
    // A panes area no wider than the divider leaves nothing to divide by, so the ratio is only
    // clamped again.
    if (usable <= 0)
        return clampedRatio(ratio);
    return clampedRatio(ratio + double(dx) / usable);
}

int statementWidth(double ratio, int panesWidth)
{
    // The ratio is clamped again here, so a stored ratio out of range still gives a legal width,
    // and a negative usable width counts as 0; e.g. 1014 wide at 0.52 gives lround(1000 × 0.52) =
    // 520.
    return int(std::lround(std::max(0, panesWidth - kDividerWidth) * clampedRatio(ratio)));
}

int narrowToolbarHeight(int windowHeight)
{
    return std::min(windowHeight / 4, 190);
}

bool narrowToolbarStartsOpen(bool hasStatementRows, int windowHeight)
{
    return !hasStatementRows && windowHeight >= 700;
}

QString title(const BusinessBankReconciliationScreenState &state)
{
    const auto type = state.cashbookType();
    if (!type)
        return QStringLiteral("Bank Reconciliation");
    return (*type == ReconciliationCashbookType::trust ? QStringLiteral("Trust") : QStringLiteral("Business")) +
           QStringLiteral(" Bank Reconciliation");
}

QString automaticItem(const BusinessBankReconciliationScreenState &state)
{
    const auto detected = state.statementInfo().type;
    if (!detected)
        return QStringLiteral("Auto detect from header");
    return *detected == ReconciliationCashbookType::trust ? QStringLiteral("Auto: Trust")
                                                          : QStringLiteral("Auto: Business");
}

ToolbarFacts factsOf(const BusinessBankReconciliationScreenState &state)
{
    return {.busy = state.busy(),
            .typeDecided = state.typeDecided(),
            .hasRows = !state.statementEntries().empty(),
            .loaded = state.cashbookLoaded(),
            .hasResult = state.result().has_value(),
            .hasLastReport = state.lastReportPath().has_value(),
            .hasMonths = !state.statementMonths().isEmpty()};
}

ControlState controlState(Control control, const ToolbarFacts &f)
{
    const bool idle = !f.busy;
    // Each case gives {shown, enabled}. Month and openLastReport are the only controls that can be
    // hidden. Load, compare and exportReport also need the facts their action depends on.
    switch (control) {
    case Control::cashbook:
    case Control::import:
    case Control::from:
    case Control::to:
    case Control::options:
        return {true, idle};
    case Control::month:
        return {f.hasMonths, idle};
    case Control::load:
        return {true, idle && f.typeDecided};
    case Control::compare:
        return {true, idle && f.typeDecided && f.hasRows};
    case Control::exportReport:
        return {true, idle && f.loaded && f.hasResult};
    case Control::openLastReport:
        return {f.hasLastReport, idle};
    }
    // Reached only for a value outside the enum; it gives the defaults, shown and disabled.
    return {};
}

} // namespace reconciliation_layout
