// The statement's exports from the screen: "pdf", "word", "share_word" and "excel" read what the
// screen shows once and hand it to the export services, which build and write off the UI thread;
// the message they give comes back on the screen, unless it has closed meanwhile.
#include "statements/invoice_screen.h"

#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/util/debug_log.h"
#include "statements/services/statement_exports.h"

#include <QPointer>

namespace {

QCoro::Task<void> runStatementExport(QPointer<InvoiceScreen> screen, QString key, StatementSnapshot snapshot)
{
    std::optional<ExportNotice> notice;
    if (key == QLatin1String("pdf"))
        notice = co_await statement_exports::savePdf(std::move(snapshot));
    else if (key == QLatin1String("word"))
        notice = co_await statement_exports::saveWord(std::move(snapshot), false);
    else if (key == QLatin1String("share_word"))
        notice = co_await statement_exports::saveWord(std::move(snapshot), true);
    else
        notice = co_await statement_exports::saveExcel(std::move(snapshot));
    if (screen && notice)
        ui::showNotice(screen, *notice);
}

} // namespace

void InvoiceScreen::_exportStatement(const QString &key)
{
    static const QStringList kKeys{QStringLiteral("pdf"), QStringLiteral("word"), QStringLiteral("share_word"),
                                   QStringLiteral("excel")};
    if (!kKeys.contains(key) || !_canUseStatementActions())
        return;
    debug_log::line(QStringLiteral("Statement export chosen: ") + key);
    ui::launch(runStatementExport(QPointer<InvoiceScreen>(this), key, StatementSnapshot::of(*m_state, lawFirm())));
}
