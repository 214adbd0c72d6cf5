/*
 * Turns the bytes of an .xlsx file into named worksheets of text rows. read opens the ZIP through
 * Archive, follows the relationships to the workbook and reads its sheet list and 1904 flag. It
 * then reads the shared strings and each cell style's number kind, and each listed worksheet
 * through readSheet. Numeric cells are also kept, sorted, in Sheet::numbers for Sheet::number.
 * Every failure, from size limits (cells counted across sheets by held) to a document type
 * declaration, is a failures::FormatError with one of two messages.
 */
#include "reconciliation/services/xlsx_workbook_reader.h"

#include "core/office/zip_archive.h"
#include "core/util/failures.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace xlsx_workbook_reader {
namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw failures::FormatError(message);
}

const QString kNotAWorkbook = QStringLiteral("The file is not a readable .xlsx workbook.");
const QString kTooLarge =
    QStringLiteral("The workbook is too large to read. Save the bank export as CSV and try again.");

// The ZIP container, read with the limits; its failures become this reader's messages.
class Archive {
public:
    // The ZipReader is made in the initializer through open, so a failure while opening already
    // carries this reader's message.
    Archive(const QByteArray &bytes, const Limits &limits) : m_zip(open(bytes, limits)) {}

    bool has(const QString &name) const { return m_zip->contains(name); }

    QByteArray read(const QString &name)
    {
        try {
            return m_zip->read(name);
        } catch (const office::ZipFailure &failure) {
            refuseArchive(failure);
        }
    }

private:
    [[noreturn]] static void refuseArchive(const office::ZipFailure &failure)
    {
        // Only a TooLarge failure gets the size message; every other ZIP failure reads as not a
        // workbook.
        refuse(failure.kind() == office::ZipFailure::Kind::TooLarge ? kTooLarge : kNotAWorkbook);
    }

    static std::unique_ptr<office::ZipReader> open(const QByteArray &bytes, const Limits &limits)
    {
        try {
            return std::make_unique<office::ZipReader>(
                bytes, office::ZipLimits{.maxEntryBytes = limits.maxEntryBytes, .maxTotalBytes = limits.maxTotalBytes});
        } catch (const office::ZipFailure &failure) {
            refuseArchive(failure);
        }
    }

    std::unique_ptr<office::ZipReader> m_zip;
};

// Reads the next token and refuses a document type declaration (no entity expansion at all).
bool next(QXmlStreamReader &xml)
{
    // An error left by the previous token is checked before reading on, and the new token is
    // checked for a DTD and an error. Returning !atEnd() means callers never see the
    // end-of-document token.
    if (xml.hasError())
        refuse(kNotAWorkbook);
    if (xml.atEnd())
        return false;
    xml.readNext();
    if (xml.tokenType() == QXmlStreamReader::DTD)
        refuse(kNotAWorkbook);
    if (xml.hasError())
        refuse(kNotAWorkbook);
    return !xml.atEnd();
}

// The text inside the current element (all <t> descendants, phonetic runs left out).
QString runText(QXmlStreamReader &xml)
{
    // depth starts at 1 for the element whose start tag the caller has just read, so the loop ends
    // at its end tag. readElementText consumes a <t> through its end tag, hence the immediate
    // --depth. <si><r><t>Ab</t></r><rPh><t>x</t></rPh></si> gives "Ab".
    QString text;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && next(xml)) {
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"rPh")
                phonetic = true;
            else if (xml.name() == u"t" && !phonetic)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements), --depth;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh")
                phonetic = false;
        }
    }
    return text;
}

QString resolve(const QString &base, const QString &target)
{
    // A leading slash starts from the package root. Otherwise ".." drops the last part, and is
    // ignored at the root, while "." and empty parts are skipped. With base "xl",
    // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and "../docProps/app.xml" gives
    // "docProps/app.xml".
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = base.isEmpty() ? QStringList() : base.split(u'/');
    for (const QString &p : target.split(u'/')) {
        if (p == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (!p.isEmpty() && p != u".") {
            parts.append(p);
        }
    }
    return parts.join(u'/');
}

QHash<QString, QString> relationships(Archive &zip, const QString &path, const QString &baseDir)
{
    QHash<QString, QString> result;
    // A missing relationships part is not an error here: the map is just empty. A repeated Id
    // keeps the later target.
    if (!zip.has(path))
        return result;
    QXmlStreamReader xml(zip.read(path));
    while (next(xml)) {
        if (xml.isStartElement() && xml.name() == u"Relationship")
            result.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                          resolve(baseDir, xml.attributes().value(QLatin1String("Target")).toString()));
    }
    return result;
}

enum class NumberKind { number, date, time };

NumberKind kindOfFormatCode(const QString &code)
{
    // Quoted literals, bracketed sections and the character after \, _ or * are left out. Then y
    // or d means a date, h or s a time, and m alone a date unless 0 or # show a number.
    // "dd/mm/yyyy" is a date, while "General" and "0.00 \"days\"" are numbers, the quoted d being
    // dropped.
    QString plain;
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            bracket = c != u']';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else {
            plain.append(c.toLower());
        }
    }
    if (plain.contains(u'y') || plain.contains(u'd'))
        return NumberKind::date;
    if (plain.contains(u'h') || plain.contains(u's'))
        return NumberKind::time;
    if (plain.contains(u'm') && !plain.contains(u'0') && !plain.contains(u'#'))
        return NumberKind::date;
    return NumberKind::number;
}

// Built-in formats have no numFmt element, so their kind comes from these fixed id ranges. Any
// other id, 0 included, is a plain number.
NumberKind kindOfBuiltIn(int id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return NumberKind::date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return NumberKind::time;
    return NumberKind::number;
}

// Number kind of every cell style (index into cellXfs).
std::vector<NumberKind> styleKinds(Archive &zip, const QString &path)
{
    std::vector<NumberKind> kinds;
    if (path.isEmpty() || !zip.has(path))
        return kinds;
    // numFmts precede cellXfs in a styles part, so each custom code is known before an xf refers
    // to it. A custom id shadows the built-in one.
    QHash<int, NumberKind> custom;
    QXmlStreamReader xml(zip.read(path));
    // Only xf elements inside cellXfs are taken, not those of cellStyleXfs, so the vector's index
    // matches a cell's s attribute.
    bool inCellXfs = false;
    while (next(xml)) {
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                custom.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                              kindOfFormatCode(xml.attributes().value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                kinds.push_back(custom.contains(id) ? custom.value(id) : kindOfBuiltIn(id));
                if (kinds.size() > 100000)
                    refuse(kTooLarge);
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return kinds;
}

QString shortestNumber(double d)
{
    // Zero of either sign gives "0.0". Between 1e-6 and 1e21 the shortest fixed form is used, with
    // ".0" added to whole numbers (2 gives "2.0"). Outside that range the exponent loses its
    // leading zeros, so "1e-07" becomes "1e-7", and the loop keeps at least one digit.
    const double a = std::fabs(d);
    if (a == 0)
        return QStringLiteral("0.0");
    if (a >= 1e-6 && a < 1e21) {
        QString s = QString::number(d, 'f', QLocale::FloatingPointShortest);
        if (!s.contains(u'.'))
            s += QStringLiteral(".0");
        return s;
    }
    QString s = QString::number(d, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = s.indexOf(u'e');
    if (e > 0) {
        qsizetype digits = e + 2;
        while (digits < s.size() - 1 && s[digits] == u'0')
            s.remove(digits, 1);
    }
    return s;
}

QString numberText(const QString &raw, NumberKind kind, bool date1904)
{
    const QString v = raw.trimmed();
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Only a finite serial from 0 up to 2958466, excluded, under a date or time style is
    // converted; anything else falls through to the number forms. The whole part counts days and
    // the fraction milliseconds. A fraction that rounds to a full day carries into the next day at
    // 00:00, and 0.75 as a time gives "18:00:00".
    if (ok && std::isfinite(d) && kind != NumberKind::number && d >= 0 && d < 2958466) {
        qint64 days = qint64(std::floor(d));
        qint64 ms = std::llround((d - double(days)) * 86400000.0);
        if (ms >= 86400000) {
            ++days;
            ms -= 86400000;
        }
        const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
        if (kind == NumberKind::time)
            return time.toString(QStringLiteral("HH:mm:ss"));
        // Day zero is 1899-12-30, or 1904-01-01 under the 1904 flag. The result is written as UTC
        // with a trailing Z.
        const QDate date = (date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(days);
        return QDateTime(date, time, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
    }
    // Digits with at most a leading minus are kept as an exact integer when they fit a qlonglong:
    // "007" gives "7" and "-5" stays "-5". A lone "-" or a leading "+" is not an integer. Other
    // numbers go through shortestNumber, and non-numbers come back trimmed.
    bool isInteger = !v.isEmpty();
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (!(v[i].isDigit() || (i == 0 && v[i] == u'-' && v.size() > 1)))
            isInteger = false;
    }
    if (isInteger) {
        bool fits = false;
        const qlonglong n = v.toLongLong(&fits);
        if (fits)
            return QString::number(n);
    }
    return ok && std::isfinite(d) ? shortestNumber(d) : v;
}

int columnOf(QStringView ref)
{
    // Letters count in base 26 with A as 1, then one is taken off: "A1" gives 0 and "AB12" gives
    // 28 - 1 = 27. No letters, or a letter outside A to Z, gives -1; the 100000 guard keeps the
    // value from overflowing.
    int column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t u = ref[i].toUpper().unicode();
        if (u < u'A' || u > u'Z' || column > 100000)
            return -1;
        column = column * 26 + (u - u'A' + 1);
    }
    return i == 0 ? -1 : column - 1;
}

int rowOf(QStringView ref)
{
    // Takes the digits after the letters and makes them zero-based: "B7" gives 6, and no digits
    // give -1.
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    bool ok = false;
    const int row = ref.mid(i).toInt(&ok);
    return ok ? row - 1 : -1;
}

// The rows of one worksheet; `held` counts the cells held for the workbook so far.
Sheet readSheet(Archive &zip, const QString &path, const QStringList &shared, const std::vector<NumberKind> &styles,
                bool date1904, const Limits &limits, qint64 &held)
{
    Sheet sheet;
    QList<QStringList> &rows = sheet.rows;
    // held is shared by every sheet, so maxCells caps the whole workbook, including empty rows and
    // cells created only to fill gaps.
    auto hold = [&](qint64 cells) {
        held += cells;
        if (held > limits.maxCells)
            refuse(kTooLarge);
    };
    // A row index at or past maxRows is refused before anything grows; each new empty row counts
    // as one held cell.
    auto rowAt = [&](int index) -> QStringList & {
        if (index >= limits.maxRows)
            refuse(kTooLarge);
        if (rows.size() <= index) {
            hold(index + 1 - rows.size());
            rows.resize(index + 1);
        }
        return rows[index];
    };
    QXmlStreamReader xml(zip.read(path));
    int rowIndex = -1;
    int columnIndex = -1;
    while (next(xml)) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const auto r = xml.attributes().value(QLatin1String("r"));
            bool ok = false;
            const int number = r.toInt(&ok);
            // r is followed only when it moves forward; a missing, unreadable or backward r takes
            // the next row. After r="10" gives index 9, a later r="5" gives index 10.
            rowIndex = ok && number > rowIndex + 1 ? number - 1 : rowIndex + 1;
            rowAt(rowIndex);
            columnIndex = -1;
        } else if (xml.name() == u"c") {
            if (rowIndex < 0)
                rowIndex = 0;
            const auto attributes = xml.attributes();
            const QString ref = attributes.value(QLatin1String("r")).toString();
            // The column comes from the reference, or follows the previous cell when the reference
            // is missing or unreadable. The reference's row can move the current row forward but
            // never back.
            int column = ref.isEmpty() ? columnIndex + 1 : columnOf(ref);
            if (column < 0)
                column = columnIndex + 1;
            const int refRow = ref.isEmpty() ? -1 : rowOf(ref);
            if (refRow > rowIndex)
                rowIndex = refRow;
            rowAt(rowIndex);
            if (column >= limits.maxColumns)
                refuse(kTooLarge);
            columnIndex = column;
            const QString type = attributes.value(QLatin1String("t")).toString();
            const int style = attributes.value(QLatin1String("s")).toInt();
            QString value;
            bool hasValue = false;
            int depth = 1;
            // depth starts at 1 for the <c> itself. Only <v> and inline <is> supply the value,
            // other children such as <f> are stepped over, and the last value met wins.
            while (depth > 0 && next(xml)) {
                if (xml.isStartElement()) {
                    if (xml.name() == u"v") {
                        value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                        hasValue = true;
                    } else if (xml.name() == u"is") {
                        value = runText(xml);
                        hasValue = true;
                    } else {
                        ++depth;
                    }
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            QString text;
            std::optional<double> number;
            if (hasValue) {
                // A shared string index out of range gives empty text, and a boolean is "true"
                // only for 1. A "d" value valid as an ISO date-time is converted to UTC with Z,
                // otherwise it is kept as written. Anything untyped is formatted by its style's
                // kind, and an unknown style counts as a plain number.
                if (type == u"s") {
                    bool ok = false;
                    const int index = value.trimmed().toInt(&ok);
                    text = ok && index >= 0 && index < shared.size() ? shared[index] : QString();
                } else if (type == u"b") {
                    text = value.trimmed() == u"1" ? QStringLiteral("true") : QStringLiteral("false");
                } else if (type == u"d") {
                    const QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
                    text = when.isValid() ? when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z'
                                          : value;
                } else if (type == u"str" || type == u"inlineStr" || type == u"e") {
                    text = value;
                } else {
                    const NumberKind kind =
                        style >= 0 && std::size_t(style) < styles.size() ? styles[style] : NumberKind::number;
                    text = numberText(value, kind, date1904);
                    bool ok = false;
                    const double d = value.trimmed().toDouble(&ok);
                    // A number is recorded only under a plain number style, so Sheet::number never
                    // gives dates or times.
                    if (kind == NumberKind::number && ok && std::isfinite(d))
                        number = d;
                }
            }
            QStringList &row = rows[rowIndex];
            // A column already present was written before or filled as a gap. Rewriting it holds
            // one more cell and records an entry, NaN when not numeric, so the later write hides
            // an earlier number.
            const bool again = column < row.size();
            if (again) {
                hold(1); // a cell written twice (or out of order) is counted again
            } else {
                hold(column + 1 - row.size());
                row.resize(column + 1);
            }
            row[column] = text;
            if (number || again)
                sheet.numbers.push_back({rowIndex, column, number.value_or(std::nan(""))});
        }
    }
    // The stable sort keeps writes to one cell in their order, so the last one written is the one
    // Sheet::number finds.
    std::stable_sort(sheet.numbers.begin(), sheet.numbers.end(), [](const NumberCell &a, const NumberCell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return sheet;
}

} // namespace

QList<Sheet> read(const QByteArray &bytes, const Limits &limits)
{
    Archive zip(bytes, limits);

    QString workbookPath = QStringLiteral("xl/workbook.xml");
    for (const QString &target : relationships(zip, QStringLiteral("_rels/.rels"), QString())) {
        if (target.endsWith(QStringLiteral("workbook.xml")))
            workbookPath = target;
    }
    if (!zip.has(workbookPath))
        refuse(kNotAWorkbook);
    const qsizetype slash = workbookPath.lastIndexOf(u'/');
    const QString baseDir = slash < 0 ? QString() : workbookPath.left(slash);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a workbook at the root gives
    // "_rels/workbook.xml.rels".
    const QString relsPath = (baseDir.isEmpty() ? QString() : baseDir + u'/') + QStringLiteral("_rels/") +
                             workbookPath.mid(slash + 1) + QStringLiteral(".rels");
    const QHash<QString, QString> rels = relationships(zip, relsPath, baseDir);

    QList<std::pair<QString, QString>> sheets; // name, path
    bool date1904 = false;
    {
        QXmlStreamReader xml(zip.read(workbookPath));
        while (next(xml)) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookPr") {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet") {
                QString id;
                for (const auto &a : xml.attributes()) {
                    // The id is matched by its r prefix or by a namespace ending in
                    // /relationships. A sheet whose id has no relationship is left out.
                    if (a.name() == u"id" && (a.prefix() == u"r" || a.namespaceUri().endsWith(u"/relationships")))
                        id = a.value().toString();
                }
                if (rels.contains(id))
                    sheets.append(
                        std::make_pair(xml.attributes().value(QLatin1String("name")).toString(), rels.value(id)));
            }
        }
    }

    QStringList shared;
    QString stylesPath;
    // Shared strings and styles are found by the endings of the workbook's relationship targets.
    // Shared strings are not added to held, but their number is capped at maxCells.
    for (auto it = rels.cbegin(); it != rels.cend(); ++it) {
        if (it.value().endsWith(QStringLiteral("sharedStrings.xml")) && zip.has(it.value())) {
            QXmlStreamReader xml(zip.read(it.value()));
            while (next(xml)) {
                if (xml.isStartElement() && xml.name() == u"si") {
                    shared.append(runText(xml));
                    if (shared.size() > limits.maxCells)
                        refuse(kTooLarge);
                }
            }
        } else if (it.value().endsWith(QStringLiteral("styles.xml"))) {
            stylesPath = it.value();
        }
    }
    const std::vector<NumberKind> styles = styleKinds(zip, stylesPath);

    QList<Sheet> result;
    qint64 held = 0;
    // Sheets keep the workbook's order, and a listed sheet missing from the package is skipped.
    for (const auto &[name, path] : sheets) {
        if (!zip.has(path))
            continue;
        Sheet sheet = readSheet(zip, path, shared, styles, date1904, limits, held);
        sheet.name = name;
        result.append(std::move(sheet));
    }
    return result;
}

std::optional<double> Sheet::number(int row, int column) const
{
    // upper_bound on the sorted entries finds the first one after the cell. The entry before it,
    // when it is that cell, is the last one written there; if that entry is NaN, the cell gives
    // none.
    const auto after = std::upper_bound(numbers.begin(), numbers.end(), std::make_pair(row, column),
                                        [](const std::pair<int, int> &at, const NumberCell &c) {
                                            return at.first != c.row ? at.first < c.row : at.second < c.column;
                                        });
    if (after == numbers.begin())
        return std::nullopt;
    const NumberCell &cell = *(after - 1);
    if (cell.row != row || cell.column != column || std::isnan(cell.value))
        return std::nullopt;
    return cell.value;
}

} // namespace xlsx_workbook_reader
