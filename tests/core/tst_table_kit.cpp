// The table kit and the pieces around it: cells as columns write them, column widths, sideways
// scrolling, typed rows, pinned rows, the table's states, activation, the focus shown on the
// current row, sorting on the table and
// on the server, the paging bar, the flow layout, elided text, the overlay dialog, the menu
// sheet and field prefixes.

#include "keyboard.h"
#include "test_env.h"

#include "core/ui/bottom_sheet.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/elided_label.h"
#include "core/ui/flow_layout.h"
#include "core/ui/form_fields.h"
#include "core/ui/launch.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/page_bar.h"
#include "core/ui/record_table.h"
#include "core/ui/theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Drives the record table kit and its neighbours through Qt Test, checking shown results against
// expected ones. Data rows feed the pure functions: cell formatting, column edges and page bar
// text. The widget slots build a shown window through Shown, set columns and records, then
// simulate clicks and keys and read back cell text, signals and geometry. people() and columns()
// give a fixed layout and records whose names fall while amounts rise, so sort results can be
// predicted. Each slot builds its own widgets, so no state passes between slots. Declaring the
// metatype lets QTest::addColumn hold ui::CellFormat values.
Q_DECLARE_METATYPE(ui::CellFormat)

namespace {

// A plain row type for typedRows: columns read its members through ui::cell readers rather than
// through keyed records.
struct Posting {
    QString account;
    Money amount;
    QString note;
};

// Opens the dialog; *answer becomes its answer once it has closed.
void openForAnswer(ui::OverlayDialog *dialog, std::optional<int> *answer)
{
    // The coroutine takes the dialog and the answer pointer as parameters, not captures, so both
    // are copied into its frame and outlive the temporary lambda. The caller must keep *answer
    // alive until the dialog closes, as overlayDialog does by holding it on its own stack for the
    // whole slot.
    ui::launch([](ui::OverlayDialog *d, std::optional<int> *out) -> QCoro::Task<void> {
        *out = co_await ui::openAndWait(d);
    }(dialog, answer));
}

// Names run from "Name count" down to "Name 1" while amounts rise by 150 cents a row. For count 4
// that gives Name 4..Name 1 with 0.00, 1.50, 3.00, 4.50, so an ascending sort on either column
// reverses the other. Dates repeat every seven rows.
QList<ui::Record> people(int count)
{
    QList<ui::Record> out;
    for (int i = 0; i < count; ++i)
        out.append({{QStringLiteral("name"), QStringLiteral("Name %1").arg(count - i)},
                    {QStringLiteral("amount"), QVariant::fromValue(Money::fromCents(i * 150))},
                    {QStringLiteral("date"), QDate(2025, 1, 1).addDays(i % 7)}});
    return out;
}

// Weights 2:1:1 split 1000 pixels into edges 0, 500, 750, 1000. Date is left unsortable, which the
// sorting slots rely on for their click that changes nothing.
QList<ui::TableColumn> columns()
{
    return {
        {.title = QStringLiteral("Name"), .key = QStringLiteral("name"), .weight = 2, .sortable = true},
        {.title = QStringLiteral("Amount"),
         .key = QStringLiteral("amount"),
         .format = ui::CellFormat::Money,
         .weight = 1,
         .sortable = true},
        {.title = QStringLiteral("Date"), .key = QStringLiteral("date"), .format = ui::CellFormat::Date, .weight = 1}};
}

// The table has no layout in the window, so it is sized by hand; slots that widen the window
// resize both. The window owns the table, so destroying Shown deletes it.
struct Shown {
    QWidget window;
    ui::RecordTable *table;
    Shown()
    {
        window.resize(800, 500);
        table = new ui::RecordTable(&window);
        table->resize(800, 500);
        table->setColumns(columns());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

// Each private slot runs as one test, and a slot named with _data supplies the rows for the slot
// of the same name.
class TableKitTest : public QObject {
    Q_OBJECT
private slots:
    void cellFormats_data();
    void cellFormats();
    void columnsShareTheWidth();
    void columnWidths_data();
    void columnWidths();
    void sidewaysScrolling();
    void alternatingRowsAndFitToContents();
    void serverSorting();
    void typedRows();
    void pinnedRowsAndHeading();
    void states();
    void activation();
    void focusShowsOnTheCurrentRow();
    void sorting();
    void rowsArePaintedNotBuilt();
    void pageBar_data();
    void pageBar();
    void pageBarForms_data();
    void pageBarForms();
    void flowLayoutWraps();
    void elidedLabel();
    void overlayDialog();
    void menuSheet();
    void fieldPrefixAndDateField();
};

// Each row gives a format, a raw value and the expected text. A bare qint64 counts as cents (5
// gives 0.05), and a double is rounded to two places (1.005 gives 1.01). Rand prefixes "R " and
// also parses numeric text. Grouped adds thousands separators. A null value gives empty text, and
// non-numeric text in an amount column passes through as it is. A QDate is written day-month-year
// with dashes, while date text stays unchanged.
void TableKitTest::cellFormats_data()
{
    QTest::addColumn<ui::CellFormat>("format");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    using F = ui::CellFormat;
    QTest::newRow("money") << F::Money << QVariant::fromValue(Money::fromCents(-125050)) << "-1250.50";
    QTest::newRow("zero money") << F::Money << QVariant::fromValue(Money()) << "0.00";
    QTest::newRow("cents") << F::Money << QVariant(qint64(5)) << "0.05";
    QTest::newRow("a double") << F::Money << QVariant(1.005) << "1.01";
    QTest::newRow("numeric text") << F::Rand << QVariant(QStringLiteral("12.5")) << "R 12.50";
    QTest::newRow("rand") << F::Rand << QVariant::fromValue(Money::fromCents(123450)) << "R 1234.50";
    QTest::newRow("grouped") << F::Grouped << QVariant::fromValue(Money::fromCents(123456789)) << "1,234,567.89";
    QTest::newRow("no amount") << F::Money << QVariant() << "";
    QTest::newRow("text in an amount column") << F::Money << QVariant(QStringLiteral("n/a")) << "n/a";
    QTest::newRow("date") << F::Date << QVariant(QDate(2025, 3, 5)) << "05-03-2025";
    QTest::newRow("date text") << F::Date << QVariant(QStringLiteral("2025-03-05")) << "2025-03-05";
    QTest::newRow("text") << F::Text << QVariant(QStringLiteral("Receipt")) << "Receipt";
}

void TableKitTest::cellFormats()
{
    QFETCH(ui::CellFormat, format);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // Only the key and format are set; every other field keeps its default, including an empty
    // title.
    const ui::TableColumn column{.key = QStringLiteral("v"), .format = format};
    QCOMPARE(ui::formatCell(column, value), text);
    // Amounts stand on the right unless told otherwise.
    QCOMPARE(column.alignment(), column.isAmount() ? Qt::Alignment(Qt::AlignRight) : Qt::Alignment(Qt::AlignLeft));
    // An explicit align wins over the default that amount formats bring.
    const ui::TableColumn centred{.key = QStringLiteral("v"), .format = format, .align = Qt::AlignHCenter};
    QCOMPARE(centred.alignment(), Qt::Alignment(Qt::AlignHCenter));
    // An empty string value shows the placeholder instead of blank text.
    const ui::TableColumn placeholder{.key = QStringLiteral("v"), .placeholder = QStringLiteral("none")};
    QCOMPARE(ui::formatCell(placeholder, QVariant(QString())), QStringLiteral("none"));
}

void TableKitTest::columnsShareTheWidth()
{
    Shown s;
    // columnEdges returns one more edge than there are columns: the cumulative left edges followed
    // by the total width.
    const QList<int> edges = s.table->columnEdges(1000);
    QCOMPARE(edges, QList<int>({0, 500, 750, 1000}));
    // With 101 pixels the shares do not divide evenly, yet the last edge still lands on the width,
    // so rounding leaves no gap at the right.
    QCOMPARE(s.table->columnEdges(101).last(), 101);
    // The widths actually given to the view must add up to its viewport, not to the table's outer
    // width.
    const int viewport = s.table->view()->viewport()->width();
    int sum = 0;
    for (int c = 0; c < 3; ++c)
        sum += s.table->view()->columnWidth(c);
    QCOMPARE(sum, viewport);
    // Wider window, wider columns; no sideways scroll bar while the columns fit.
    s.window.resize(1200, 500);
    s.table->resize(1200, 500);
    // The relayout after a resize goes through the event loop, so the width is polled rather than
    // read at once.
    QTRY_COMPARE(s.table->view()->columnWidth(0), s.table->view()->viewport()->width() / 2);
    QVERIFY(!s.table->view()->horizontalScrollBar()->isVisible());
    QCOMPARE(s.table->scrollOffset(), 0);
}

// Fixed widths are taken first and the remainder is shared by weight, with floors giving
// per-column minimums; an empty floor list means none. Trace "fixed beside shared": 500 minus 100
// leaves 400, split 1:3 into 100 and 300, so the edges are 0, 100, 200, 500. In "shares add up",
// cumulative rounding of 33.3 and 66.7 gives widths of 33, 34, 33. The ten weights of the last row
// sum to 1, so each column gets its fraction of 840, such as 0.087 of 840 = 73.
void TableKitTest::columnWidths_data()
{
    QTest::addColumn<QList<ui::TableColumn>>("columns");
    QTest::addColumn<QList<int>>("floors");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("edges");
    using C = ui::TableColumn;
    // A column with only .width set is fixed, and one with only .weight set shares the remainder.
    QTest::newRow("fixed beside shared") << QList<C>{{.width = 100}, {.weight = 1}, {.weight = 3}} << QList<int>()
                                         << 500 << QList<int>{0, 100, 200, 500};
    QTest::newRow("shares add up") << QList<C>{{.weight = 1}, {.weight = 1}, {.weight = 1}} << QList<int>() << 100
                                   << QList<int>{0, 33, 67, 100};
    // Two equal shares of 400 would give 200 each, but the second floor is 300, so that column
    // takes 300 and the first keeps the remaining 100.
    QTest::newRow("a share below its floor takes the floor")
        << QList<C>{{.weight = 1}, {.weight = 1}} << QList<int>{0, 300} << 400 << QList<int>{0, 100, 400};
    // Shares of 1:1:2 would give the first column 100, below its floor of 150. It takes 150, and
    // the remaining 250 splits 1:2 into about 83 and 167, giving edges 150, 233, 400.
    QTest::newRow("floors before the shares") << QList<C>{{.weight = 1}, {.weight = 1}, {.weight = 2}}
                                              << QList<int>{150, 0, 0} << 400 << QList<int>{0, 150, 233, 400};
    // The balances enquiry: 48, 100, the parties the rest but at least 150, 145, 155.
    const QList<C> balances{{.width = 48}, {.width = 100}, {.minWidth = 150}, {.width = 145}, {.width = 155}};
    // The fixed columns use 48+100+145+155 = 448, leaving 552 of 1000 for the minWidth column even
    // though it has no weight.
    QTest::newRow("parties take the rest")
        << balances << QList<int>{0, 0, 150, 0, 0} << 1000 << QList<int>{0, 48, 148, 700, 845, 1000};
    // 598 minus the 448 of fixed columns leaves exactly the floor of 150.
    QTest::newRow("parties never below 150")
        << balances << QList<int>{0, 0, 150, 0, 0} << 598 << QList<int>{0, 48, 148, 298, 443, 598};
    // The statement of account: the description takes what the fixed columns leave of at least 750.
    const QList<C> statement{{.width = 75},  {.width = 120}, {.weight = 1}, {.width = 100},
                             {.width = 150}, {.width = 150}, {.width = 48}};
    // The fixed columns sum to 643, so at 750 the weighted description gets 107 and at 1000 it
    // gets 357.
    QTest::newRow("statement at its minimum")
        << statement << QList<int>() << 750 << QList<int>{0, 75, 195, 302, 402, 552, 702, 750};
    QTest::newRow("statement, wider") << statement << QList<int>() << 1000
                                      << QList<int>{0, 75, 195, 552, 652, 802, 952, 1000};
    // The trial balance: fixed columns only.
    QTest::newRow("all fixed") << QList<C>{{.width = 105}, {.width = 310}, {.width = 135},
                                           {.width = 135}, {.width = 135}, {.width = 230}}
                               << QList<int>() << 1050 << QList<int>{0, 105, 415, 550, 685, 820, 1050};
    // All postings: shares of 840 at the least.
    QTest::newRow("shares of the minimum width")
        << QList<C>{{.weight = 0.087}, {.weight = 0.082}, {.weight = 0.085}, {.weight = 0.236}, {.weight = 0.12},
                    {.weight = 0.078}, {.weight = 0.078}, {.weight = 0.078}, {.weight = 0.078}, {.weight = 0.078}}
        << QList<int>() << 840 << QList<int>{0, 73, 142, 213, 412, 512, 578, 643, 709, 774, 840};
}

void TableKitTest::columnWidths()
{
    QFETCH(QList<ui::TableColumn>, columns);
    QFETCH(QList<int>, floors);
    QFETCH(int, width);
    QFETCH(QList<int>, edges);
    // Calls the free function directly, so no widget is involved.
    QCOMPARE(ui::columnEdges(columns, floors, width), edges);
}

void TableKitTest::sidewaysScrolling()
{
    Shown s;
    QList<ui::TableColumn> wide = columns();
    // With Text fit the amount column is sized to its widest formatted value instead of sharing by
    // weight.
    wide[1].fit = ui::ColumnFit::Text;
    wide.append({.title = QStringLiteral("Note"), .key = QStringLiteral("note"), .width = 300});
    s.table->setColumns(wide);
    QList<ui::Record> rows = people(3);
    // 123456789012 cents formats as 1234567890.12, the text whose width is measured below.
    rows[1].insert(QStringLiteral("amount"), QVariant::fromValue(Money::fromCents(123456789012)));
    for (ui::Record &r : rows)
        r.insert(QStringLiteral("note"), QStringLiteral("n"));
    s.table->setRecords(rows);
    // 1100 is wider than the 800 pixel window, which forces the sideways scroll bar.
    s.table->setMinimumTableWidth(1100);
    QCOMPARE(s.table->minimumTableWidth(), 1100);
    QScrollBar *bar = s.table->view()->horizontalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(s.table->columnEdges(400).last(), 1100); // never narrower than the minimum

    // The amount is never cut, whatever the window leaves for it.
    const QFontMetrics fm(s.table->view()->font());
    // The 12 pixels allow for cell padding beside the widest amount.
    QVERIFY(s.table->view()->columnWidth(1) > fm.horizontalAdvance(QStringLiteral("1234567890.12")) + 12);

    // Scrolled to the end, the heading moves with the rows: a click on the last heading's place
    // sorts the column shown there.
    s.table->setSortMode(ui::RecordTable::SortMode::Server);
    QSignalSpy asked(s.table, &ui::RecordTable::sortRequested);
    QList<ui::TableColumn> sortable = s.table->columns();
    sortable[3].sortable = true;
    s.table->setColumns(sortable);
    // The records are set again after the new columns before the scroll range is read.
    s.table->setRecords(rows);
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QCOMPARE(s.table->scrollOffset(), bar->maximum());
    // The edges are in table coordinates; subtracting the scroll offset maps them into the
    // heading, which scrolls along with the rows.
    const QList<int> edges = s.table->columnEdges(s.table->view()->viewport()->width());
    const int noteCentre = (edges[3] + edges[4]) / 2 - s.table->scrollOffset();
    // Guards that the computed point lies inside the heading, so the click cannot silently miss.
    QVERIFY(noteCentre > 0 && noteCentre < s.table->heading()->width());
    QTest::mouseClick(s.table->heading(), Qt::LeftButton, {}, QPoint(noteCentre, 5));
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.last().first().toString(), QStringLiteral("note"));

    // Room enough: no sideways scroll.
    s.table->setMinimumTableWidth(0);
    s.window.resize(1600, 500);
    s.table->resize(1600, 500);
    QTRY_VERIFY(!bar->isVisible());
}

void TableKitTest::alternatingRowsAndFitToContents()
{
    Shown s;
    s.table->setRecords(people(4));
    s.table->setAlternatingRows(true);
    QTableView *view = s.table->view();
    // Processes pending events so the last change is painted, then grabs the viewport and samples
    // a pixel near the top-left corner of column 2 for the given row.
    const auto background = [view](int row) {
        QApplication::processEvents();
        const QImage image = view->viewport()->grab().toImage();
        const QRect cell = view->visualRect(view->model()->index(row, 2));
        return image.pixelColor(cell.left() + 2, cell.top() + 3); // beside the text, above the rule
    };
    // Rows alternate between the surface colour and the muted one, starting with the plain surface
    // on row 0.
    QCOMPARE(background(0), theme::surface());
    QCOMPARE(background(1), theme::surfaceMuted());
    QCOMPARE(background(2), theme::surface());

    // In fit-to-contents mode the view's height is the row count times the row height, and it
    // follows new records and a new row height at once.
    s.table->setFitToContents(true);
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    QCOMPARE(view->height(), 4 * rowHeight);
    s.table->setRecords(people(7));
    QCOMPARE(view->height(), 7 * rowHeight);
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    s.table->setRowHeight(30); // a queue's compact rows
    QCOMPARE(view->height(), 7 * 30);

    // A column of symbols (an edit mark): no text, its title as the tip and the spoken text.
    QList<ui::TableColumn> withMark = columns();
    withMark.append(
        {.title = QStringLiteral("Edit"), .key = QStringLiteral("name"), .width = 40, .icon = QStringLiteral("edit")});
    s.table->setColumns(withMark);
    // Column 3 reads the "name" key, but its icon replaces the text, so the cell shows nothing and
    // the title supplies the tooltip and accessible text.
    const QModelIndex mark = s.table->model()->index(0, 3);
    QCOMPARE(s.table->cellText(0, 3), QString());
    QCOMPARE(mark.data(Qt::ToolTipRole).toString(), QStringLiteral("Edit"));
    QCOMPARE(mark.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Edit"));
    // The icon column keeps its fixed 40 pixel width.
    QCOMPARE(view->columnWidth(3), 40);
}

void TableKitTest::serverSorting()
{
    Shown s;
    QList<ui::TableColumn> cols = columns();
    // Under firstOrder the first click on Amount asks for descending instead of ascending.
    cols[1].firstOrder = Qt::DescendingOrder;
    s.table->setColumns(cols);
    s.table->setRecords(people(4));
    // In Server mode a heading click only emits sortRequested(key, order) and leaves the row order
    // to whoever reloads the rows.
    s.table->setSortMode(ui::RecordTable::SortMode::Server);
    QSignalSpy asked(s.table, &ui::RecordTable::sortRequested);
    // Clicks the horizontal middle of the column's span, 5 pixels below the heading's top.
    const auto click = [&s](int column) {
        const QList<int> edges = s.table->columnEdges(s.table->view()->viewport()->width());
        QTest::mouseClick(s.table->heading(), Qt::LeftButton, {}, QPoint((edges[column] + edges[column + 1]) / 2, 5));
    };
    using Asked = QPair<QString, Qt::SortOrder>;
    // Unpacks the newest sortRequested emission into its key and order.
    const auto last = [&asked] {
        return Asked(asked.last().at(0).toString(), asked.last().at(1).value<Qt::SortOrder>());
    };
    click(0);
    QCOMPARE(last(), Asked(QStringLiteral("name"), Qt::AscendingOrder));
    QCOMPARE(s.table->cellText(0, 0), QStringLiteral("Name 4")); // the server sorts, not the table
    click(0);
    // A second click on the same column flips the order.
    QCOMPARE(last(), Asked(QStringLiteral("name"), Qt::DescendingOrder));
    click(1); // a column whose first direction is descending
    QCOMPARE(last(), Asked(QStringLiteral("amount"), Qt::DescendingOrder));
    click(2); // not sortable
    // Three emissions so far: the click on the unsortable Date column emitted nothing.
    QCOMPARE(asked.count(), 3);
    // The screen decides: the arrow follows what it sets.
    s.table->setSortIndicator(QStringLiteral("name"), Qt::DescendingOrder);
    QCOMPARE(s.table->sortKey(), QStringLiteral("name"));
    QCOMPARE(s.table->sortOrder(), Qt::DescendingOrder);
    // After setSortIndicator marks name as descending, the next click on Name flips from that
    // state to ascending.
    click(0);
    QCOMPARE(last(), Asked(QStringLiteral("name"), Qt::AscendingOrder));
    // An empty key clears the indicator.
    s.table->setSortIndicator(QString(), Qt::AscendingOrder);
    QCOMPARE(s.table->sortKey(), QString());
}

void TableKitTest::typedRows()
{
    Shown s;
    // Instead of keyed records, each column here carries a read function. A member pointer reads
    // one field, while the three lambdas give the display value, the sub text and the tone.
    s.table->setColumns({{.title = QStringLiteral("Account"),
                          .key = QStringLiteral("acno"),
                          .sortable = true,
                          .read = ui::cell(&Posting::account)},
                         {.title = QStringLiteral("Amount"),
                          .key = QStringLiteral("amount"),
                          .format = ui::CellFormat::Rand,
                          .sortable = true,
                          .read = ui::cell<Posting>([](const Posting &p) { return QVariant::fromValue(p.amount); },
                                                    [](const Posting &p) { return QVariant(p.note); },
                                                    [](const Posting &p) {
                                                        // Negative amounts get the Danger tone and the rest
                                                        // Success, as ToneRole shows for the -5.00 row
                                                        // below.
                                                        return p.amount < Money() ? ui::CellTone::Danger
                                                                                  : ui::CellTone::Success;
                                                    })}});
    // Rows are given in the order P2, P1, so the sort below has something to reorder.
    s.table->setRows(QList<Posting>{{QStringLiteral("P2"), Money::fromCents(-500), QStringLiteral("refund")},
                                    {QStringLiteral("P1"), Money::fromCents(123450), QString()}});
    QCOMPARE(s.table->rowCount(), 2);
    QCOMPARE(s.table->cellText(0, 0), QStringLiteral("P2"));
    QCOMPARE(s.table->cellText(1, 1), QStringLiteral("R 1234.50"));
    const QModelIndex first = s.table->model()->index(0, 1);
    QCOMPARE(first.data(ui::RecordTableModel::SubTextRole).toString(), QStringLiteral("refund"));
    QCOMPARE(first.data(ui::RecordTableModel::ToneRole).toInt(), int(ui::CellTone::Danger));
    // Sorted on the table, a row is still found as shown.
    s.table->setSortIndicator(QStringLiteral("acno"), Qt::AscendingOrder);
    QCOMPARE(s.table->cellText(0, 0), QStringLiteral("P1"));
    // row<T> maps a shown row through the current sort back to the source object; it returns
    // nullptr when the index is out of range or T is not the type the rows were set with.
    QVERIFY(s.table->row<Posting>(0));
    QCOMPARE(s.table->row<Posting>(0)->account, QStringLiteral("P1"));
    QCOMPARE(s.table->row<Posting>(5), nullptr);
    QCOMPARE(s.table->row<ui::Record>(0), nullptr); // rows of another type

    // A column that cannot read the rows says so instead of showing empty cells in silence.
    QTest::ignoreMessage(QtWarningMsg, "table column \"Name\" has no reader for typed rows");
    s.table->setColumns(columns().mid(0, 1));
    s.table->setRows(QList<Posting>{{QStringLiteral("P3"), Money(), QString()}});
    // The second record's key is spelled differently, so the warning names record 1, counting from
    // zero.
    QTest::ignoreMessage(QtWarningMsg, "table column \"Amount\": record 1 has no value under \"amount\"");
    s.table->setColumns(columns().mid(1, 1));
    s.table->setRecords({{{QStringLiteral("amount"), 5}}, {{QStringLiteral("amuont"), 5}}});
    // A column that shows its placeholder where a record has no value (an edit mark) has nothing
    // to report.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("no value under")));
    s.table->setColumns({{.title = QString(), .key = QStringLiteral("edit"), .placeholder = QStringLiteral("\u270E")}});
    s.table->setRecords({{{QStringLiteral("amount"), 5}}});
    QCOMPARE(s.table->cellText(0, 0), QStringLiteral("\u270E"));
}

void TableKitTest::pinnedRowsAndHeading()
{
    Shown s;
    s.table->setRecords(people(3));
    ui::Record totals{{QStringLiteral("name"), QStringLiteral("TOTAL")},
                      {QStringLiteral("amount"), QVariant::fromValue(Money::fromCents(450))}};
    // setPinnedRows takes the top rows then the bottom rows; each PinnedRow has values keyed like
    // records, an optional shade and a name.
    s.table->setPinnedRows(
        {{.values = {{QStringLiteral("name"), QStringLiteral("Opening")}}, .name = QStringLiteral("top")}},
        {{.values = totals, .shade = ui::PinnedRow::Shade::Strong, .name = QStringLiteral("bottom")}});
    QCOMPARE(s.table->heading()->cellText(1), QStringLiteral("Amount"));
    const auto pinned = s.table->pinnedRows();
    QCOMPARE(pinned.size(), 2);
    // Pinned rows format their values with the table's columns: the missing amount gives empty
    // text, and 450 cents gives "4.50" under the Money format.
    QCOMPARE(pinned[0]->cellText(0), QStringLiteral("Opening"));
    QCOMPARE(pinned[0]->cellText(1), QString());
    QCOMPARE(pinned[1]->cellText(1), QStringLiteral("4.50"));
    QTRY_VERIFY(pinned[1]->isVisible());
    // Heading, pinned top row, the rows, pinned bottom row, top to bottom.
    const auto top = [&s](QWidget *w) { return w->mapTo(s.table, QPoint(0, 0)).y(); };
    QVERIFY(top(s.table->heading()) + s.table->heading()->height() <= top(pinned[0]));
    QVERIFY(top(pinned[0]) + pinned[0]->height() <= top(s.table->view()));
    QVERIFY(top(s.table->view()) + s.table->view()->height() <= top(pinned[1]));
    // Replacing them replaces the widgets.
    s.table->setPinnedRows({}, {});
    QVERIFY(s.table->pinnedRows().isEmpty());
}

void TableKitTest::states()
{
    Shown s;
    QSignalSpy retry(s.table, &ui::RecordTable::retryRequested);
    // With no rows and nothing loading, the state text is the empty text.
    s.table->setEmptyText(QStringLiteral("Nothing here."));
    QCOMPARE(s.table->stateText(), QStringLiteral("Nothing here."));
    // Loading replaces the empty text and shows the loadingBar child.
    s.table->setLoading(true);
    QCOMPARE(s.table->stateText(), QStringLiteral("Loading..."));
    QVERIFY(s.table->findChild<QWidget *>(QStringLiteral("loadingBar"))->isVisible());
    // A failure message takes over the state text and shows errorViewButton, whose click emits
    // retryRequested.
    s.table->setFailure(QStringLiteral("Exception: Server down"));
    QCOMPARE(s.table->stateText(), QStringLiteral("Exception: Server down"));
    auto *button = s.table->findChild<QPushButton *>(QStringLiteral("errorViewButton"));
    QVERIFY(button->isVisible());
    button->click();
    QCOMPARE(retry.count(), 1);
    // Clearing the failure and loading and then giving rows leaves no state text, and the view
    // shows.
    s.table->setFailure(QString());
    s.table->setLoading(false);
    s.table->setRecords(people(2));
    QCOMPARE(s.table->stateText(), QString()); // the rows show
    QVERIFY(s.table->view()->isVisible());
    // Loading with rows on screen keeps them and shows only the busy line.
    s.table->setLoading(true);
    QCOMPARE(s.table->stateText(), QString());
    QVERIFY(s.table->findChild<QWidget *>(QStringLiteral("loadingBar"))->isVisible());
}

void TableKitTest::activation()
{
    Shown s;
    s.table->setRecords(people(5));
    QSignalSpy activated(s.table, &ui::RecordTable::activated);
    QSignalSpy context(s.table, &ui::RecordTable::contextRequested);
    QTableView *view = s.table->view();
    // Centre of row 2 in the Amount column, in viewport coordinates.
    const QPoint row2 = view->visualRect(view->model()->index(2, 1)).center();

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row2);
    QCOMPARE(activated.count(), 0); // one click selects
    // The double click emits activated with the row number 2.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row2);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.last().first().toInt(), 2);

    view->setFocus();
    // Down moves the current row from 2 to 3, and Enter activates that current row.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Enter);
    QCOMPARE(activated.count(), 2);
    QCOMPARE(activated.last().first().toInt(), 3);

    // The signal is emitted directly to stand in for a right click. The row under the point
    // becomes current and contextRequested carries it.
    emit view->customContextMenuRequested(view->visualRect(view->model()->index(4, 0)).center());
    QCOMPARE(context.count(), 1);
    QCOMPARE(context.last().first().toInt(), 4);
    QCOMPARE(view->currentIndex().row(), 4);
    // From the keyboard (no row under the point) the menu is for the current row.
    emit view->customContextMenuRequested(QPoint(5, view->viewport()->height() - 2));
    QCOMPARE(context.last().first().toInt(), 4);

    // With activate-on-click a single left click emits activated.
    s.table->setActivateOnClick(true);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row2);
    QCOMPARE(activated.count(), 3);
    QCOMPARE(activated.last().first().toInt(), 2);
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, row2);
    QCOMPARE(activated.count(), 3); // the right button never activates
}

// Tab into a table with rows: its current row shows that the table has the focus (Qt makes the
// first row current without choosing it), each time the table is reached, also after a reload.
void TableKitTest::focusShowsOnTheCurrentRow()
{
    Shown s;
    auto *before = new QPushButton(QStringLiteral("Before"), &s.window);
    before->show();
    // Puts the table's view straight after the button in the tab chain, so one Tab moves focus
    // onto it.
    QWidget::setTabOrder(before, s.table->view());
    s.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.window));
    s.table->setRecords(people(5));
    // The second round runs after setRecords(people(4)) has reloaded the table, checking that the
    // focus still shows on the current row.
    for (int round = 0; round < 2; ++round) {
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.table->view()));
        // The round number becomes the failure message, so a failure tells which round broke.
        QVERIFY2(keyboard::showsFocus(s.table->view()), qPrintable(QString::number(round)));
        s.table->setRecords(people(4));
    }
}

void TableKitTest::sorting()
{
    // Without setSortMode the table sorts its own rows on a heading click.
    Shown s;
    s.table->setRecords(people(4)); // names "Name 4" .. "Name 1", amounts 0, 1.50, 3.00, 4.50
    const auto click = [&s](int column) {
        const QList<int> edges = s.table->columnEdges(s.table->view()->viewport()->width());
        QTest::mouseClick(s.table->heading(), Qt::LeftButton, {}, QPoint((edges[column] + edges[column + 1]) / 2, 5));
    };
    click(0);
    // The first click sorts ascending, bringing Name 1 to the top.
    QCOMPARE(s.table->cellText(0, 0), QStringLiteral("Name 1"));
    QCOMPARE(s.table->heading()->cellText(0), QStringLiteral("Name")); // the arrow is painted beside it
    click(0);
    QCOMPARE(s.table->cellText(0, 0), QStringLiteral("Name 4"));
    click(1);
    // Amounts sort by value, not by their text: ascending puts 0.00 first, and a second click puts
    // 4.50 first.
    QCOMPARE(s.table->cellText(0, 1), QStringLiteral("0.00"));
    click(1);
    QCOMPARE(s.table->cellText(0, 1), QStringLiteral("4.50"));
    click(2); // not sortable: nothing moves
    QCOMPARE(s.table->cellText(0, 1), QStringLiteral("4.50"));
    // New records keep the chosen order.
    s.table->setRecords(people(3));
    // people(3) has amounts up to 3.00, and the descending amount order kept from before puts that
    // largest amount first.
    QCOMPARE(s.table->cellText(0, 1), QStringLiteral("3.00"));
}

void TableKitTest::rowsArePaintedNotBuilt()
{
    Shown s;
    s.table->setRecords(people(10));
    QApplication::processEvents();
    // Counts the child widgets with 10 rows to compare after loading 5000 and scrolling to the
    // end.
    const qsizetype widgets = s.window.findChildren<QWidget *>().size();
    s.table->setRecords(people(5000));
    s.table->view()->scrollToBottom();
    QApplication::processEvents();
    // An unchanged count shows that rows are painted by the view rather than made into widgets.
    QCOMPARE(s.window.findChildren<QWidget *>().size(), widgets);
    QCOMPARE(s.table->rowCount(), 5000);
}

void TableKitTest::pageBar_data()
{
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("pages");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("compact");
    // The enabled flags are for the first, previous, next and last buttons in that order. With
    // zero pages all four are disabled, and being busy disables all four whatever the page.
    QTest::addColumn<QList<bool>>("enabled");
    QTest::newRow("middle") << qint64(2) << qint64(3) << false << "Page 2 of 3"
                            << "2 / 3" << QList<bool>{true, true, true, true};
    QTest::newRow("first") << qint64(1) << qint64(3) << false << "Page 1 of 3"
                           << "1 / 3" << QList<bool>{false, false, true, true};
    QTest::newRow("last") << qint64(3) << qint64(3) << false << "Page 3 of 3"
                          << "3 / 3" << QList<bool>{true, true, false, false};
    QTest::newRow("none") << qint64(1) << qint64(0) << false << "Page 1 of 0"
                          << "1 / 0" << QList<bool>{false, false, false, false};
    QTest::newRow("busy") << qint64(2) << qint64(3) << true << "Page 2 of 3"
                          << "2 / 3" << QList<bool>{false, false, false, false};
}

void TableKitTest::pageBar()
{
    QFETCH(qint64, page);
    QFETCH(qint64, pages);
    QFETCH(bool, busy);
    QFETCH(QString, text);
    QFETCH(QString, compact);
    QFETCH(QList<bool>, enabled);
    // The constructor's text is appended to the row count, so 120 rows read "120 transactions".
    ui::PageBar bar(QStringLiteral(" transactions"));
    bar.setPages(page, pages, 120);
    bar.setBusy(busy);
    QCOMPARE(bar.pageText(), text);
    QCOMPARE(bar.countText(), QStringLiteral("120 transactions"));
    const QList<QToolButton *> buttons{bar.firstButton(), bar.previousButton(), bar.nextButton(), bar.lastButton()};
    QList<bool> state;
    for (QToolButton *b : buttons)
        state << b->isEnabled();
    QCOMPARE(state, enabled);
    bar.setCompact(true);
    QCOMPARE(bar.pageText(), compact);

    // Clicks all four buttons in order. Each enabled one asks for its page: first 1, previous
    // page-1, next page+1, last pages. For the middle row that gives 1, 1, 3, 3, while disabled
    // buttons add nothing.
    QSignalSpy asked(&bar, &ui::PageBar::pageRequested);
    for (QToolButton *b : buttons)
        b->click(); // a disabled button asks for nothing
    QList<qint64> requested;
    for (const auto &args : asked)
        requested << args.first().toLongLong();
    QList<qint64> expected;
    if (enabled[0])
        expected << 1 << page - 1;
    if (enabled[2])
        expected << page + 1 << pages;
    QCOMPARE(requested, expected);
}

void TableKitTest::pageBarForms_data()
{
    using T = ui::PageBar::Text;
    using N = ui::PageBar::Numbers;
    // The Text and Numbers forms are kept as int, so the data rows need no extra metatype, and are
    // cast back in the slot.
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("numbers");
    QTest::addColumn<QString>("dash");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("pages");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<qint64>>("numbered");
    const QString en = QStringLiteral("\u2013");
    const QString transactions = QStringLiteral(" transactions");
    // With a page size of 50, page 3 of 120 rows covers rows 101 to 120.
    QTest::newRow("last page and range") << int(T::PageAndRange) << int(N::None) << en << transactions << qint64(3)
                                         << qint64(3) << qint64(120)
                                         << QStringLiteral("Page 3 of 3  \u2022  101\u2013120 of 120 transactions")
                                         << QList<qint64>();
    // No rows still print a range, as 0 to 0 of 0.
    QTest::newRow("nothing to page") << int(T::PageAndRange) << int(N::None) << en << transactions << qint64(1)
                                     << qint64(1) << qint64(0)
                                     << QStringLiteral("Page 1 of 1  \u2022  0\u20130 of 0 transactions")
                                     << QList<qint64>();
    QTest::newRow("first page range") << int(T::PageAndRange) << int(N::None) << en << transactions << qint64(1)
                                      << qint64(3) << qint64(120)
                                      << QStringLiteral("Page 1 of 3  \u2022  1\u201350 of 120 transactions")
                                      << QList<qint64>();
    // The numbered window shows up to five pages centred on the current one, clipped at the ends.
    // Page 5 of 9 gives 3..7, but page 9 of 9 gives only 7, 8, 9, and page 3 of 3 gives 1, 2, 3.
    QTest::newRow("clients, page 3") << int(T::Range) << int(N::Window) << QStringLiteral("-") << QString() << qint64(3)
                                     << qint64(3) << qint64(120) << QStringLiteral("101-120 of 120")
                                     << QList<qint64>{1, 2, 3};
    QTest::newRow("page 5 of 9") << int(T::Range) << int(N::Window) << QStringLiteral("-") << QString() << qint64(5)
                                 << qint64(9) << qint64(430) << QStringLiteral("201-250 of 430")
                                 << QList<qint64>{3, 4, 5, 6, 7};
    QTest::newRow("page 1 of 2") << int(T::Range) << int(N::Window) << QStringLiteral("-") << QString() << qint64(1)
                                 << qint64(2) << qint64(60) << QStringLiteral("1-50 of 60") << QList<qint64>{1, 2};
    QTest::newRow("page 9 of 9") << int(T::Range) << int(N::Window) << QStringLiteral("-") << QString() << qint64(9)
                                 << qint64(9) << qint64(430) << QStringLiteral("401-430 of 430")
                                 << QList<qint64>{7, 8, 9};
    QTest::newRow("page only") << int(T::Page) << int(N::None) << en << QString() << qint64(2) << qint64(3)
                               << qint64(151) << QStringLiteral("Page 2 of 3") << QList<qint64>();
}

void TableKitTest::pageBarForms()
{
    QFETCH(int, text);
    QFETCH(int, numbers);
    QFETCH(QString, dash);
    QFETCH(QString, suffix);
    QFETCH(qint64, page);
    QFETCH(qint64, pages);
    QFETCH(qint64, rows);
    QFETCH(QString, shown);
    QFETCH(QList<qint64>, numbered);
    ui::PageBar bar(suffix);
    // First and last buttons are turned on only with the window of page numbers, which the
    // visibility check below relies on.
    bar.setForm({.text = ui::PageBar::Text(text),
                 .firstAndLast = numbers == int(ui::PageBar::Numbers::Window),
                 .numbers = ui::PageBar::Numbers(numbers),
                 .previousText = QStringLiteral("Back"),
                 .nextText = QStringLiteral("Next"),
                 .rangeDash = dash,
                 .pageSize = 50});
    bar.setPages(page, pages, rows);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.text(), shown);
    // The Range form writes its text into a label named rangeText; the other forms use one named
    // pageText.
    const auto *label = bar.findChild<QLabel *>(
        ui::PageBar::Text(text) == ui::PageBar::Text::Range ? QStringLiteral("rangeText") : QStringLiteral("pageText"));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), shown);
    QCOMPARE(bar.firstButton()->isVisible(), numbers == int(ui::PageBar::Numbers::Window));
    QCOMPARE(bar.previousButton()->text(), QStringLiteral("Back"));
    // Previous is enabled from page 2 on, and next only before the last page.
    QCOMPARE(bar.previousButton()->isEnabled(), page >= 2);
    QCOMPARE(bar.nextButton()->isEnabled(), page < pages);

    // The numbered pages: the current one filled and doing nothing, the others asking for theirs.
    QCOMPARE(bar.pageNumbers(), numbered);
    QCOMPARE(bar.numberButtons().size(), numbered.size());
    QSignalSpy asked(&bar, &ui::PageBar::pageRequested);
    QList<qint64> expected;
    // The current page's button stays checked after its click and emits nothing; every other
    // number button emits its own page, in button order.
    for (QToolButton *b : bar.numberButtons()) {
        const qint64 n = b->text().toLongLong();
        QCOMPARE(b->isChecked(), n == page);
        b->click();
        QCOMPARE(b->isChecked(), n == page);
        if (n != page)
            expected << n;
    }
    QList<qint64> requested;
    for (const auto &args : asked)
        requested << args.first().toLongLong();
    QCOMPARE(requested, expected);
    // Busy disables every number button as well as the arrows.
    bar.setBusy(true);
    for (QToolButton *b : bar.numberButtons())
        QVERIFY(!b->isEnabled());
}

void TableKitTest::flowLayoutWraps()
{
    QWidget host;
    // The results below bear out 10 pixels between items on a line and 6 between lines.
    auto *flow = new ui::FlowLayout(&host, 10, 6);
    QList<QWidget *> items;
    for (int h : {30, 50, 30, 40}) {
        auto *w = new QWidget;
        w->setFixedSize(100, h);
        flow->addWidget(w);
        items << w;
    }
    // All four 100 pixel items plus three gaps need 430, which fits in 1000, so one line as tall
    // as the tallest item, 50.
    QCOMPARE(flow->lineCount(1000), 1);
    QCOMPARE(flow->heightForWidth(1000), 50);
    // At 220 two items take 210, and a third would need 320, so two lines of heights 50 and 40
    // plus the 6 pixel gap.
    QCOMPARE(flow->lineCount(220), 2);
    QCOMPARE(flow->heightForWidth(220), 50 + 6 + 40);
    QCOMPARE(flow->lineCount(50), 4); // a widget wider than the line takes a line of its own
    // 96 is the height computed for width 220, so both lines fit exactly.
    flow->setGeometry(QRect(0, 0, 220, 96));
    // Two to a line, standing on the line's bottom edge.
    QCOMPARE(items[0]->geometry(), QRect(0, 20, 100, 30));
    QCOMPARE(items[1]->geometry(), QRect(110, 0, 100, 50));
    QCOMPARE(items[2]->geometry(), QRect(0, 66, 100, 30));
    QCOMPARE(items[3]->geometry(), QRect(110, 56, 100, 40));
}

void TableKitTest::elidedLabel()
{
    // The constructor's argument caps the text at three lines, as linesFor shows below.
    ui::ElidedLabel label(3);
    const QString text = QStringLiteral("Exception: the server at the far end of the line could not answer the request "
                                        "because it was busy with something else entirely and gave up after a while");
    label.setFullText(text);
    const QFontMetrics fm(label.font());
    const int width = fm.horizontalAdvance(QStringLiteral("the server at the far end"));
    // At the width of a short phrase the long text needs more than three lines, so the third ends
    // with an ellipsis and the first is a prefix of the text.
    const QStringList lines = label.linesFor(width);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.last().endsWith(QChar(0x2026)));
    QVERIFY(text.startsWith(lines.first()));
    // Wide enough for the whole text, the result is that one unbroken line.
    QCOMPARE(label.linesFor(fm.horizontalAdvance(text) + 10), QStringList(text));
    label.resize(width, 100);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // Once cut, the full text becomes the tooltip; once it fits again the tooltip is cleared.
    QVERIFY(label.isCut());
    QCOMPARE(label.toolTip(), text);
    label.resize(fm.horizontalAdvance(text) + 20, 30);
    QVERIFY(!label.isCut());
    QCOMPARE(label.toolTip(), QString());
}

void TableKitTest::overlayDialog()
{
    TestEnv env;
    QWidget window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The panel is asked to be 400 wide inside the 800 pixel window, so its centre should sit near
    // x = 400.
    auto *dialog = new ui::OverlayDialog(&window, QStringLiteral("Question"), 400);
    dialog->setContent(new QLabel(QStringLiteral("Sure?")));
    dialog->addAction(QStringLiteral("No"));
    dialog->addAction(QStringLiteral("Yes"), true);
    // Starting at -1 tells an unanswered close, which sets an empty optional, apart from no close
    // at all.
    std::optional<int> answer = -1;
    openForAnswer(dialog, &answer);
    QVERIFY(ui::OverlayDialog::current(&window) == dialog);
    QCOMPARE(dialog->panel()->width(), 400);
    QVERIFY(qAbs(dialog->panel()->geometry().center().x() - 400) < 2);
    // The action added with true takes the initial focus.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog->button(QStringLiteral("Yes"))));
    dialog->button(QStringLiteral("Yes"))->click();
    // Yes was the second action added, so its answer is 1.
    QTRY_COMPARE(answer, std::optional<int>(1));
    QTRY_VERIFY(!ui::OverlayDialog::current(&window));

    // Not dismissible: a click outside is ignored, Escape still closes it with no answer.
    dialog = new ui::OverlayDialog(&window, QString(), 300);
    dialog->setDismissible(false);
    dialog->addAction(QStringLiteral("Cancel"));
    answer = -1;
    openForAnswer(dialog, &answer);
    // A point 3 pixels in from the corner lies on the overlay outside the panel.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(ui::OverlayDialog::current(&window));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_COMPARE(answer, std::optional<int>());

    // A widget in place of the icon, a subtitle under the title and a close button: the close
    // button dismisses it without an answer.
    dialog = new ui::OverlayDialog(&window, QStringLiteral("Choose"), 500);
    auto *box = new QLabel(QStringLiteral("#"));
    dialog->setTitleIcon(box);
    // Setting an empty icon after a title widget keeps that widget in place.
    dialog->setTitleIcon(QIcon()); // the widget stays
    dialog->setSubtitle(QStringLiteral("Select one"));
    QToolButton *close = dialog->addCloseButton();
    dialog->setContent(new QLabel(QStringLiteral("Options")));
    answer = -1;
    openForAnswer(dialog, &answer);
    QCOMPARE(box->parentWidget(), dialog->panel());
    QVERIFY(box->isVisible());
    auto *subtitle = dialog->findChild<QLabel *>(QStringLiteral("dialogSubtitle"));
    QCOMPARE(subtitle->text(), QStringLiteral("Select one"));
    QVERIFY(subtitle->isVisible());
    auto *title = dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"));
    // The title widget sits left of the title, the subtitle below it, and the close button to its
    // right.
    QVERIFY(box->x() < title->x());
    QVERIFY(title->geometry().bottom() < subtitle->y());
    QVERIFY(title->x() < close->x());
    QCOMPARE(close->toolTip(), QStringLiteral("Close"));
    QCOMPARE(close->objectName(), QStringLiteral("closeButton"));
    close->click();
    QTRY_COMPARE(answer, std::optional<int>());
    QTRY_VERIFY(!ui::OverlayDialog::current(&window));

    // Without a subtitle the line stays hidden.
    dialog = new ui::OverlayDialog(&window, QStringLiteral("Plain"), 400);
    // open() shows the dialog without awaiting an answer, so close() is called directly.
    dialog->open();
    QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("dialogSubtitle"))->isVisible());
    dialog->close();

    // Its page going away ends it unanswered, and the waiting work resumes.
    auto *page = new QWidget(&window);
    // The dialog belongs to a child page, yet current(&window) still finds it through the window.
    dialog = new ui::OverlayDialog(page, QStringLiteral("Details"), 400);
    dialog->addAction(QStringLiteral("Close"));
    answer = -1;
    openForAnswer(dialog, &answer);
    QVERIFY(ui::OverlayDialog::current(&window));
    // Deleting the page ends the wait with no answer, which the poll below observes.
    delete page;
    QTRY_COMPARE(answer, std::optional<int>());

    // A narrow window gets a narrower panel.
    window.resize(300, 600);
    // 650 is asked for, but the panel is held to at least 32 pixels less than the 300 pixel
    // window.
    dialog = new ui::OverlayDialog(&window, QStringLiteral("Narrow"), 650);
    dialog->open();
    QVERIFY(dialog->panel()->width() <= 300 - 32);
    dialog->close();
}

void TableKitTest::menuSheet()
{
    TestEnv env;
    QWidget window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool ran = false;
    bool sheetOpenWhenRun = true;
    // Each entry is an icon name, a label and an action; the second has no action.
    ui::BottomSheet *sheet = ui::showMenuSheet(&window, {{QStringLiteral("eye"), QStringLiteral("View"),
                                                          [&] {
                                                              ran = true;
                                                              // The action looks for an open sheet under the
                                                              // window while it runs, to record whether the sheet
                                                              // was still open.
                                                              sheetOpenWhenRun =
                                                                  window.findChild<ui::BottomSheet *>() &&
                                                                  window.findChild<ui::BottomSheet *>()->isOpen();
                                                          }},
                                                         {QStringLiteral("close"), QStringLiteral("Close"), {}}});
    const auto entries = sheet->findChildren<QPushButton *>(QStringLiteral("sheetEntry"));
    QCOMPARE(entries.size(), 2);
    // The first entry takes the focus as the sheet opens.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(entries.first()));
    entries.first()->click();
    QVERIFY(ran);
    QVERIFY(!sheetOpenWhenRun); // the sheet closes first
}

void TableKitTest::fieldPrefixAndDateField()
{
    QLineEdit edit;
    edit.resize(150, 36);
    // The prefix is a separate label child named fieldPrefix, and the left text margin is set to
    // its width so typed text begins after it.
    ui::setPrefix(&edit, QStringLiteral("R "));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("12.50"));
    QCOMPARE(edit.text(), QStringLiteral("12.50")); // the prefix is not part of the text
    auto *prefix = edit.findChild<QLabel *>(QStringLiteral("fieldPrefix"));
    QVERIFY(prefix);
    QCOMPARE(prefix->text(), QStringLiteral("R "));
    QCOMPARE(edit.textMargins().left(), prefix->width());
    ui::setPrefix(&edit, QStringLiteral("$"));
    // A second call reuses the one prefix label instead of adding another.
    QCOMPARE(edit.findChildren<QLabel *>(QStringLiteral("fieldPrefix")).size(), 1);

    ui::CaptionedDateButton field(QStringLiteral("Starting date"));
    field.setDate(QDate(2025, 3, 5));
    // The default separator is a dash, giving day-month-year.
    QCOMPARE(field.dateText(), QStringLiteral("05-03-2025"));
    // Another separator rewrites the date shown at once.
    field.setSeparator(u'/');
    QCOMPARE(field.dateText(), QStringLiteral("05/03/2025"));
    QCOMPARE(field.findChild<QLabel *>(QStringLiteral("dateText"))->text(), QStringLiteral("05/03/2025"));
    QSignalSpy clicked(&field, &ui::CaptionedDateButton::clicked);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    // Space on the focused field emits clicked, as a mouse press would.
    QTest::keyClick(&field, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TableKitTest)
#include "tst_table_kit.moc"
