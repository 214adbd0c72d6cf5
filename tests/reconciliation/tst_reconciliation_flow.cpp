// One reconciliation from start to end through the screen's dialogs as the user meets them: a
// generated CSV statement, the trust cashbook from the fixture server, the comparison, a row
// added in the row editor, a confirmed pair, and an Excel statement written through the settings
// dialog (its preview followed while typing) and read back.

#include "../cashbooks/cashbook_fixtures.h"
#include "await.h"
#include "fake_file_selection.h"
#include "report_fixtures.h"
#include "screen_harness.h"
#include "test_env.h"

#include "core/platform/platform.h"
#include "core/prefs/preferences.h"
#include "core/util/clock.h"
#include "reconciliation/reconciliation_dialogs.h"
#include "reconciliation/reconciliation_screen_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using Reply = FixtureServer::Reply;
using State = BusinessBankReconciliationScreenState;

namespace {

QByteArray generatedCsv(int rows)
{
    QByteArray csv = "Date,Description,Reference,Amount\n";
    for (int i = 0; i < rows; ++i)
        csv += QStringLiteral("2026-03-%1,Client payment %2,INV-%2,%3.00\n")
                   .arg(1 + i % 28, 2, 10, QChar(u'0'))
                   .arg(i)
                   .arg(100 + i)
                   .toUtf8();
    return csv;
}

ordered_json cashbookFor(int rows)
{
    ordered_json data = ordered_json::array();
    for (int i = 0; i < rows; ++i) {
        const QByteArray date = QStringLiteral("202603%1").arg(1 + i % 28, 2, 10, QChar(u'0')).toUtf8();
        data.push_back(cashbook_fixtures::row(i + 1, date.constData(), "Client payment", 0, 100 + i, 0));
    }
    // One cashbook posting the statement lacks, paid a day after a statement row of the same amount.
    data.push_back(cashbook_fixtures::row(rows + 1, "20260310", "Bank fee", 12.5, 0, 0));
    return data;
}

void type(QWidget *dialog, const char *name, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

class ReconciliationFlowTest : public QObject {
    Q_OBJECT
private slots:
    void wholeReconciliation();
};

void ReconciliationFlowTest::wholeReconciliation()
{
    app_clock::setNowFunction([] { return QDateTime(QDate(2026, 4, 5), QTime(14, 30, 12, 45)); });
    ReconciliationPlatform platform(cashbookFor(40));
    QTemporaryDir &dir = platform.dir;
    FakeFileSelection &files = platform.files;

    QWidget window;
    window.resize(1280, 720);
    window.show();
    ScreenReconciliationDialogs dialogs(&window);
    State state(QStringLiteral("7"), QStringLiteral("Kestova Attorneys"), &dialogs);

    QFile csv(dir.filePath(QStringLiteral("march.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write(generatedCsv(40));
    csv.close();
    files.answer = csv.fileName();
    testing::await(state._importFile());
    QCOMPARE(state.statementEntries().size(), std::size_t(40));
    QCOMPARE(state.periodStart(), QDate(2026, 3, 1));

    state._selectCashbook(ReconciliationCashbookSelection::trust);
    testing::await(state._compare());
    QCOMPARE(state.status(),
             QStringLiteral("40 matched; 0 statement row(s) unmatched; 1 cashbook-only in this period."));

    // The bank fee added in the row editor: a wrong amount first, then the right one.
    auto editing = state._editStatement();
    QTRY_VERIFY(ReconciliationRowDialog::current());
    ReconciliationRowDialog *editor = ReconciliationRowDialog::current();
    QCOMPARE(editor->title(), QStringLiteral("Add statement row"));
    type(editor, "rowDate", QStringLiteral("2026-03-11"));
    type(editor, "rowDescription", QStringLiteral("Bank fee"));
    type(editor, "rowAmount", QStringLiteral("(12.50)"));
    editor->button(QStringLiteral("Save checked row"))->setFocus(Qt::MouseFocusReason);
    editor->button(QStringLiteral("Save checked row"))->click();
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("rowAmountError"))->text(),
             QStringLiteral("Enter a positive amount."));
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("rowDirectionError"))->text(),
             QStringLiteral("Choose payment or deposit."));
    // The first field in error takes the cursor.
    QCOMPARE(editor->focusWidget(), editor->findChild<QWidget *>(QStringLiteral("rowAmount")));
    type(editor, "rowAmount", QStringLiteral("R 12,50"));
    auto *direction = editor->findChild<QComboBox *>(QStringLiteral("rowDirection"));
    QTest::keyClick(direction, Qt::Key_Down); // "Payment / money out"
    QCOMPARE(direction->currentText(), QStringLiteral("Payment / money out"));
    editor->button(QStringLiteral("Save checked row"))->click();
    QTRY_VERIFY(!ReconciliationRowDialog::current());
    testing::await(std::move(editing));
    QCOMPARE(state.statementEntries().size(), std::size_t(41));
    QCOMPARE(state.statementEntries().back().amountCents, 1250);

    // The fee pairs with the cashbook's fee a day apart, within the tolerance.
    QCOMPARE(state.result()->matched.size(), std::size_t(41));
    const auto &matched = state.result()->matched;
    const auto fee = *std::find_if(matched.begin(), matched.end(), [](const ReconciliationPair &p) {
        return p.statement.description == QStringLiteral("Bank fee");
    });
    state._confirmPair(fee);
    QVERIFY(state.confirmedPairs().cashbookFor(fee.statement.id));

    // The settings dialog: the preview follows the typing; "Save report" writes the workbook.
    files.answer = dir.filePath(QStringLiteral("march"));
    auto exporting = state._exportReconciliation(ReconciliationReportFormat::excel);
    QTRY_VERIFY(ReconciliationSettingsDialog::current());
    ReconciliationSettingsDialog *settings = ReconciliationSettingsDialog::current();
    QCOMPARE(settings->title(), QStringLiteral("Create Excel reconciliation statement"));
    QVERIFY(!settings->findChild<QCheckBox *>(QStringLiteral("completenessChecked"))->isChecked());
    type(settings, "bankAccount", QStringLiteral("Drevanti 123"));
    type(settings, "bankClosing", QStringLiteral("abc"));
    QVERIFY(!settings->preview());
    type(settings, "bankClosing", QStringLiteral("5000"));
    type(settings, "cashbookClosing", QStringLiteral("5000"));
    QVERIFY(settings->preview());
    QCOMPARE(settings->preview()->text(), QStringLiteral("DRAFT - REVIEW REQUIRED\nAdjusted bank: R5\u00A0000,00\n"
                                                         "Adjusted cashbook: R5\u00A0000,00\nDifference: R0,00"));
    settings->findChild<QCheckBox *>(QStringLiteral("completenessChecked"))->setChecked(true);
    QVERIFY(settings->preview()->text().startsWith(QStringLiteral("BALANCED WORKSHEET\n")));
    // Over a 1280 x 720 window the whole preview stays in view while the last figures are typed
    // (none of it below the fold, nothing to scroll to).
    QVERIFY(settings->height() <= 720);
    type(settings, "earlierDeposits", QStringLiteral("0.00"));
    QTRY_COMPARE(settings->preview()->visibleRegion().boundingRect(), settings->preview()->rect());
    QVERIFY(!settings->preview()->rect().isEmpty());
    settings->button(QStringLiteral("Save report"))->click();
    QTRY_VERIFY(!ReconciliationSettingsDialog::current());
    testing::await(std::move(exporting));

    const QString path = dir.filePath(QStringLiteral("march.xlsx"));
    QCOMPARE(state.status(), QStringLiteral("Excel report saved. BALANCED WORKSHEET. ") + path);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const report_fixtures::Package package = report_fixtures::unpack(written.readAll());
    const QHash<QString, report_fixtures::Sheet> sheets = report_fixtures::readWorkbook(package);
    QVERIFY(sheets.contains(QStringLiteral("Summary")));
    const QByteArray strings = package.parts.value(QStringLiteral("xl/sharedStrings.xml"));
    for (const char *text : {"Kestova Attorneys", "Drevanti 123", "Bank fee", "Client payment 39", "march.csv"})
        QVERIFY2(strings.contains(text), text);
    app_clock::setNowFunction({});
}

QTEST_MAIN(ReconciliationFlowTest)
#include "tst_reconciliation_flow.moc"
