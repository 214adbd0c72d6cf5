#include "test_env.h"

#include "core/prefs/user_session.h"
#include "core/ui/navigator.h"
#include "core/ui/placeholder_page.h"

#include "clients/clients_screen.h"
#include "clients/diary_screen.h"
#include "clients/edit_client_screen.h"
#include "clients/new_client_screen.h"
#include "enquiries/account_enquiry_screen.h"
#include "enquiries/all_postings_screen.h"
#include "enquiries/balances_enquiry_screen.h"
#include "enquiries/ledger_accounts_screen.h"
#include "enquiries/trialbalance_screen.h"
#include "reconciliation/business_bank_reconciliation_screen.h"
#include "statements/invoice_screen.h"
#include "statements/payment_reminders_screen.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

using Factory = std::function<UserScreenPlaceholder *()>;
Q_DECLARE_METATYPE(Factory)

namespace {
template <typename T> Factory make()
{
    return [] { return new T(QStringLiteral("7"), QStringLiteral(" Firm A ")); };
}

Client client()
{
    Client c;
    c.acno = QStringLiteral("P0042");
    c.name = QStringLiteral("Nkosi");
    return c;
}
} // namespace

class PlaceholderPagesTest : public QObject {
    Q_OBJECT
private slots:
    void everyScreenShowsWhatItWasOpenedWith_data();
    void everyScreenShowsWhatItWasOpenedWith();
    void lawFirmPrefersTheRememberedFirm();
    void backArrowOnlyAboveTheHomeRoute();
};

void PlaceholderPagesTest::everyScreenShowsWhatItWasOpenedWith_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("extraLines");

    const auto row = [](const char *cls, Factory f, const char *title, QStringList extra = {}) {
        QTest::newRow(cls) << f << QString::fromLatin1(cls) << QString::fromLatin1(title) << extra;
    };
    row("BusinessBankReconciliationScreen", make<BusinessBankReconciliationScreen>(), "Bank Reconciliation");
    row("InvoiceScreen", make<InvoiceScreen>(), "Statement of Account",
        {QStringLiteral("Account number: none (the remembered last account)")});
    row("PaymentRemindersScreen", make<PaymentRemindersScreen>(), "Payment Reminders");
    row("BalancesEnquiryScreen",
        [] {
            return new BalancesEnquiryScreen(QStringLiteral("7"), QStringLiteral(" Firm A "), QStringLiteral("trust"));
        },
        "Trust Balances", {QStringLiteral("Account type: trust")});
    row("TrialbalanceScreen", make<TrialbalanceScreen>(), "Trial Balance");
    row("LedgerAccountsScreen", make<LedgerAccountsScreen>(), "Ledger Accounts");
    row("ClientsScreen", make<ClientsScreen>(), "Clients");
    row("DiaryScreen", make<DiaryScreen>(), "Diary");
    row("NewClientScreen", make<NewClientScreen>(), "New Client");
    row("EditClientScreen",
        [] { return new EditClientScreen(QStringLiteral("7"), QStringLiteral(" Firm A "), client()); }, "Edit Client",
        {QStringLiteral("Account number: P0042"), QStringLiteral("Client: Nkosi")});
}

void PlaceholderPagesTest::everyScreenShowsWhatItWasOpenedWith()
{
    TestEnv env;
    QFETCH(Factory, factory);
    QFETCH(QString, className);
    QFETCH(QString, title);
    QFETCH(QStringList, extraLines);
    std::unique_ptr<UserScreenPlaceholder> page(factory());
    QCOMPARE(QString::fromLatin1(page->metaObject()->className()), className);
    QCOMPARE(page->title(), title);
    QCOMPARE(page->userId(), QStringLiteral("7"));
    QCOMPARE(page->lawFirm(), QStringLiteral("Firm A"));
    const QStringList lines =
        QStringList{QStringLiteral("User ID: 7"), QStringLiteral("Law firm:  Firm A ")} + extraLines;
    QCOMPARE(page->lines(), lines);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("values"))->text(), lines.join(QLatin1Char('\n')));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("appBarTitle"))->text(), title);
    QVERIFY(page->findChild<QLabel *>(QStringLiteral("note"))->text().contains(QStringLiteral("not available yet")));
}

void PlaceholderPagesTest::lawFirmPrefersTheRememberedFirm()
{
    TestEnv env;
    UserSession::rememberApiUser(7, QStringLiteral("Remembered Firm"));
    PaymentRemindersScreen mine(QStringLiteral("7"), QStringLiteral("Firm A"));
    PaymentRemindersScreen other(QStringLiteral("8"), QStringLiteral("Firm B"));
    QCOMPARE(mine.lawFirm(), QStringLiteral("Remembered Firm"));
    QCOMPARE(other.lawFirm(), QStringLiteral("Firm B"));
    BalancesEnquiryScreen business(QStringLiteral("7"), QStringLiteral("Firm A"), QStringLiteral("anything else"));
    QCOMPARE(business.title(), QStringLiteral("Business Balances"));
}

void PlaceholderPagesTest::backArrowOnlyAboveTheHomeRoute()
{
    TestEnv env;
    QWidget window;
    auto *home =
        new ClientsScreen(QStringLiteral("7"), QStringLiteral("Firm A")); // as a shell section: nothing to go back to
    auto *nav = new Navigator(home, &window);
    window.resize(800, 600);
    nav->resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!home->findChild<QToolButton *>(QStringLiteral("backButton"))->isVisible());

    auto *pushed = new AccountEnquiryScreen(QStringLiteral("7"), QStringLiteral("Firm A"));
    nav->push(pushed);
    auto *back = pushed->findChild<QToolButton *>(QStringLiteral("backButton"));
    QTRY_VERIFY(back->isVisible());
    back->click();
    QCOMPARE(nav->depth(), 1);
    QCOMPARE(nav->top(), home);
}

QTEST_MAIN(PlaceholderPagesTest)
#include "tst_placeholder_pages.moc"
