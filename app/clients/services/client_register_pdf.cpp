/*
 * Builds the client register as a landscape PDF and hands it to printing or sharing.
 * deliverRegister starts an export run on the ClientRegister and copies its search and order into
 * a Register heading; _generateClientsPdf then reads every page of the matching clients through
 * _getAllSearchResults, reporting progress to the run and checking for cancellation after each
 * request, and document lays out the header, footer and eleven-column striped table. The run
 * number ties the task to its run: once the user cancels or the list is destroyed, the task stops
 * without touching the list. Other failures become a Notice whose prefix names the output.
 */
#include "clients/services/client_register_pdf.h"

#include "clients/services/client_register.h"
#include "core/clients/client_api.h"
#include "core/pdf/pdf_fonts.h"
#include "core/platform/platform.h"
#include "core/util/failures.h"
#include "core/util/page_repeats.h"

#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

namespace client_register_pdf {

namespace {

QString registerClientColumn(const Client &client)
{
    // Falls back to name only when par1 is blank; a par1 with text is returned untrimmed.
    return client.par1.trimmed().isEmpty() ? client.name : client.par1;
}

pdf::TableRow registerRow(const Client &c, qsizetype index)
{
    // Eleven cells in the heading's order; the index is zero-based, so the second, fourth and
    // later alternate rows get the stripe.
    pdf::TableRow row{{c.acno, registerClientColumn(c), c.par2, client_register::_formatDate(c.opdat), c.tel, c.epos,
                       c.cref, c.ouref, c.opref, _fullAddress(c), c.aktief}};
    if (index % 2 == 1)
        row.style.fill = pdf::ink::stripe();
    return row;
}

enum class RegisterOutput { Print, Share };

QCoro::Task<std::optional<Notice>> deliverRegister(ClientRegister *list, QString firm, RegisterOutput kind)
{
    // The list may be destroyed during any await below; self tracks that.
    QPointer<ClientRegister> self(list);
    // A second request while a load or export runs returns nothing and begins no run.
    if (!list || list->isBusy())
        co_return std::nullopt;
    const QString prefix = kind == RegisterOutput::Print ? QStringLiteral("Unable to print clients: ")
                                                         : QStringLiteral("Unable to generate PDF: ");
    // beginExport makes isBusy true, so further requests are refused until this run ends.
    const quint64 run = list->beginExport();
    // The run is over for this task once the user cancelled it (or the list went).
    const auto current = [self, run] { return self && self->isExportRun(run); };
    std::optional<Notice> notice;
    try {
        // Every value handed to an awaited call is a local of its own: no temporaries live
        // across a co_await.
        Register heading;
        heading.firm = firm;
        heading.search = list->searchText().trimmed();
        heading.sortKey = list->sortKey();
        heading.direction = list->direction();
        const QString userId = list->userId();
        Gathering gathering;
        // Progress from a run that is no longer current is ignored by setExportProgress.
        gathering.progress = [self, run](qint64 read, qint64 total) {
            if (self)
                self->setExportProgress(run, progressText(read, total));
        };
        // Cancelling is just the run no longer being current, so cancelExport and a destroyed list
        // both stop the reading.
        gathering.cancelled = [current] { return !current(); };
        QCoro::Task<QByteArray> building = _generateClientsPdf(userId, std::move(heading), std::move(gathering));
        const QByteArray bytes = co_await std::move(building);
        // Cancelled after the PDF was built: the bytes are dropped and nothing is printed or
        // shared.
        if (!current())
            co_return std::nullopt;
        const QString name = documentName(firm);
        if (kind == RegisterOutput::Print) {
            // A print dialog the user cancelled prints nothing and is no failure.
            QCoro::Task<bool> printing = platform::printPdfData(bytes, name);
            // The print dialog's answer is not used.
            co_await std::move(printing);
        } else {
            const QString type = QStringLiteral("application/pdf");
            QCoro::Task<platform::SharedFile> sharing = platform::shareFileData(bytes, name, type, name);
            const platform::SharedFile shared = co_await std::move(sharing);
            // Nothing took the file (no program opens its folder): it is written all the same,
            // and the user is told where.
            if (!shared.shared)
                notice = Notice{platform::unsharedText(QStringLiteral("PDF"), shared.path), 8000};
        }
    } catch (const Cancelled &) {
        // Thrown only once the run stopped being current, so there is nothing to end and no notice
        // to give.
        co_return std::nullopt;
    } catch (const std::exception &e) {
        // Example: a failure while printing reads "Unable to print clients: " followed by the
        // failure's display text.
        notice = Notice{prefix + failures::displayText(e), 4000, true};
    }
    // Cancelled during print, share or a failure: the notice is dropped and the list is left
    // alone.
    if (!current())
        co_return std::nullopt;
    list->endExport(run);
    co_return notice;
}

// The page's clients as one text: equal for two pages exactly when they hold the same clients in
// the same order.
QByteArray pageContent(const QList<Client> &clients)
{
    // Equality depends on toJson writing each client's fields in the same order every time.
    ordered_json rows = ordered_json::array();
    for (const Client &c : clients)
        rows.push_back(c.toJson());
    return json::dumpBytes(rows);
}

} // namespace

QString documentName(const QString &firm)
{
    // Compiled once; every run of characters outside letters, digits, '_' and '-' becomes one '_':
    // "Smit & Co." gives "Smit_Co__Clients.pdf".
    static const QRegularExpression outside(QStringLiteral("[^A-Za-z0-9_-]+"));
    return QString(firm).replace(outside, QStringLiteral("_")) + QStringLiteral("_Clients.pdf");
}

QString _fullAddress(const Client &client)
{
    QStringList lines;
    // Blank lines are skipped, kept lines untrimmed: "1 Main St", "", "Town" gives "1 Main St,
    // Town".
    for (const QString &line : {client.ad1, client.ad2, client.ad3})
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines.join(QStringLiteral(", "));
}

QStringList headerLines(const Register &reg)
{
    QStringList lines;
    if (!reg.search.isEmpty())
        lines << QStringLiteral("Search: ") + reg.search;
    // Counts the clients actually read, not the server's reported total.
    lines << QStringLiteral("Total clients: %1").arg(reg.clients.size());
    // The direction is shown as "ASC" or "DESC", unlike the status line's words.
    lines << QStringLiteral("Sorted by ") + client_register::_sortLabel(reg.sortKey) + QStringLiteral(" (") +
                 reg.direction.toUpper() + QStringLiteral(")");
    return lines;
}

QString progressText(qint64 read, qint64 total)
{
    return QStringLiteral("Reading clients %1 of %2...").arg(read).arg(total);
}

QCoro::Task<QList<Client>> _getAllSearchResults(QString userId, QString search, QString sortKey, QString direction,
                                                Gathering gathering)
{
    // Both lambdas refer to the by-value parameter, which lives in the coroutine frame for the
    // whole read.
    const auto tell = [&gathering](qint64 read, qint64 total) {
        if (gathering.progress)
            gathering.progress(read, total);
    };
    const auto stopped = [&gathering] { return gathering.cancelled && gathering.cancelled(); };
    ClientPage first =
        co_await ClientApi::getClients(userId, client_register::kPageSize, 1, search, sortKey, direction);
    // Cancellation is noticed only when a request returns, not while it waits.
    if (stopped())
        throw Cancelled{};
    const qint64 total = std::max<qint64>(first.total, 0);
    // No more pages than the total can fill, whatever the reply claims.
    const qint64 pages =
        std::min(first.totalPages, (total + client_register::kPageSize - 1) / client_register::kPageSize);
    QList<Client> clients = std::move(first.data);
    PageRepeats read;
    read.repeated(pageContent(clients));
    tell(clients.size(), total);
    // Stops at the page count, at an empty first page, or at the first empty later page; a short
    // last page does not stop it early.
    for (qint64 page = 2; page <= pages && !clients.isEmpty(); ++page) {
        const ClientPage next =
            co_await ClientApi::getClients(userId, client_register::kPageSize, int(page), search, sortKey, direction);
        if (stopped())
            throw Cancelled{};
        if (next.data.isEmpty())
            break;
        // A true result is treated as a page whose content was already read, which fails the whole
        // build rather than looping on repeats.
        if (read.repeated(pageContent(next.data)))
            throw failures::StateError(
                QStringLiteral("The server sent the clients of an earlier page again as page %1.").arg(page));
        clients += next.data;
        tell(clients.size(), total);
    }
    co_return clients;
}

pdf::Document document(const Register &reg, const pdf::FontSet &fonts)
{
    pdf::Document doc;
    doc.orientation = QPageLayout::Landscape;
    doc.margins = QMarginsF(22, 20, 22, 22);
    doc.fonts = fonts;
    doc.info = {.title = QStringLiteral("Client Register"), .author = reg.firm};

    const QString firm = reg.firm;
    // Built once and captured by value, since the header runs at render time, after reg may be
    // gone.
    const QString right = headerLines(reg).join(QLatin1Char('\n'));
    doc.header = [firm, right](const pdf::PageInfo &) {
        pdf::Blocks left{
            pdf::text(firm, {.bold = true, .size = 17}),
            pdf::text(QStringLiteral("CLIENT REGISTER"), {.bold = true, .size = 10, .letterSpacing = 1.1})};
        pdf::Blocks rightBlocks{pdf::text(right, {.size = 8, .align = Qt::AlignRight})};
        return pdf::Blocks{pdf::columns({{.blocks = left, .weight = 1, .vAlign = Qt::AlignBottom},
                                         {.blocks = rightBlocks, .weight = 1, .vAlign = Qt::AlignBottom}},
                                        12),
                           pdf::rule(1.2, pdf::ink::text(), 8)};
    };
    doc.footer = [firm](const pdf::PageInfo &page) {
        return pdf::Blocks{pdf::rule(0.5, pdf::ink::footnote(), 6),
                           pdf::text(firm + QStringLiteral("  |  ") + page.pageOfLabel(),
                                     {.size = 7, .color = pdf::ink::footnote(), .align = Qt::AlignRight})};
    };

    // With no clients the table is left out; the header still reads "Total clients: 0".
    if (reg.clients.isEmpty()) {
        doc.add(pdf::text(QStringLiteral("No clients found."), {.size = 10}));
        return doc;
    }
    const pdf::CellStyle centred{.vAlign = Qt::AlignVCenter};
    // Eleven weights matching registerRow's cells and the heading's labels; adding a column means
    // changing all three.
    pdf::Table table({
        {.weight = 1.15,
         .body = {.bold = true, .size = 10, .color = pdf::ink::slateText(), .vAlign = Qt::AlignVCenter}},
        {.weight = 2.0},
        {.weight = 1.5},
        {.weight = 1.15, .body = centred},
        {.weight = 1.35},
        {.weight = 1.7},
        {.weight = 1.35},
        {.weight = 1.25},
        {.weight = 1.25},
        {.weight = 2.1},
        {.weight = 0.8, .align = Qt::AlignHCenter, .body = centred},
    });
    table.text = {.size = 7};
    table.cellPadding = QMarginsF(3, 2, 3, 2);
    table.grid = {.width = 0.35, .color = pdf::ink::grid()};
    table.heading = pdf::TableRow{
        {QStringLiteral("ACCOUNT"), QStringLiteral("CLIENT / PARTY 1"), QStringLiteral("PARTY 2"),
         QStringLiteral("DATE OPENED"), QStringLiteral("TELEPHONE"), QStringLiteral("EMAIL"),
         QStringLiteral("CLIENT REF."), QStringLiteral("OUR REF."), QStringLiteral("OTHER REF."),
         QStringLiteral("ADDRESS"), QStringLiteral("STATUS")},
        {.text = {.bold = true, .color = pdf::ink::paper(), .vAlign = Qt::AlignVCenter}, .fill = pdf::ink::slate()}};
    // A copy for the row source, so rows are made on demand by index without referring to reg.
    const QList<Client> clients = reg.clients;
    table.setRowSource(clients.size(), [clients](qsizetype i) { return registerRow(clients[i], i); });
    doc.add(pdf::table(std::move(table)));
    return doc;
}

QCoro::Task<QByteArray> _generateClientsPdf(QString userId, Register heading, Gathering gathering)
{
    // Copied before gathering is moved into the reading task, so it can still be checked after the
    // read.
    const std::function<bool()> cancelled = gathering.cancelled;
    QCoro::Task<QList<Client>> reading =
        _getAllSearchResults(userId, heading.search, heading.sortKey, heading.direction, std::move(gathering));
    heading.clients = co_await std::move(reading);
    if (cancelled && cancelled())
        throw Cancelled{};
    const pdf::FontSet fonts = pdf::sansFonts();
    // The document is built synchronously, then rendered by the awaited task.
    QCoro::Task<QByteArray> rendering = pdf::renderAsync(document(heading, fonts));
    co_return co_await std::move(rendering);
}

QCoro::Task<std::optional<Notice>> printRegister(ClientRegister *list, QString firm)
{
    // The wrappers differ only in the output kind; all the work and its refusals sit in
    // deliverRegister.
    return deliverRegister(list, std::move(firm), RegisterOutput::Print);
}

QCoro::Task<std::optional<Notice>> shareRegister(ClientRegister *list, QString firm)
{
    return deliverRegister(list, std::move(firm), RegisterOutput::Share);
}

} // namespace client_register_pdf
