/*
 * Turns a page of a loaded balances report into what the listing shows: table columns and records,
 * a pinned grand total row, and painted cards for narrow windows. page() decides the order of
 * slots (accounts, a gap before the first account for which isFirstZAccount holds, "No accounts"
 * on an empty range, and the grand total on the last page), and records(), grandTotal() and
 * CardPainter all read those slots. Two layouts exist: the enquiry layout, chosen when the row
 * amount is LedgerOfType, with a number, one typed amount and wrapped parties, and a full layout
 * with business, trust and balance columns.
 */
#include "enquiries/balances_listing_rows.h"

#include "core/ui/elided_label.h"
#include "core/ui/icons.h"
#include "core/ui/theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace balances_rows {
namespace {

// Card heights in pixels: a gap card, the inner padding, the field label line, the field value
// line and one line of the full layout's parties.
constexpr int kGapHeight = 42;
constexpr int kPad = 10;
constexpr int kLabelHeight = 16;
constexpr int kValueHeight = 22;
constexpr int kLineHeight = 17;
// An enquiry card shows its parties on at most three lines.
constexpr int kPartiesLines = 3;

// The tone depends only on the sign of the cents, with zero shown as muted.
ui::CellTone toneOf(Money value)
{
    if (value.cents() > 0)
        return ui::CellTone::Success;
    if (value.cents() < 0)
        return ui::CellTone::Danger;
    return ui::CellTone::Muted;
}

QColor colourOf(Money value)
{
    switch (toneOf(value)) {
    case ui::CellTone::Success:
        return theme::success();
    case ui::CellTone::Danger:
        return theme::danger();
    default:
        return theme::mutedText();
    }
}

// Only the exact text "trust" gives TRUST; any other type, including an empty one, gives BUSINESS.
QString typeTitle(const QString &accountType)
{
    return accountType == QLatin1String("trust") ? QStringLiteral("TRUST") : QStringLiteral("BUSINESS");
}

// A card field: its label, its value and the value's colour.
struct Field {
    QString label;
    QString value;
    QColor colour;
    // shares gives a field's width relative to the others. The enquiry fields use 1+2+3+3 = 9
    // shares, so on a 360 px inner width they get 40, 80, 120 and 120 px, while the full layout's
    // five fields get equal widths.
    int shares = 1;
};

// The number shown is the account's place in the whole report, from 1.
QList<Field> cardFields(const LoadedBalances &loaded, qsizetype index, bool enquiry)
{
    // The index must be valid in the report's accounts, because at() does not check it.
    const BalanceAccount &a = loaded.report.accounts.at(index);
    const Money running = loaded.runningAt(index);
    if (enquiry)
        return {{QStringLiteral("NO."), QString::number(index + 1), theme::text(), 1},
                {QStringLiteral("ACCOUNT"), a.acno, theme::strongText(), 2},
                {typeTitle(loaded.accountType), amount(loaded.rowAmount(index)), theme::text(), 3},
                {QStringLiteral("RUNNING"), amount(running), colourOf(running), 3}};
    return {{QStringLiteral("ACCOUNT"), a.acno, theme::strongText()},
            {QStringLiteral("BUSINESS"), amount(a.businessBalance), theme::text()},
            {QStringLiteral("TRUST"), amount(a.trustBalance), theme::text()},
            {QStringLiteral("BALANCE"), amount(a.balance), theme::text()},
            {QStringLiteral("RUNNING"), trend(running) + amount(running), colourOf(running)}};
}

QFont scaled(QFont font, qreal factor, bool bold)
{
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

} // namespace

QString amount(double value)
{
    // A double is first turned into Money cents, so both overloads format the same way.
    return amount(balances::cents(value));
}

QString amount(Money value)
{
    return value.plain();
}

// Positive, negative and zero each get their own leading mark followed by a space, and only the
// full layout's running column uses it.
QString trend(Money value)
{
    if (value.cents() > 0)
        return QStringLiteral("\u25B2 ");
    if (value.cents() < 0)
        return QStringLiteral("\u25BC ");
    return QStringLiteral("\u2013 ");
}

bool isEnquiry(const BalancesListingSettings &settings)
{
    return settings.rowAmount == BalancesListingSettings::RowAmount::LedgerOfType;
}

Page page(std::shared_ptr<const LoadedBalances> loaded, std::pair<qsizetype, qsizetype> range, int number,
          bool lastPage)
{
    // Without a loaded report the page has no slots, and records(), grandTotal() and the cards
    // show nothing.
    Page out{.loaded = std::move(loaded), .number = number, .places = {}};
    if (!out.loaded)
        return out;
    const QList<BalanceAccount> &accounts = out.loaded->report.accounts;
    for (qsizetype i = range.first; i < range.second; ++i) {
        // A gap slot goes right before the account for which isFirstZAccount holds. For a range
        // (0, 3) with that account at 2, the slots are Account 0, Account 1, Gap, Account 2, and
        // then GrandTotal on the last page.
        if (balances_listing::isFirstZAccount(accounts, i))
            out.places.append({Slot::Kind::Gap, i});
        out.places.append({Slot::Kind::Account, i});
    }
    // An empty range gets a single None slot, which shows as "No accounts found".
    if (range.first >= range.second)
        out.places.append({Slot::Kind::None, -1});
    if (lastPage)
        out.places.append({Slot::Kind::GrandTotal, -1});
    return out;
}

QList<ui::TableColumn> columns(const BalancesListingSettings &settings, const QString &accountType)
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    if (isEnquiry(settings))
        return {
            {.title = QStringLiteral("NO."), .key = QStringLiteral("no"), .width = 48},
            {.title = QStringLiteral("ACCOUNT"), .key = QStringLiteral("acno"), .width = 100},
            {.title = QStringLiteral("PARTIES / DESCRIPTION"),
             .key = QStringLiteral("parties"),
             .weight = 1000,
             .minWidth = 150},
            // 145 pixels, or what its heading needs in the type shown.
            {.title = typeTitle(accountType) + QStringLiteral(" BALANCE"),
             .key = QStringLiteral("amount"),
             .format = ui::CellFormat::Money,
             .weight = 0.001,
             .minWidth = 145,
             .fit = ui::ColumnFit::Heading},
            {.title = QStringLiteral("RUNNING BALANCE"),
             .key = QStringLiteral("running"),
             .align = right,
             .toneKey = QStringLiteral("tone"),
             .width = 155},
        };
    return {
        {.title = QStringLiteral("ACCOUNT"), .key = QStringLiteral("acno"), .width = 105},
        {.title = QStringLiteral("PARTIES"), .key = QStringLiteral("parties"), .width = 310},
        {.title = QStringLiteral("BUSINESS"),
         .key = QStringLiteral("business"),
         .format = ui::CellFormat::Money,
         .width = 135},
        {.title = QStringLiteral("TRUST"),
         .key = QStringLiteral("trust"),
         .format = ui::CellFormat::Money,
         .width = 135},
        {.title = QStringLiteral("BALANCE"),
         .key = QStringLiteral("balance"),
         .format = ui::CellFormat::Money,
         .width = 135},
        {.title = QStringLiteral("RUNNING"),
         .key = QStringLiteral("running"),
         .align = right,
         .toneKey = QStringLiteral("tone"),
         .width = 230},
    };
}

int tableWidth(const BalancesListingSettings &settings)
{
    // Each width is the sum of that layout's column widths or minimums: 48+100+150+145+155 = 598
    // for the enquiry and 105+310+135+135+135+230 = 1050 for the full listing.
    return isEnquiry(settings) ? 598 : 1050;
}

QList<ui::Record> records(const Page &page, const BalancesListingSettings &settings)
{
    QList<ui::Record> out;
    if (!page.loaded)
        return out;
    const bool enquiry = isEnquiry(settings);
    // Every record first gets every column key with an empty value, so gap rows and missing values
    // show as blank cells.
    QStringList keys;
    for (const ui::TableColumn &c : columns(settings, page.loaded->accountType))
        keys << c.key;
    for (const Slot &slot : page.places) {
        // None and GrandTotal slots make no record; the grand total is given separately by
        // grandTotal() as a pinned row.
        if (slot.kind == Slot::Kind::GrandTotal || slot.kind == Slot::Kind::None)
            continue;
        ui::Record r;
        for (const QString &key : keys)
            r.insert(key, QString());
        if (slot.kind == Slot::Kind::Gap) {
            r.insert(QStringLiteral("gap"), true);
            out.append(r);
            continue;
        }
        const BalanceAccount &a = page.loaded->report.accounts.at(slot.index);
        const Money running = page.loaded->runningAt(slot.index);
        r.insert(QStringLiteral("acno"), a.acno);
        r.insert(QStringLiteral("parties"), a.parties);
        // The tone is stored as an int under the column's toneKey, so the running cell can be
        // coloured by its sign.
        r.insert(QStringLiteral("tone"), int(toneOf(running)));
        if (enquiry) {
            // The number is the account's place in the whole report, counted from 1, so page two
            // goes on from where page one stopped.
            r.insert(QStringLiteral("no"), QString::number(slot.index + 1));
            r.insert(QStringLiteral("amount"),
                     QVariant::fromValue(balances::cents(page.loaded->rowAmount(slot.index))));
            r.insert(QStringLiteral("running"), amount(running));
        } else {
            r.insert(QStringLiteral("business"), QVariant::fromValue(balances::cents(a.businessBalance)));
            r.insert(QStringLiteral("trust"), QVariant::fromValue(balances::cents(a.trustBalance)));
            r.insert(QStringLiteral("balance"), QVariant::fromValue(balances::cents(a.balance)));
            r.insert(QStringLiteral("running"), trend(running) + amount(running));
        }
        out.append(r);
    }
    return out;
}

QList<ui::PinnedRow> grandTotal(const Page &page, const BalancesListingSettings &settings)
{
    // The grand total is pinned only when the page ends in a GrandTotal slot, which only page()
    // adds for the last page.
    if (!page.loaded || page.places.isEmpty() || page.places.last().kind != Slot::Kind::GrandTotal)
        return {};
    ui::PinnedRow row;
    for (const ui::TableColumn &c : columns(settings, page.loaded->accountType))
        row.values.insert(c.key, QString());
    row.values.insert(QStringLiteral("parties"), QStringLiteral("GRAND TOTAL BALANCE:"));
    row.values.insert(QStringLiteral("running"), QStringLiteral("R ") + amount(page.loaded->grandTotal));
    row.name = QStringLiteral("grandTotalRow");
    return {row};
}

int CardPainter::height(int row, int width) const
{
    const Slot slot = m_page->places.value(row);
    switch (slot.kind) {
    case Slot::Kind::Gap:
        return kGapHeight;
    case Slot::Kind::None:
        return 96;
    case Slot::Kind::GrandTotal:
        // A grand total card is 2×10 + 16 + 22 = 58 px.
        return 2 * kPad + kLabelHeight + kValueHeight;
    case Slot::Kind::Account:
        break;
    }
    if (!isEnquiry(m_settings))
        return 2 * kPad + kLabelHeight + kValueHeight + 6 + kLineHeight;
    QFont font;
    const QString parties = m_page->loaded->report.accounts.at(slot.index).parties;
    // Enquiry parties wrap to at most 3 lines within the card's inner width. With a line spacing
    // of 16 and two lines, the height is 58 + 6 + 32 = 96 px; an empty parties text is measured as
    // "No party name", as it is painted.
    const qsizetype lines = ui::wrapLines(parties.isEmpty() ? QStringLiteral("No party name") : parties, font,
                                          width - 2 * kPad, kPartiesLines)
                                .size();
    return 2 * kPad + kLabelHeight + kValueHeight + 6 +
           int(qMax<qsizetype>(1, lines)) * QFontMetrics(font).lineSpacing();
}

bool CardPainter::activates(int row) const
{
    // Only account cards can be activated; gaps, "No accounts" and the grand total cannot.
    return m_page->places.value(row).kind == Slot::Kind::Account;
}

bool CardPainter::isHeading(int row) const
{
    return m_page->places.value(row).kind == Slot::Kind::Gap;
}

QString CardPainter::text(int row) const
{
    // Gives the card as plain text: one "label: value" line per field, then the parties or "No
    // party name".
    const Slot slot = m_page->places.value(row);
    const LoadedBalances &loaded = *m_page->loaded;
    switch (slot.kind) {
    case Slot::Kind::Gap:
        return QString();
    case Slot::Kind::None:
        return QStringLiteral("No accounts found");
    case Slot::Kind::GrandTotal:
        return QStringLiteral("GRAND TOTAL\nAll accounts\nR ") + amount(loaded.grandTotal);
    case Slot::Kind::Account:
        break;
    }
    QStringList lines;
    for (const Field &f : cardFields(loaded, slot.index, isEnquiry(m_settings)))
        lines << f.label + QStringLiteral(": ") + f.value;
    const QString parties = loaded.report.accounts.at(slot.index).parties;
    lines << (parties.isEmpty() ? QStringLiteral("No party name") : parties);
    return lines.join(u'\n');
}

void CardPainter::paint(QPainter *painter, const QRect &rect, int row) const
{
    const Slot slot = m_page->places.value(row);
    // A gap card paints nothing and is only the space from height().
    if (slot.kind == Slot::Kind::Gap)
        return;
    const QRect inner = rect.adjusted(kPad, kPad, -kPad, -kPad);
    const QFont base = painter->font();
    const LoadedBalances &loaded = *m_page->loaded;
    // Every path after save() calls restore() before returning, so the painter's font and pen do
    // not leak into the next card.
    painter->save();
    if (slot.kind == Slot::Kind::None) {
        const QRect iconRect(inner.center().x() - 12, inner.top() + 8, 24, 24);
        ui::icon("search").paint(painter, iconRect);
        painter->setPen(theme::mutedText());
        painter->drawText(inner.adjusted(0, 40, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                          QStringLiteral("No accounts found"));
        painter->restore();
        return;
    }
    if (slot.kind == Slot::Kind::GrandTotal) {
        painter->setFont(scaled(base, 1.0, true));
        painter->setPen(theme::strongText());
        painter->drawText(inner, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("GRAND TOTAL"));
        painter->setFont(scaled(base, 0.85, false));
        painter->setPen(theme::mutedText());
        painter->drawText(inner, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("All accounts"));
        painter->setFont(scaled(base, 1.2, true));
        painter->setPen(theme::strongText());
        painter->drawText(inner, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("R ") + amount(loaded.grandTotal));
        painter->restore();
        return;
    }
    const bool enquiry = isEnquiry(m_settings);
    const QList<Field> fields = cardFields(loaded, slot.index, enquiry);
    // Widths are the field's shares of the total. Integer division can leave a few pixels unused
    // at the right.
    int shares = 0;
    for (const Field &f : fields)
        shares += f.shares;
    int x = inner.left();
    for (const Field &f : fields) {
        const int w = inner.width() * f.shares / shares;
        painter->setFont(scaled(base, 0.75, true));
        painter->setPen(theme::mutedText());
        painter->drawText(QRect(x, inner.top(), w - 4, kLabelHeight), Qt::AlignLeft | Qt::AlignVCenter, f.label);
        painter->setFont(scaled(base, 1.0, true));
        painter->setPen(f.colour);
        const QFontMetrics metrics(painter->font());
        // Values are elided into the same width, less 4 px, so neighbouring fields keep a gap.
        painter->drawText(QRect(x, inner.top() + kLabelHeight, w - 4, kValueHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(f.value, Qt::ElideRight, w - 4));
        x += w;
    }
    const QString parties = loaded.report.accounts.at(slot.index).parties;
    painter->setFont(base);
    painter->setPen(parties.isEmpty() ? theme::mutedText() : theme::text());
    // The parties start below the label, the value and 6 px, which matches the offset height()
    // reserves.
    const QRect partiesRect = inner.adjusted(0, kLabelHeight + kValueHeight + 6, 0, 0);
    const QString shown = parties.isEmpty() ? QStringLiteral("No party name") : parties;
    // The enquiry wraps to the same 3 lines that height() measured, and the full layout draws one
    // elided line.
    if (enquiry) {
        ui::drawWrappedText(painter, partiesRect, shown, kPartiesLines);
    } else {
        const QFontMetrics metrics(base);
        painter->drawText(partiesRect, Qt::AlignLeft | Qt::AlignTop,
                          metrics.elidedText(shown, Qt::ElideRight, partiesRect.width()));
    }
    painter->restore();
}

} // namespace balances_rows
