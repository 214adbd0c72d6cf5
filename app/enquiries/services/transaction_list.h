#pragma once

// One list of posting rows, narrowed and ordered on the screen: the loaded rows -> a group or
// one type code -> a free-text search -> a stable sort -> optional pages. The account enquiry
// and all postings configure it with their own groups, sorts, search texts and paging
// (account_enquiry_view.h, all_postings_view.h); the rules live here once.
//
//   TransactionList list(account_enquiry_view::config());
//   list.setRows(report.transactions);
//   list.setGroup(int(TransactionGroup::trust));
//   list.setSearchText(QStringLiteral(" Rent "));            // the query "rent", back to page 1
//   for (qsizetype i : list.visible()) show(list.rows().at(i));
//   const transaction_list::Paging p = list.paging();        // page 1 of 3, rows 1 to 50 of 120
//
// The result is worked out again only when the rows or a setting change, never on a repaint.
// Each row's search text is built once per set of rows, the first time a search needs it, or
// ahead of time off the UI thread (tens of thousands of rows take longer than a frame):
//
//   auto building = off_thread::run([config, rows] { return transaction_list::searchTextsOf(config, rows); });
//   list.setRows(rows, co_await std::move(building));
//
// Sorting: a row without a key (no date, an amount the configuration does not sort) comes after
// every row with one, in either direction; equal keys, and two rows without one, keep their
// order in the list before sorting, in either direction; the descending direction reverses only
// the comparison of two different keys. That is a strict weak order, whatever the keys hold.

#include "enquiries/services/account_transaction.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace transaction_list {

// A group of type codes. A row belongs to it through its recorded code and, unless byCodeOnly,
// through the money it carries in the amount column of one of the codes ("TCR" trust credit,
// "TDT" trust debit, "BDT" business debit, "BCR" business credit; other codes have none).
struct Group {
    QString label;     // "Trust"
    QString entry;     // how the chooser lists it: "Trust (TCR, TDT)"
    QStringList codes; // empty: every row belongs (the "All transactions" group)
    bool byCodeOnly = false;
    bool typeCategory = false; // its label names the rows whose code is in its set
};

// When a row's money puts it into a group.
enum class AmountRule {
    // A finite amount other than zero; "OPENING" and "TOTAL" rows never join by their money.
    FiniteNonZero,
    // Any amount other than zero, NaN included, whatever the row's code.
    NotZero,
};

// A sort key: none, a text (compared by UTF-16 code units) or a number (a NaN counts as none).
using Key = std::variant<std::monostate, QString, double>;

struct Sort {
    QString label;
    // None for the ledger order: the rows keep the order they came in, whatever the direction.
    std::function<Key(const AccountTransaction &)> key;
};

struct Config {
    QList<Group> groups; // the first is the group the list starts with
    QList<Sort> sorts;   // the first is the sort the list starts with
    AmountRule amountRule = AmountRule::FiniteNonZero;
    // The row's text the search looks in, lower-cased.
    std::function<QString(const AccountTransaction &)> searchText;
    int pageSize = 0; // 0: one page holds every row
};

// The page on show and the rows it holds (row numbers from 1; 0 and 0 when there are none).
struct Paging {
    int page = 1;
    int pageCount = 1;
    qsizetype first = 0;
    qsizetype last = 0;
    qsizetype total = 0;
    bool hasPrevious() const { return page > 1; }
    bool hasNext() const { return page < pageCount; }
};

// The choices the user made; they outlive the rows.
struct Settings {
    int group = 0;
    std::optional<QString> typeCode; // one code chosen in place of a group
    int sort = 0;
    bool ascending = true;
    QString searchText; // as typed
    int page = 1;       // as asked; the page on show is clamped to the page count
    bool operator==(const Settings &) const = default;
};

// Whether the row joins the group by its code or its money.
bool matchesGroup(const AccountTransaction &row, const Group &group, AmountRule rule);
// Whether one of the codes' amount columns of the row holds money by the rule.
bool carriesMoney(const AccountTransaction &row, const QStringList &codes, AmountRule rule);
// The first of the groups with byCodeOnly or typeCategory whose codes hold the code, or none.
const Group *categoryOf(const QString &code, const QList<Group> &groups);
// Every code of every group, each once.
QStringList groupedCodes(const QList<Group> &groups);

// Each row's search text by the configuration, in order (safe on any thread).
std::vector<QString> searchTextsOf(const Config &config, const QList<AccountTransaction> &rows);

// Orders the rows (indexes into `rows`) by the key, as the top of this file says.
void sortRows(QList<qsizetype> &order, const QList<AccountTransaction> &rows,
              const std::function<Key(const AccountTransaction &)> &key, bool ascending);

class TransactionList {
public:
    explicit TransactionList(Config config);

    const Config &config() const { return m_config; }

    void setRows(QList<AccountTransaction> rows);
    // The rows with their search texts built ahead (searchTextsOf); texts of another count are
    // dropped and built again when needed.
    void setRows(QList<AccountTransaction> rows, std::vector<QString> searchTexts);
    const QList<AccountTransaction> &rows() const { return m_rows; }

    const Settings &settings() const { return m_settings; }
    // All of them at once (a screen that keeps them elsewhere); the result is made again.
    void setSettings(const Settings &settings);
    // Picks a group and drops a chosen code. Keeps the page asked for.
    void setGroup(int group);
    // Picks one code; the group goes back to the first. Keeps the page asked for.
    void setTypeCode(const QString &code);
    void setSort(int sort);
    void setAscending(bool ascending);
    // The search query is the text trimmed and lower-cased; back to page 1.
    void setSearchText(const QString &text);
    void setPage(int page);

    QString query() const { return m_settings.searchText.trimmed().toLower(); }
    // The codes the group or chosen code stands for: the chosen code alone, else the group's.
    QStringList selectedCodes() const;
    // A search query, or any code selected (a code, or a group other than the first).
    bool hasFilters() const;
    const Group &group() const;
    const Sort &sort() const;

    // The rows after the filters, in order (indexes into rows()).
    const QList<qsizetype> &filtered() const;
    QList<AccountTransaction> filteredRows() const;
    // The rows of the page on show.
    QList<qsizetype> visible() const;
    Paging paging() const;

    // The codes of the rows outside every group (and the chosen code), without "", "OPENING"
    // and "TOTAL", each once, in ascending order.
    QStringList otherTypes() const;
    // The group chooser: every group's entry, then otherTypes().
    QStringList chooserEntries() const;
    // The sorts' labels, in order.
    QStringList sortLabels() const;

private:
    void changed();
    void ensureSearchTexts() const;

    Config m_config;
    QList<AccountTransaction> m_rows;
    Settings m_settings;
    mutable bool m_dirty = true;
    mutable QList<qsizetype> m_filtered;
    mutable std::vector<QString> m_searchTexts; // built once per set of rows
    mutable bool m_searchTextsBuilt = false;
};

} // namespace transaction_list
