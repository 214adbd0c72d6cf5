#pragma once

// The heading words of statement columns, as ReconciliationParser::normalise leaves them. The
// table reader and the PDF reader recognise the same headings.

#include <QStringList>

namespace reconciliation_aliases {
const QStringList &dateAliases();
const QStringList &paymentAliases();
const QStringList &depositAliases();
const QStringList &amountAliases();
const QStringList &moneyAliases();
const QStringList &descriptionAliases();
const QStringList &referenceAliases();
const QStringList &balanceAliases();
const QStringList &typeAliases();
} // namespace reconciliation_aliases
