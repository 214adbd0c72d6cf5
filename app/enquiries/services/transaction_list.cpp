/*
 * Filters, sorts and pages AccountTransaction rows for display. The setters change Settings and
 * mark the cached result dirty. On its next read, filtered() rebuilds a list of row indices: it
 * selects by type code or group, then by search text, then sorts. paging() and visible() slice
 * that cached list into pages. A search text per row is either supplied with the rows or built on
 * demand, and replaced rows are released off the UI thread.
 */
#include "enquiries/services/transaction_list.h"

#include "core/util/off_thread.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>

namespace transaction_list {
namespace {

// The amount column a code names, if any.
std::optional<double> amountFor(const AccountTransaction &row, const QString &code)
{
    // TCR, TDT, BDT and BCR each name one amount field; any other code has no amount.
    if (code == u"TCR")
        return row.trustCredit;
    if (code == u"TDT")
        return row.trustDebit;
    if (code == u"BDT")
        return row.businessDebit;
    if (code == u"BCR")
        return row.businessCredit;
    return std::nullopt;
}

bool isSummaryCode(const QString &code)
{
    // Opening and total lines: FiniteNonZero never counts them as money, and otherTypes leaves
    // them out.
    return code == u"OPENING" || code == u"TOTAL";
}

// -1, 0 or 1 for two keys (of different kinds: by the kind, so the order stays strict).
int compareKeys(const Key &a, const Key &b)
{
    // Keys holding different alternatives are ordered by the alternative's index.
    if (a.index() != b.index())
        return a.index() < b.index() ? -1 : 1;
    if (const auto *x = std::get_if<QString>(&a)) {
        const int c = QString::compare(*x, std::get<QString>(b), Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (const auto *x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        // A NaN never reaches this comparison: sortRows marks it missing and keeps it out.
        return *x < y ? -1 : *x > y ? 1 : 0;
    }
    return 0; // two missing keys
}

// A key no comparison can place: no value, or a NaN that slipped through a key function.
bool isMissing(const Key &key)
{
    if (std::holds_alternative<std::monostate>(key))
        return true;
    if (const auto *d = std::get_if<double>(&key))
        return std::isnan(*d);
    return false;
}

} // namespace

bool carriesMoney(const AccountTransaction &row, const QStringList &codes, AmountRule rule)
{
    // Under FiniteNonZero, OPENING and TOTAL rows never count as money.
    if (rule == AmountRule::FiniteNonZero && isSummaryCode(row.typeCode()))
        return false;
    // True when any listed code names a column holding money; codes without a column are skipped.
    // With codes {TCR, BDT}, a trust credit of 0 and a business debit of 12.5 give true.
    for (const QString &code : codes) {
        const std::optional<double> amount = amountFor(row, code);
        if (!amount)
            continue;
        // NaN != 0 holds, so NaN counts as money under NotZero.
        if (rule == AmountRule::NotZero ? *amount != 0 : std::isfinite(*amount) && *amount != 0)
            return true;
    }
    return false;
}

bool matchesGroup(const AccountTransaction &row, const Group &group, AmountRule rule)
{
    // An empty code list keeps every row.
    if (group.codes.isEmpty())
        return true;
    // A row whose own code is listed always matches; otherwise, unless the group is byCodeOnly, it
    // matches by carrying money in a listed column.
    if (group.codes.contains(row.typeCode()))
        return true;
    return !group.byCodeOnly && carriesMoney(row, group.codes, rule);
}

const Group *categoryOf(const QString &code, const QList<Group> &groups)
{
    // The first group that is byCodeOnly or a type category and lists the code; null when there is
    // none.
    for (const Group &g : groups)
        if ((g.byCodeOnly || g.typeCategory) && g.codes.contains(code))
            return &g;
    return nullptr;
}

QStringList groupedCodes(const QList<Group> &groups)
{
    // Every code of every group, each once, in first-seen order.
    QStringList codes;
    for (const Group &g : groups)
        for (const QString &code : g.codes)
            if (!codes.contains(code))
                codes.append(code);
    return codes;
}

void sortRows(QList<qsizetype> &order, const QList<AccountTransaction> &rows,
              const std::function<Key(const AccountTransaction &)> &key, bool ascending)
{
    // position records each row's place before sorting. std::sort is not stable, so this tie-break
    // keeps equal and missing keys in their previous order.
    struct Entry {
        Key key;
        qsizetype position;
        qsizetype row;
        bool missing;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(order.size()));
    for (qsizetype i = 0; i < order.size(); ++i) {
        // The key is computed once per row, not on every comparison.
        Key k = key(rows.at(order.at(i)));
        const bool missing = isMissing(k);
        entries.push_back({std::move(k), i, order.at(i), missing});
    }
    std::sort(entries.begin(), entries.end(), [ascending](const Entry &a, const Entry &b) {
        if (a.missing != b.missing)
            return b.missing; // a keyed row first, in either direction
        if (!a.missing) {
            const int c = compareKeys(a.key, b.key);
            if (c != 0)
                return ascending ? c < 0 : c > 0;
        }
        // Equal keys, and two missing ones, keep their earlier order.
        return a.position < b.position;
    });
    // Writes the sorted row indices back into order in place.
    for (size_t i = 0; i < entries.size(); ++i)
        order[qsizetype(i)] = entries[i].row;
}

TransactionList::TransactionList(Config config) : m_config(std::move(config)) {}

std::vector<QString> searchTextsOf(const Config &config, const QList<AccountTransaction> &rows)
{
    std::vector<QString> texts;
    texts.reserve(size_t(rows.size()));
    for (const AccountTransaction &row : rows)
        texts.push_back(config.searchText ? config.searchText(row) : QString());
    return texts;
}

void TransactionList::setRows(QList<AccountTransaction> rows, std::vector<QString> searchTexts)
{
    setRows(std::move(rows));
    // Supplied texts are kept only when there is exactly one per row; otherwise they are built on
    // demand later.
    if (searchTexts.size() == size_t(m_rows.size())) {
        m_searchTexts = std::move(searchTexts);
        m_searchTextsBuilt = true;
    }
}

void TransactionList::setRows(QList<AccountTransaction> rows)
{
    // The rows and texts replaced are let go of off the UI thread: a period of the whole firm.
    off_thread::release(std::make_pair(std::exchange(m_rows, std::move(rows)), std::exchange(m_searchTexts, {})));
    // The texts are rebuilt for the new rows before the next search.
    m_searchTextsBuilt = false;
    changed();
}

void TransactionList::setSettings(const Settings &settings)
{
    m_settings = settings;
    // Indices are clamped into the configured lists, and become 0 when a list is empty: with 3
    // groups, group 7 becomes 2.
    m_settings.group = std::clamp(m_settings.group, 0, int(std::max<qsizetype>(m_config.groups.size() - 1, 0)));
    m_settings.sort = std::clamp(m_settings.sort, 0, int(std::max<qsizetype>(m_config.sorts.size() - 1, 0)));
    // Only the lower bound is applied here; paging() clamps the page to the page count.
    m_settings.page = std::max(m_settings.page, 1);
    changed();
}

void TransactionList::setGroup(int group)
{
    Settings s = m_settings;
    s.group = group;
    // Choosing a group clears any single type code picked before.
    s.typeCode.reset();
    setSettings(s);
}

void TransactionList::setTypeCode(const QString &code)
{
    Settings s = m_settings;
    // A type code resets the group to 0 and is stored trimmed and upper-cased, so " tcr " becomes
    // "TCR".
    s.group = 0;
    s.typeCode = code.trimmed().toUpper();
    setSettings(s);
}

void TransactionList::setSort(int sort)
{
    Settings s = m_settings;
    s.sort = sort;
    setSettings(s);
}

void TransactionList::setAscending(bool ascending)
{
    Settings s = m_settings;
    s.ascending = ascending;
    setSettings(s);
}

void TransactionList::setSearchText(const QString &text)
{
    Settings s = m_settings;
    s.searchText = text;
    // A new search goes back to the first page.
    s.page = 1;
    setSettings(s);
}

void TransactionList::setPage(int page)
{
    // Does not call changed(): the page has no effect on the filtered list.
    m_settings.page = std::max(page, 1);
}

QStringList TransactionList::selectedCodes() const
{
    // A chosen type code overrides the group's codes.
    if (m_settings.typeCode)
        return {*m_settings.typeCode};
    return group().codes;
}

bool TransactionList::hasFilters() const
{
    return !query().isEmpty() || !selectedCodes().isEmpty();
}

const Group &TransactionList::group() const
{
    static const Group everything;
    // With no configured groups, a default-constructed Group is returned.
    return m_config.groups.isEmpty() ? everything : m_config.groups.at(m_settings.group);
}

const Sort &TransactionList::sort() const
{
    static const Sort ledger;
    return m_config.sorts.isEmpty() ? ledger : m_config.sorts.at(m_settings.sort);
}

void TransactionList::changed()
{
    // Only marks the cache stale; the work is done on the next filtered().
    m_dirty = true;
}

void TransactionList::ensureSearchTexts() const
{
    // Built at most once per set of rows.
    if (m_searchTextsBuilt)
        return;
    m_searchTexts = searchTextsOf(m_config, m_rows);
    m_searchTextsBuilt = true;
}

const QList<qsizetype> &TransactionList::filtered() const
{
    // The cached indices are returned until a setter or setRows marks them dirty; the cache is
    // rebuilt even through a const call.
    if (!m_dirty)
        return m_filtered;
    m_filtered.clear();
    m_filtered.reserve(m_rows.size());
    const QString q = query();
    const Group &g = group();
    // Search texts are built only when there is a query.
    if (!q.isEmpty())
        ensureSearchTexts();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const AccountTransaction &row = m_rows.at(i);
        // A chosen type code filters by exact code alone and ignores the group.
        if (m_settings.typeCode) {
            if (row.typeCode() != *m_settings.typeCode)
                continue;
        } else if (!matchesGroup(row, g, m_config.amountRule)) {
            continue;
        }
        // The search texts are indexed like m_rows, so position i belongs to row i.
        if (!q.isEmpty() && !m_searchTexts[size_t(i)].contains(q))
            continue;
        m_filtered.append(i);
    }
    if (const Sort &s = sort(); s.key)
        sortRows(m_filtered, m_rows, s.key, m_settings.ascending);
    m_dirty = false;
    return m_filtered;
}

QList<AccountTransaction> TransactionList::filteredRows() const
{
    QList<AccountTransaction> out;
    out.reserve(filtered().size());
    for (qsizetype i : filtered())
        out.append(m_rows.at(i));
    return out;
}

Paging TransactionList::paging() const
{
    Paging p;
    p.total = filtered().size();
    // A page size of 0 or less puts everything on one page: first is 1 (0 when empty) and last is
    // the total.
    if (m_config.pageSize <= 0) {
        p.first = p.total == 0 ? 0 : 1;
        p.last = p.total;
        return p;
    }
    const qsizetype size = m_config.pageSize;
    // Ceiling division, with at least one page when empty: 45 rows at 20 a page give 3 pages, and
    // page 3 shows rows 41 to 45.
    p.pageCount = p.total == 0 ? 1 : int((p.total + size - 1) / size);
    // The stored page is clamped here, so a page past the end shows the last page.
    p.page = std::clamp(m_settings.page, 1, p.pageCount);
    p.first = p.total == 0 ? 0 : qsizetype(p.page) * size - size + 1;
    p.last = std::min(qsizetype(p.page) * size, p.total);
    return p;
}

QList<qsizetype> TransactionList::visible() const
{
    const Paging p = paging();
    if (p.total == 0)
        return {};
    // first and last are 1-based, so first 41 and last 45 become mid(40, 5).
    return filtered().mid(p.first - 1, p.last - p.first + 1);
}

QStringList TransactionList::otherTypes() const
{
    const QStringList grouped = groupedCodes(m_config.groups);
    QSet<QString> seen;
    QStringList codes;
    const auto add = [&](const QString &code) {
        // Keeps only codes that are non-empty, not OPENING or TOTAL, not in any group and not
        // already seen.
        if (code.isEmpty() || isSummaryCode(code) || grouped.contains(code) || seen.contains(code))
            return;
        seen.insert(code);
        codes.append(code);
    };
    for (const AccountTransaction &row : m_rows)
        add(row.typeCode());
    // A chosen code is listed even when no row has it, so the chooser can still show it.
    if (m_settings.typeCode)
        add(*m_settings.typeCode);
    // Sorted by QString's ordering, not by first appearance.
    std::sort(codes.begin(), codes.end());
    return codes;
}

QStringList TransactionList::chooserEntries() const
{
    QStringList entries;
    // Group entries come first, in configuration order, followed by the sorted other types.
    for (const Group &g : m_config.groups)
        entries.append(g.entry);
    entries.append(otherTypes());
    return entries;
}

QStringList TransactionList::sortLabels() const
{
    QStringList labels;
    for (const Sort &s : m_config.sorts)
        labels.append(s.label);
    return labels;
}

} // namespace transaction_list
