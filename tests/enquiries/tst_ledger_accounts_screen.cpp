// The ledger accounts screen as a user meets it: the period it opens with, a generation with its
// progress overlay, the account sections, the "OK" dialogs of an empty report and of a failure,
// and what shows and is enabled in each state.

#include "navigator_window.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/card_list.h"
#include "core/ui/choice_chips.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/state_panel.h"
#include "core/util/clock.h"
#include "enquiries/ledger_accounts_screen.h"
#include "enquiries/ledger_sections.h"
#include "enquiries/services/ledger_accounts_state.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

using Reply = FixtureServer::Reply;

namespace {

const QString kLedger = QStringLiteral("/api/ledger_accounts.php");

ordered_json account(const char *acno, int lines)
{
    ordered_json transactions = ordered_json::array();
    for (int i = 0; i < lines; ++i)
        transactions.push_back({{"date", "20261201"},
                                {"description", "Fee"},
                                {"reference", "R1"},
                                {"business_debit", 1234.5},
                                {"trust_balance", -1234.5}});
    return {{"account_number", acno},
            {"name", "Alice"},
            {"party1", "  "},
            {"party2", "Bob"},
            {"business_balance", 1234567.891},
            {"trust_balance", 0},
            {"totals", {{"business_debit", 1234.5}}},
            {"transactions", transactions}};
}

struct Screen {
    TestEnv env;
    NavigatorWindow window;
    LedgerAccountsScreen *screen;

    Screen()
    {
        app_clock::setNowFunction([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
        env.prefs()->setInt(QStringLiteral("userId"), 7);
        screen = new LedgerAccountsScreen(QStringLiteral("7"), QStringLiteral("Firm A"));
        window.nav->push(screen);
    }
    ~Screen() { app_clock::setNowFunction({}); }
    LedgerControls *controls() const { return screen->controls(); }
    // The dialog showing: its title and text, then closed with "OK".
    QStringList closeDialog() const
    {
        ui::ConfirmDialog *dialog = ui::ConfirmDialog::current();
        if (!dialog)
            return {};
        const QStringList seen{dialog->title(), dialog->text()};
        dialog->button(QStringLiteral("OK"))->click();
        // The answer reaches the waiting generation on the event loop's next turn: let it end.
        QCoreApplication::processEvents();
        return seen;
    }
    bool hasDialog() const { return ui::ConfirmDialog::current(); }
};

} // namespace

class LedgerAccountsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void generationShowsProgressThenSections();
    void emptyReportsAndFailures_data();
    void emptyReportsAndFailures();
};

void LedgerAccountsScreenTest::generationShowsProgressThenSections()
{
    Screen s;
    QCOMPARE(s.controls()->fromField()->dateText(), QStringLiteral("14-09-2026"));
    QCOMPARE(s.controls()->toField()->dateText(), QStringLiteral("13-12-2026"));
    QCOMPARE(s.screen->body()->stateText(), QStringLiteral("Select the period and press Generate."));
    QVERIFY(!s.controls()->pdfButton()->isVisible());
    QVERIFY(!s.controls()->layoutSwitch()->isVisible());

    Reply held = Reply::json({{"success", true}, {"accounts", {account("P1", 2), account("P2", 0)}}});
    held.held = true;
    s.env.server().route(kLedger, held);
    s.controls()->generateButton()->click();
    QVERIFY(s.screen->overlay()->isVisible());
    QTRY_COMPARE(s.env.server().heldReplies(), 1);
    QCOMPARE(s.screen->overlay()->progress(), QStringLiteral("Connecting to Lumora..."));
    for (QWidget *w :
         QList<QWidget *>{s.controls()->fromField(), s.controls()->toField(), s.controls()->generateButton()})
        QVERIFY(!w->isEnabled());
    s.env.server().releaseHeld();

    QTRY_VERIFY(!s.screen->overlay()->isVisible());
    QVERIFY(!s.hasDialog());
    QCOMPARE(s.screen->sections()->model()->rowCount(), 2);
    QVERIFY(s.screen->sections()->isVisible());
    QCOMPARE(s.screen->sections()->model()->index(0, 0).data().toString().split(u'\n'),
             (QStringList{QStringLiteral("Account number: P1"), QStringLiteral("Client's Name: Alice"),
                          QStringLiteral("Party 2: Bob"),
                          QStringLiteral("Bus Bal: R 1\u00A0234\u00A0567,89    Tst Bal: R 0,00"),
                          QStringLiteral("Date | Description | Bus-Dr | Bus-Cr | Tst-Dr | Tst-Cr | TST-BAL"),
                          QStringLiteral("01-12-2026 | Fee | 1\u00A0234,50 | 0,00 | 0,00 | 0,00 | -1\u00A0234,50"),
                          QStringLiteral("01-12-2026 | Fee | 1\u00A0234,50 | 0,00 | 0,00 | 0,00 | -1\u00A0234,50"),
                          QStringLiteral(" | Totals | 1\u00A0234,50 | 0,00 | 0,00 | 0,00 | 0,00")}));
    QVERIFY(s.screen->sections()->model()->index(1, 0).data().toString().contains(u"\nNo transactions.\n"));
    QVERIFY(s.controls()->pdfButton()->isVisible());
    QVERIFY(s.controls()->layoutSwitch()->isVisible());
    QCOMPARE(s.controls()->layoutSwitch()->current(), QStringLiteral("Horizontal"));
    s.controls()->layoutSwitch()->chip(QStringLiteral("Vertical"))->click();
    QVERIFY(!s.screen->state()->isHorizontal());
}

void LedgerAccountsScreenTest::emptyReportsAndFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("dialog");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no accounts") << 200 << R"({"success": true, "accounts": []})"
                                 << QStringList{QStringLiteral("Ledger Accounts"),
                                                QStringLiteral("No accounts were found for the selected period.")}
                                 << "No ledger accounts found for this period.";
    QTest::newRow("a failure") << 201 << "made"
                               << QStringList{QStringLiteral("Ledger Error"),
                                              QStringLiteral("Exception: Server returned HTTP 201\n\nmade")}
                               << "Exception: Server returned HTTP 201\n\nmade";
}

void LedgerAccountsScreenTest::emptyReportsAndFailures()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QStringList, dialog);
    QFETCH(QString, shown);
    Screen s;
    // A report on show first: a later empty report or failure drops it.
    s.env.server().route(kLedger, Reply::json({{"success", true}, {"accounts", {account("P1", 1)}}}));
    s.controls()->generateButton()->click();
    QTRY_VERIFY(s.controls()->pdfButton()->isVisible());

    s.env.server().route(kLedger, Reply::text(body.toUtf8(), status, "application/json"));
    s.controls()->generateButton()->click();
    QTRY_VERIFY(s.hasDialog());
    QCOMPARE(s.closeDialog(), dialog);
    QTRY_VERIFY(!s.hasDialog());
    QCOMPARE(s.screen->body()->stateText(), shown);
    QVERIFY(!s.controls()->pdfButton()->isVisible());
    QCOMPARE(s.screen->body()->failureButton()->isVisible(), status != 200);
    if (status != 200)
        QCOMPARE(s.screen->body()->failureButton()->text(), QStringLiteral("Try Again"));
    // The dates stay as they were.
    QCOMPARE(s.controls()->fromField()->dateText(), QStringLiteral("14-09-2026"));
}

QTEST_MAIN(LedgerAccountsScreenTest)
#include "tst_ledger_accounts_screen.moc"
