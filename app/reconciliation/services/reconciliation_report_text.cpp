// The text forms the three reconciliation statement writers share, the writers' dispatch and
// the packaging of the Word parts.

#include "core/office/xlsx_writer.h"
#include "core/office/xml_text.h"
#include "core/util/date_text.h"
#include "core/util/failures.h"
#include "core/util/money.h"
#include "core/util/money_text.h"
#include "reconciliation/services/reconciliation_report_writer.h"

namespace {

// The line limit wrapReportLine applies to each line that _wrapCellText produces.
constexpr qsizetype kWrapWidth = 88;

// One line wrapped at white space into lines of at most kWrapWidth characters.
void wrapReportLine(QStringView line, QStringList &out)
{
    QString current;
    qsizetype i = 0;
    const qsizetype n = line.size();
    // Each pass skips white space and then takes the next word. A word that fits is added to the
    // current line after one space, so runs of spaces or tabs inside a line shrink to a single
    // space.
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !line[i].isSpace())
            ++i;
        // No word was found because only trailing white space was left, so the loop stops.
        if (i == start)
            break;
        QStringView word = line.mid(start, i - start);
        // A word that would push the current line past the limit sends that line out first. This
        // is also true of any word longer than the limit, so such a word always starts on a fresh
        // line.
        if (!current.isEmpty() && current.size() + 1 + word.size() > kWrapWidth) {
            out.append(current);
            current.clear();
        }
        // A word longer than the limit goes out in 88-unit pieces, each on its own line, and what
        // is left joins the current line. For example, a 200-unit word gives lines of 88 and 88,
        // then a current line of 24.
        while (word.size() > kWrapWidth) {
            // A character written as a surrogate pair is never cut in two.
            const qsizetype cut = word[kWrapWidth - 1].isHighSurrogate() ? kWrapWidth - 1 : kWrapWidth;
            out.append(word.left(cut).toString());
            word = word.mid(cut);
        }
        if (!current.isEmpty())
            current += u' ';
        current += word;
    }
    // This runs even when no word was found, so an empty or all-blank input line still gives one
    // empty output line.
    out.append(current);
}

} // namespace

ReconciliationReportWriter::Encoders ReconciliationReportWriter::Encoders::standard()
{
    // The workbook and ZIP encoders come from the office module. Tests pass their own Encoders to
    // excel, word and _zip instead.
    return {office::writeWorkbook, office::writeZip};
}

QByteArray ReconciliationReportWriter::write(ReconciliationReportFormat format, const ReconciliationReportData &data,
                                             const ::pdf::FontSet &fonts)
{
    switch (format) {
    case ReconciliationReportFormat::word:
        return word(data);
    case ReconciliationReportFormat::excel:
        return excel(data);
    // The pdf case breaks out of the switch and falls through to the pdf writer. A value outside
    // the enum ends up there too, and only this writer uses `fonts`.
    case ReconciliationReportFormat::pdf:
        break;
    }
    return pdf(data, fonts);
}

QByteArray ReconciliationReportWriter::_zip(const QList<std::pair<QString, QString>> &parts, const Encoders &encoders)
{
    QList<office::ZipEntry> entries;
    entries.reserve(parts.size());
    // Each part's text is encoded as UTF-8. The order of `parts` is kept as the order of the
    // entries in the archive.
    for (const auto &[path, text] : parts)
        entries.append({path, text.toUtf8()});
    const QByteArray bytes = encoders.zip(entries);
    // An empty result from the ZIP encoder counts as a failure and is reported with a StateError.
    if (bytes.isEmpty())
        throw failures::StateError(QStringLiteral("The document could not be packaged."));
    return bytes;
}

QString ReconciliationReportWriter::_date(QDate date)
{
    return date_text::dayMonthAbbreviated(date);
}

QString ReconciliationReportWriter::_period(const ReconciliationReportData &data)
{
    return _date(data.periodStart()) + QStringLiteral(" to ") + _date(data.periodEnd());
}

QString ReconciliationReportWriter::_money(qint64 cents)
{
    return money_text::format(Money::fromCents(cents), money_text::Style::spaced());
}

QString ReconciliationReportWriter::directionText(ReconciliationDirection direction)
{
    switch (direction) {
    case ReconciliationDirection::payment:
        return QStringLiteral("Payment");
    case ReconciliationDirection::deposit:
        return QStringLiteral("Deposit");
    case ReconciliationDirection::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

QList<QStringList> ReconciliationReportWriter::_entries(const std::vector<ReconciliationEntry> &entries)
{
    QList<QStringList> rows;
    rows.reserve(qsizetype(entries.size()));
    for (const ReconciliationEntry &e : entries) {
        QString review = QStringLiteral("Checked");
        // The review column shows "Needs review" before the direction is checked. An entry that
        // needs review and has an unknown direction therefore shows "Needs review", not "Choose
        // direction".
        if (e.needsReview)
            review = QStringLiteral("Needs review");
        else if (e.direction == ReconciliationDirection::unknown)
            review = QStringLiteral("Choose direction");
        rows.append(
            {_date(e.date), e.description, e.reference, directionText(e.direction), _money(e.amountCents), review});
    }
    return rows;
}

QList<QStringList> ReconciliationReportWriter::_matched(const ReconciliationReportData &data)
{
    QList<QStringList> rows;
    rows.reserve(qsizetype(data.matched().size()));
    for (const ReconciliationPair &pair : data.matched()) {
        // The direction and amount come from the statement side of the pair only. The cashbook
        // side gives just its date and its description on the second line.
        rows.append({_date(pair.statement.date), _date(pair.cashbook.date),
                     pair.statement.description + QStringLiteral("\nCashbook: ") + pair.cashbook.description,
                     directionText(pair.statement.direction), _money(pair.statement.amountCents),
                     pair.confirmed ? QStringLiteral("Confirmed") : QStringLiteral("Automatic")});
    }
    return rows;
}

QString ReconciliationReportWriter::_xml(const QString &text)
{
    return office::xmlText(text);
}

QString ReconciliationReportWriter::_wrapCellText(const QString &text)
{
    QStringList lines;
    // The text is split at line feeds first, so breaks already in the text stay in place. Each
    // piece is then wrapped on its own, and empty text joins back to an empty string.
    for (QStringView line : QStringView(text).split(u'\n'))
        wrapReportLine(line, lines);
    return lines.join(u'\n');
}

QString ReconciliationReportWriter::_pdfText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // The text is walked one UTF-16 unit at a time. Surrogate halves are above 0x20, so they reach
    // the default branch and are copied unchanged.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x2013:
        case 0x2014:
            out += u'-';
            break;
        case 0x2018:
        case 0x2019:
            out += u'\'';
            break;
        case 0x201C:
        case 0x201D:
            out += u'"';
            break;
        case 0x00A0:
            out += u' ';
            break;
        default:
            // Only code units below 0x20 are dropped here, apart from tab, line feed and carriage
            // return. Every other unit is copied as it is.
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            out += c;
        }
    }
    return out;
}
