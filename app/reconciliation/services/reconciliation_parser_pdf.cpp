/*
 * Reads provisional bank-statement transactions from PDF text lines. A first pass collects the
 * lines above each page's first transaction or column heading as statement details, from which the
 * statement info and year come. A second pass walks every line: heading lines set column
 * positions, balance lines set or skip the running balance, and dated lines start entries, while
 * an undated line completes a pending dated line, extends the last description or is counted as
 * unreadable. Amounts go to columns by position, and direction comes from payment or deposit
 * columns, CR/DR marks, sign or balance changes. Notes summarising the import are added last.
 */
#include "core/util/text.h"
#include "reconciliation/services/reconciliation_aliases.h"
#include "reconciliation/services/reconciliation_parser.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

using RE = QRegularExpression;

// Pass 2 tests this against the lower-cased, space-collapsed text, so a details line is skipped
// wherever it appears.
const RE &detailsPattern()
{
    static const RE re(QStringLiteral("^(?:statement period|account (?:number|holder)|statement date|period\\b)"));
    return re;
}
// Pass 1 treats a line as a heading when it has both a date word and one of the column words.
const RE &headingDate()
{
    static const RE re(QStringLiteral("\\b(?:date|datum)\\b"));
    return re;
}
const RE &headingColumns()
{
    static const RE re(QStringLiteral("\\b(?:description|details|debit|credit|payment|deposit|balance|amount)\\b"));
    return re;
}
// Pass 2 treats a line as a heading when it has one of these words and no digit at all.
const RE &columnHeadingWords()
{
    static const RE re(QStringLiteral("\\b(?:date|datum|description|details)\\b"));
    return re;
}
const RE &openingBalance()
{
    static const RE re(QStringLiteral("\\b(?:opening balance|balance brought forward|brought forward)\\b"));
    return re;
}
const RE &closingBalance()
{
    static const RE re(
        QStringLiteral("\\b(?:closing balance|carried forward|total debits|total credits|statement total)\\b"));
    return re;
}
const RE &anyDigit()
{
    static const RE re(QStringLiteral("\\d"));
    return re;
}

// Collapsing whitespace lets the patterns above, written with single spaces, match text that was
// joined with two spaces.
QString lowerText(const QString &text)
{
    return text.toLower().simplified();
}

struct Match {
    qsizetype start;
    qsizetype end;
    QString text;
};

// Every money match in order, with its offsets into the text, so the date, description and amounts
// can be told apart by position.
std::vector<Match> moneyMatches(const QString &text)
{
    std::vector<Match> result;
    for (auto it = ReconciliationParser::_pdfMoney().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        result.push_back({m.capturedStart(), m.capturedEnd(), m.captured(0)});
    }
    return result;
}

// A date counts only when the line begins with it.
std::optional<Match> leadingDate(const QString &text)
{
    const auto m = ReconciliationParser::_pdfDate().match(text);
    if (!m.hasMatch() || m.capturedStart() != 0)
        return std::nullopt;
    return Match{m.capturedStart(), m.capturedEnd(), m.captured(0)};
}

// Column keys of a heading word; the description word only marks where descriptions start.
QString columnKey(const QString &word)
{
    using namespace reconciliation_aliases;
    // A normalised heading word takes the first key with an alias equal to it, or to the alias
    // followed by "r" or "zar".
    static const std::vector<std::pair<QString, QStringList>> keys{
        {QStringLiteral("payment"), paymentAliases()},
        {QStringLiteral("deposit"), depositAliases()},
        {QStringLiteral("amount"), amountAliases()},
        {QStringLiteral("balance"), balanceAliases()},
    };
    // Fee headings give the "fee" key, which raises the number of amounts a continuation line
    // needs.
    static const QStringList fees = text::words({"servicefee", "servicefees", "bankcharges", "fees", "fee", "charges"});
    const QString n = ReconciliationParser::normalise(word);
    for (const auto &[key, aliases] : keys) {
        for (const QString &alias : aliases) {
            if (n == alias || n == alias + u'r' || n == alias + QStringLiteral("zar"))
                return key;
        }
    }
    return fees.contains(n) ? QStringLiteral("fee") : QString();
}

bool isDescriptionWord(const QString &word)
{
    static const QStringList words = text::words({"description", "details", "transactiondetails", "narrative"});
    return words.contains(ReconciliationParser::normalise(word));
}

// The heading word's right edge is compared with each amount's right end; its left edge bounds the
// description column.
struct Column {
    QString key;
    double right; // of its heading word: the position amounts are assigned by
    double left;
};

// Column positions in the order the heading line named them.
struct Columns {
    std::vector<Column> keys;

    bool has(const QString &key) const
    {
        return std::any_of(keys.begin(), keys.end(), [&](const Column &k) { return k.key == key; });
    }
    bool empty() const { return keys.empty(); }
    // Where the description column ends: the left edge of the first heading to the right of
    // its own left edge; none when it is the last column.
    std::optional<double> descriptionEnd(double descriptionLeft) const
    {
        std::optional<double> end;
        for (const Column &k : keys) {
            if (k.left > descriptionLeft && (!end || k.left < *end))
                end = k.left;
        }
        return end;
    }
};

// A dated line without amounts, kept until a later line supplies its amounts.
struct Pending {
    QDate date;
    QString description;
    int page;
};

// The matched text is kept beside the cents so a CR or DR mark can still be read.
struct Assigned {
    qint64 cents;
    QString text;
};

} // namespace

// Matches an optional R, an optional sign or opening parenthesis, digits in thousands groups split
// by comma, space, dot or no-break space (or plain digits), exactly two decimals after a dot or
// comma, an optional closing parenthesis and an optional CR or DR; "R 1 234,56 CR" matches whole.
const QRegularExpression &ReconciliationParser::_pdfMoney()
{
    static const RE re(QStringLiteral("(?:R\\s*)?(?:[+\\-\\x{2212}(]\\s*)?(?:\\d{1,3}(?:[, .\\x{00a0}]\\d{3})+|\\d+)"
                                      "[.,]\\d{2}\\)?(?:\\s*(?:CR\\b|DR\\b))?"),
                       RE::CaseInsensitiveOption);
    return re;
}

// Page furniture such as links, "Page" lines or "3 / 7" is always boilerplate; a line starting
// with a date and time counts as boilerplate only when it has no money or mentions online banking.
bool ReconciliationParser::_pdfBoilerplate(const QString &input)
{
    static const RE furniture(
        QStringLiteral("^(?:https?://|www\\.|page\\b|online banking\\s*$|\\d+\\s*/\\s*\\d+\\s*$)"),
        RE::CaseInsensitiveOption);
    static const RE printStamp(
        QStringLiteral("^\\d{1,2}[/.-]\\d{1,2}[/.-](?:\\d{4}|\\d{2})(?:,\\s*|\\s+)\\d{1,2}:\\d{2}"
                       "(?:\\s*[AP]M)?\\b"),
        RE::CaseInsensitiveOption);
    const QString text = input.trimmed();
    if (furniture.match(text).hasMatch())
        return true;
    if (printStamp.match(text).hasMatch())
        return !_pdfMoney().match(text).hasMatch() || normalise(text).contains(QStringLiteral("onlinebanking"));
    return false;
}

ReconciliationImport ReconciliationParser::parsePdf(const std::vector<ReconciliationTextLine> &lines,
                                                    bool positiveMeansDeposit)
{
    // Pass 1: the lines above each page's first transaction or heading are the statement details.
    QStringList details;
    {
        // The maps start at zero and false for a page not yet seen: seen counts each page's
        // non-boilerplate lines, and closed marks a page whose details section has ended.
        std::map<int, int> seen;
        std::map<int, bool> closed;
        for (const auto &line : lines) {
            if (closed[line.page])
                continue;
            const QString text = line.text().trimmed();
            if (_pdfBoilerplate(text))
                continue;
            const int n = ++seen[line.page];
            const auto date = leadingDate(text);
            const QString lower = text.toLower();
            const bool heading = headingDate().match(lower).hasMatch() && headingColumns().match(lower).hasMatch();
            // The details end at a readable leading date, a heading, a line with two amounts or
            // the 56th line, and nothing more on that page is taken as details.
            if ((date && parseDate(date->text, 2000)) || heading || moneyMatches(text).size() >= 2 || n > 55)
                closed[line.page] = true;
            else
                details.append(text);
        }
    }
    const ReconciliationStatementInfo info = detectStatementInfo(details);

    // The year comes from the statement's end date, or else from the most common year among
    // leading dates that carry one; without it, a yearless row date may fail and be counted
    // unreadable.
    std::optional<int> year;
    if (info.end) {
        year = info.end->year();
    } else {
        std::vector<QDate> dates;
        for (const auto &line : lines) {
            const QString text = line.text().trimmed();
            if (_pdfBoilerplate(text))
                continue;
            if (const auto m = leadingDate(text); m && _hasYear(m->text)) {
                if (const auto d = parseDate(m->text))
                    dates.push_back(*d);
            }
        }
        year = _mostCommonYear(dates);
    }

    // Pass 2: transactions.
    ReconciliationImport result;
    auto &entries = result.entries;
    Columns columns;
    std::optional<double> descriptionLeft;
    std::optional<double> descriptionEnd;
    bool amountColumn = false;
    std::optional<Pending> pending;
    std::optional<int> lastPage;
    // lastPage, lastBottom and continuationLeft describe the last entry for joining wrapped
    // description lines; lastDate and lastBalance serve the balance check.
    std::optional<double> lastBottom;
    std::optional<double> continuationLeft;
    QDate lastDate; // invalid: none
    std::optional<qint64> lastBalance;
    int unreadable = 0;

    auto appendDescription = [&](const ReconciliationTextLine &line, const QString &text) {
        // A line joins the last entry only on the same page, starting no more than 3 units left of
        // continuationLeft and within max(25, three line heights) below it: a height of 10 allows
        // a gap of 30, so a gap of 31 is ignored.
        if (entries.empty() || line.words.empty() || !continuationLeft || !lastBottom || !lastPage)
            return;
        if (line.words.front().left < *continuationLeft - 3 || line.page != *lastPage)
            return;
        double top = line.words.front().top, bottom = line.words.front().bottom;
        for (const auto &w : line.words) {
            top = std::min(top, w.top);
            bottom = std::max(bottom, w.bottom);
        }
        if (top - *lastBottom > std::max(25.0, 3 * (bottom - top)))
            return;
        auto &last = entries.back();
        last.description = (last.description + u' ' + text).trimmed();
        // Moving lastBottom down lets a description wrap over several lines in a row.
        lastBottom = bottom;
    };

    for (const auto &printed : lines) {
        // Thousands groups are joined first so a split figure matches as one amount; words are
        // separated by two spaces in the text.
        const ReconciliationTextLine line = _joinDigitGroups(printed);
        QString text;
        for (std::size_t i = 0; i < line.words.size(); ++i) {
            if (i > 0)
                text += QStringLiteral("  ");
            text += line.words[i].text;
        }
        text = text.replace(QChar(0xa0), u' ').trimmed();
        const QString lower = lowerText(text);
        // Empty, boilerplate and statement-details lines are dropped before any other test.
        if (text.isEmpty() || line.words.empty() || _pdfBoilerplate(text) || detailsPattern().match(lower).hasMatch())
            continue;

        // A heading line teaches the column positions.
        if (!anyDigit().match(text).hasMatch() && columnHeadingWords().match(lower).hasMatch()) {
            Columns found;
            std::optional<double> foundDescription;
            for (const auto &w : line.words) {
                const QString key = columnKey(w.text);
                if (!key.isEmpty()) {
                    auto it = std::find_if(found.keys.begin(), found.keys.end(),
                                           [&](const Column &k) { return k.key == key; });
                    if (it == found.keys.end())
                        found.keys.push_back({key, w.right, w.left});
                    else
                        *it = {key, w.right, w.left};
                } else if (isDescriptionWord(w.text)) {
                    foundDescription = w.left;
                }
            }
            if (!found.empty()) {
                columns = found;
                descriptionLeft = foundDescription;
                descriptionEnd = foundDescription ? columns.descriptionEnd(*foundDescription) : std::nullopt;
                // Once set, amountColumn stays set for the rest of the statement and adds its
                // note.
                if (columns.has(QStringLiteral("amount")))
                    amountColumn = true;
            }
            continue;
        }

        const std::vector<Match> money = moneyMatches(text);
        // The last figure on an opening balance line becomes the running balance, and clearing
        // lastDate keeps the date order from blocking the first balance check.
        if (openingBalance().match(lower).hasMatch()) {
            if (!money.empty())
                lastBalance = ReconciliationParser::money(money.back().text);
            lastDate = QDate();
            continue;
        }
        if (closingBalance().match(lower).hasMatch())
            continue;

        std::optional<Match> dateMatch = leadingDate(text);
        // A date that starts at or right of the description column (2 units of slack) belongs to
        // the description, not to the row.
        if (dateMatch && descriptionLeft && !(line.words.front().left < *descriptionLeft - 2))
            dateMatch.reset();
        std::optional<QDate> date;
        if (dateMatch) {
            static const RE spaces(QStringLiteral("\\s{2,}"));
            // Runs of spaces inside the date, left by word joins, are collapsed before parsing; a
            // date that still cannot be read makes the line unreadable.
            date = _statementDate(QString(dateMatch->text).replace(spaces, QStringLiteral(" ")), info, year);
            if (!date) {
                ++unreadable;
                continue;
            }
        }

        // Amounts stand after the date and outside the description column: a figure in the
        // bank's text ("Payment (R 1 234,56) note") stays part of the description.
        auto inDescription = [&](const Match &m) {
            if (!descriptionLeft)
                return false;
            // The amount's position is the right end of its text on the page.
            const double x = line.rightForTextOffset(int(m.end));
            return x >= *descriptionLeft - 2 && (!descriptionEnd || x < *descriptionEnd);
        };
        std::vector<Match> amounts;
        for (const auto &m : money) {
            // Amounts are the money matches after the date and outside the description column.
            if ((!dateMatch || m.start >= dateMatch->end) && !inDescription(m))
                amounts.push_back(m);
        }

        QString prefix;
        std::optional<int> continuedFromPage;
        if (!dateMatch) {
            // A continuation must bring every amount the row needs: two with a balance column
            // (amount and balance), three when a fee column is named too.
            std::size_t needed = 1;
            if (columns.has(QStringLiteral("balance")))
                needed = columns.has(QStringLiteral("fee")) ? 3 : 2;
            if (!pending || amounts.size() < needed) {
                if (!amounts.empty()) {
                    // Several amounts on a line that cannot complete a row are counted unreadable
                    // once columns and entries exist.
                    if (!columns.empty() && !entries.empty() && amounts.size() >= 2)
                        ++unreadable;
                } else if (pending) {
                    pending->description = (pending->description + u' ' + text).trimmed();
                } else {
                    appendDescription(line, text);
                }
                continue;
            }
            date = pending->date;
            prefix = pending->description;
            continuedFromPage = pending->page;
        } else {
            // A new dated line means the pending one never got amounts, so it is counted
            // unreadable and dropped.
            if (pending) {
                ++unreadable;
                pending.reset();
            }
            if (amounts.empty()) {
                // The text after the date becomes the pending description.
                pending = Pending{*date, text.mid(dateMatch->end).trimmed(), line.page};
                continue;
            }
        }

        // Amounts to columns.
        std::map<QString, Assigned> assigned;
        // A layout with an Amount column but no Payment or Deposit column.
        const bool amountOnly = columns.has(QStringLiteral("amount")) && !columns.has(QStringLiteral("payment")) &&
                                !columns.has(QStringLiteral("deposit"));
        auto assign = [&](const QString &key, const Match &m) {
            if (const auto cents = ReconciliationParser::money(m.text))
                assigned[key] = {*cents, m.text};
        };
        // Assignment by order: with columns amount, fee and balance and four amounts, the last
        // three go to the columns in right-edge order.
        if (amountOnly && !columns.empty() && amounts.size() >= columns.keys.size()) {
            auto ordered = columns.keys;
            std::stable_sort(ordered.begin(), ordered.end(),
                             [](const Column &a, const Column &b) { return a.right < b.right; });
            const std::size_t first = amounts.size() - ordered.size();
            for (std::size_t i = 0; i < ordered.size(); ++i)
                assign(ordered[i].key, amounts[first + i]);
        } else if (!columns.empty()) {
            // Otherwise each amount goes to the heading whose right edge is closest to its right
            // end, and a later amount replaces an earlier one under the same key; with no columns
            // nothing is assigned.
            for (const auto &m : amounts) {
                const double x = line.rightForTextOffset(int(m.end));
                const Column *nearest = &columns.keys.front();
                for (const Column &k : columns.keys) {
                    if (std::abs(k.right - x) < std::abs(nearest->right - x))
                        nearest = &k;
                }
                assign(nearest->key, m);
            }
        }

        auto get = [&](const char *key) -> const Assigned * {
            auto it = assigned.find(QString::fromLatin1(key));
            return it == assigned.end() ? nullptr : &it->second;
        };
        const Assigned *P = get("payment");
        const Assigned *D = get("deposit");
        const Assigned *A = get("amount");
        std::optional<qint64> balance;
        if (const Assigned *b = get("balance"))
            balance = b->cents;

        std::optional<qint64> amount;
        auto direction = ReconciliationDirection::unknown;
        QString note;
        // A zero payment or deposit counts as empty, so a row printing 0,00 in the other column
        // still gets a direction.
        const bool paymentSet = P && P->cents != 0;
        const bool depositSet = D && D->cents != 0;
        if (paymentSet && !depositSet) {
            amount = std::abs(P->cents);
            direction = ReconciliationDirection::payment;
            note = QStringLiteral("Check the PDF extraction against the original.");
        } else if (depositSet && !paymentSet) {
            amount = std::abs(D->cents);
            direction = ReconciliationDirection::deposit;
            note = QStringLiteral("Check the PDF extraction against the original.");
        } else if (!A && !P && !D) {
            const Match &m = amounts.size() >= 2 ? amounts[amounts.size() - 2] : amounts.back();
            if (const auto cents = ReconciliationParser::money(m.text))
                amount = std::abs(*cents);
            direction = explicitDirection(m.text);
            if (!balance && amounts.size() >= 2)
                balance = ReconciliationParser::money(amounts.back().text);
            note = QStringLiteral("Amount/balance columns were inferred. Verify amount and direction.");
        } else if (A) {
            direction = explicitDirection(A->text);
            // Without CR or DR the sign decides: -150,00 with positiveMeansDeposit set gives a
            // payment.
            if (amountOnly && !A->text.contains(QStringLiteral("CR"), Qt::CaseInsensitive) &&
                !A->text.contains(QStringLiteral("DR"), Qt::CaseInsensitive))
                direction = (A->cents >= 0) == positiveMeansDeposit ? ReconciliationDirection::deposit
                                                                    : ReconciliationDirection::payment;
            amount = std::abs(A->cents);
            note = QStringLiteral("Amount column used for comparison. Service Fee and Balance are excluded from the "
                                  "transaction amount. Check the extraction.");
        }

        // A missing or zero amount, including rows with both payment and deposit set, makes the
        // line unreadable.
        if (!amount || *amount == 0) {
            ++unreadable;
            pending.reset();
            continue;
        }
        // Balance inference needs the date not to go back: from 1000,00 to 850,00 with an amount
        // of 150,00 gives a payment.
        const bool notBeforeLast = !lastDate.isValid() || !(*date < lastDate);
        if (direction == ReconciliationDirection::unknown && lastBalance && balance && notBeforeLast &&
            std::abs(*balance - *lastBalance) == *amount)
            direction = *balance < *lastBalance ? ReconciliationDirection::payment : ReconciliationDirection::deposit;
        if (continuedFromPage) {
            note += *continuedFromPage == line.page
                        ? QStringLiteral(" The transaction continues from a preceding line.")
                        : QStringLiteral(" The transaction date continues from page ") +
                              QString::number(*continuedFromPage) + u'.';
        }

        // The description is the text after the date with each amount cut out and replaced by a
        // space, after any pending prefix.
        QString rest;
        qsizetype from = dateMatch ? dateMatch->end : 0;
        for (const Match &m : amounts) {
            rest += QStringView(text).mid(from, m.start - from);
            rest += u' ';
            from = m.end;
        }
        rest += QStringView(text).mid(from);
        ReconciliationEntry entry;
        // The id is the entry's index, so it is unique within one import.
        entry.id = QStringLiteral("statement-pdf-") + QString::number(entries.size());
        entry.date = *date;
        entry.description = (prefix + u' ' + rest.simplified()).trimmed();
        entry.amountCents = *amount;
        entry.direction = direction;
        entry.balanceCents = balance;
        entry.pdfPage = line.page;
        entry.needsReview = true;
        entry.note = note;
        entries.push_back(std::move(entry));

        lastPage = line.page;
        double bottom = line.words.front().bottom;
        for (const auto &w : line.words)
            bottom = std::max(bottom, w.bottom);
        lastBottom = bottom;
        // After a dated row wrapped lines must reach the description column (none stops joining);
        // after a completed pending row they align with that line's first word.
        continuationLeft = dateMatch ? descriptionLeft : std::optional<double>(line.words.front().left);
        pending.reset();
        lastDate = *date;
        lastBalance = balance;
    }

    // A statement printed newest first: the balance change to the next (older) line tells the direction.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        auto &e = entries[i];
        const auto &next = entries[i + 1];
        if (e.direction == ReconciliationDirection::unknown && next.date < e.date && e.balanceCents &&
            next.balanceCents && std::abs(*e.balanceCents - *next.balanceCents) == e.amountCents)
            e.direction = *e.balanceCents < *next.balanceCents ? ReconciliationDirection::payment
                                                               : ReconciliationDirection::deposit;
    }

    if (!year)
        result.notes.append(QStringLiteral(
            "No statement year was detected. Yearless rows were skipped; attach a bank export containing full dates."));
    result.notes.append(
        QStringLiteral("PDF rows are provisional. Review their dates, amounts and directions before approval."));
    if (amountColumn)
        result.notes.append(QStringLiteral(
            "Comparison uses the Amount column. Service Fee and Balance are not added to transaction amounts."));
    // A pending line left at the end also counts as unreadable.
    const int n = unreadable + (pending ? 1 : 0);
    if (n > 0)
        result.notes.append(
            QString::number(n) +
            QStringLiteral(" statement line(s) could not be read as transactions. Check the PDF for omissions."));
    result.notes.append(QStringLiteral(
        "For an unfamiliar bank layout, attach its CSV/XLSX export or enter/correct rows alongside the PDF."));
    result.info = info;
    return result;
}
