#include "statements/invoice_screen.h"

#include "core/util/debug_log.h"

void InvoiceScreen::_exportStatement(const QString &key)
{
    debug_log::line(QStringLiteral("Statement export chosen: ") + key);
}
