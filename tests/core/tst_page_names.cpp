// Every place that opens a page by name asks for a name the page registry holds. An unknown
// name would quietly open a stand-in page (and write "PAGE NOT REGISTERED: <name>" to the debug
// log), so each opening below is walked as a user would take it and fails naming the place and
// the name: the page table (function keys, shortcuts menu, global search), the menu entries, the
// dashboard cards, the trust reversals dialog and the navigation buttons of the screens. Names
// written as literals in a call are checked in the sources, and a file that opens pages by a
// name it holds as data must be walked here.

#include "test_env.h"

#include "core/dashboards/business_dashboard_screen.h"
#include "core/dashboards/dashboard_screen.h"
#include "core/menus/accounting_screen.h"
#include "core/menus/balances_screen.h"
#include "core/menus/business_transactions_screen.h"
#include "core/menus/cashbooks_screen.h"
#include "core/menus/transactions_screen.h"
#include "core/menus/trust_reversals_dialog.h"
#include "core/menus/trust_transactions_screen.h"
#include "core/search/page_targets.h"
#include "core/ui/navigator.h"
#include "core/ui/option_card.h"
#include "core/ui/page_registry.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

const QString kUser = QStringLiteral("7");
const QString kFirm = QStringLiteral("Dlamini Inc");
const QString kUnregistered = QStringLiteral("PAGE NOT REGISTERED: ");

QString sourceRoot()
{
    // KESTOVA_SOURCE_ROOT is relative to the folder of the test programs.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(KESTOVA_SOURCE_ROOT)));
}

// The files of the program (relative to the source root) with their text.
QList<QPair<QString, QString>> programSources()
{
    QList<QPair<QString, QString>> out;
    const QDir root(sourceRoot());
    QDirIterator it(root.filePath(QStringLiteral("app")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            out.append({root.relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll())});
    }
    return out;
}

// A page on a navigator in a window, as its first route: what it opens goes above it.
struct Stage {
    QWidget window;
    Navigator *nav;
    QWidget *page;

    explicit Stage(QWidget *home) : page(home)
    {
        nav = new Navigator(home, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(nav);
        window.resize(1280, 720);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the stage was not exposed");
    }
};

// Takes openings one at a time and keeps what each asked for that nobody registered.
struct Walk {
    TestEnv &env;
    QStringList unknown; // "place: name"
    int opened = 0;

    // Runs the opening and notes the unknown names it asked for.
    void note(const QString &place, const std::function<void()> &open)
    {
        const qsizetype from = env.log.size();
        open();
        for (qsizetype i = from; i < env.log.size(); ++i)
            if (env.log[i].startsWith(kUnregistered))
                unknown << place + QStringLiteral(": ") + env.log[i].mid(kUnregistered.size());
    }

    // Opens a page from a control of the stage's first route, waits for it and goes back.
    bool throughStage(Stage &stage, const QString &place, const std::function<void()> &open)
    {
        note(place, open);
        if (!QTest::qWaitFor([&] { return stage.nav->depth() > 1; }))
            return false;
        ++opened;
        stage.nav->popToFirst();
        return QTest::qWaitFor([&] { return stage.nav->depth() == 1; });
    }
};

void tap(OptionCard *card)
{
    card->ensurePolished();
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
}

} // namespace

class PageNamesTest : public QObject {
    Q_OBJECT
private slots:
    void pageTable();
    void menuEntries_data();
    void menuEntries();
    void dashboardCards_data();
    void dashboardCards();
    void navigationButtons_data();
    void navigationButtons();
    void namesWrittenInCallsAreRegistered();
    void everyPlaceOpeningByAHeldNameIsWalked();
};

void PageNamesTest::pageTable()
{
    TestEnv env;
    Walk walk{env};
    const QList<PageTarget> table = pageTargets(kUser, kFirm);
    QCOMPARE(table.size(), 36);
    QList<QPair<QString, std::function<QWidget *()>>> builders;
    for (const PageTarget &t : table)
        builders.append({t.title, t.builder});
    Client client;
    client.acno = QStringLiteral("P0042");
    builders.append({QStringLiteral("client row"), clientPageBuilder(kUser, kFirm, client, false)});
    builders.append({QStringLiteral("client row's edit button"), clientPageBuilder(kUser, kFirm, client, true)});
    for (const auto &[title, build] : builders) {
        QVERIFY2(build, qPrintable(title));
        walk.note(title, [&] { std::unique_ptr<QWidget>(build()).reset(); });
    }
    QVERIFY2(walk.unknown.isEmpty(), qPrintable(walk.unknown.join(QLatin1Char('\n'))));
}

void PageNamesTest::menuEntries_data()
{
    QTest::addColumn<QString>("menu");
    for (const char *menu : {"AccountingScreen", "TransactionsScreen", "CashbooksScreen", "TrustTransactionsScreen",
                             "BalancesScreen", "BusinessTransactionsScreen"})
        QTest::newRow(menu) << QString::fromLatin1(menu);
}

void PageNamesTest::menuEntries()
{
    QFETCH(QString, menu);
    TestEnv env;
    MenuScreen *screen = nullptr;
    if (menu == QStringLiteral("AccountingScreen"))
        screen = new AccountingScreen(kUser, kFirm);
    else if (menu == QStringLiteral("TransactionsScreen"))
        screen = new TransactionsScreen(kUser, kFirm);
    else if (menu == QStringLiteral("CashbooksScreen"))
        screen = new CashbooksScreen(kUser, kFirm);
    else if (menu == QStringLiteral("TrustTransactionsScreen"))
        screen = new TrustTransactionsScreen(kUser, kFirm);
    else if (menu == QStringLiteral("BalancesScreen"))
        screen = new BalancesScreen(kUser, kFirm);
    else
        screen = new BusinessTransactionsScreen(kUser, kFirm);
    Stage stage(screen);
    Walk walk{env};
    for (const MenuEntry &entry : screen->entries()) {
        if (!entry.action)
            continue; // "<title> is not connected yet."
        OptionCard *card = screen->card(entry.title);
        QVERIFY2(card, qPrintable(entry.title));
        walk.note(entry.title, [&] { tap(card); });
        if (TrustReversalsDialog *dialog = TrustReversalsDialog::current(screen)) {
            const QList<OptionCard *> options = dialog->findChildren<OptionCard *>();
            QVERIFY(!options.isEmpty());
            for (qsizetype i = 0; i < options.size(); ++i) {
                if (i > 0) {
                    tap(card); // each choice closes the dialog
                    QVERIFY(QTest::qWaitFor([&] { return TrustReversalsDialog::current(screen); }));
                    dialog = TrustReversalsDialog::current(screen);
                }
                OptionCard *option = dialog->findChildren<OptionCard *>().value(i);
                const QString place = entry.title + QStringLiteral(" / ") + option->title();
                QVERIFY2(walk.throughStage(stage, place, [&] { tap(option); }), qPrintable(place));
            }
            continue;
        }
        // A menu pushes at once; an entry that does nothing leaves the stack as it was.
        if (stage.nav->depth() > 1) {
            ++walk.opened;
            stage.nav->popToFirst();
            QTRY_COMPARE(stage.nav->depth(), 1);
        }
    }
    QVERIFY(walk.opened > 0);
    QVERIFY2(walk.unknown.isEmpty(), qPrintable(walk.unknown.join(QLatin1Char('\n'))));
}

void PageNamesTest::dashboardCards_data()
{
    QTest::addColumn<bool>("business");
    QTest::newRow("DashboardScreen") << false;
    QTest::newRow("BusinessDashboardScreen") << true;
}

void PageNamesTest::dashboardCards()
{
    QFETCH(bool, business);
    TestEnv env;
    LedgerDashboard *dashboard = business ? static_cast<LedgerDashboard *>(new BusinessDashboardScreen(kUser, kFirm))
                                          : static_cast<LedgerDashboard *>(new DashboardScreen(kUser, kFirm));
    Stage stage(dashboard);
    Walk walk{env};
    const QList<OptionCard *> cards = dashboard->findChildren<OptionCard *>();
    QVERIFY(cards.contains(dashboard->card(LedgerDashboard::Figure::Cashbook)));
    QVERIFY(cards.contains(dashboard->card(LedgerDashboard::Figure::Balance)));
    for (OptionCard *card : cards)
        QVERIFY2(walk.throughStage(stage, card->title(), [&] { tap(card); }), qPrintable(card->title()));
    QCOMPARE(walk.opened, business ? 10 : 9);
    QVERIFY2(walk.unknown.isEmpty(), qPrintable(walk.unknown.join(QLatin1Char('\n'))));
}

void PageNamesTest::navigationButtons_data()
{
    // The screen, the object names of its buttons that open other screens, and the pop-up menu
    // whose entries do.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<QString>("menu");
    for (const char *screen :
         {"TrustReceiptsScreen", "TrustChequesScreen", "BusinessReceiptsScreen", "BusinessChequesScreen",
          "TrustReceiptReversalScreen", "TrustChequeReversalScreen", "BusinessReceiptReversalScreen",
          "BusinessChequeReversalScreen", "FeesScreen", "FeesBScreen"})
        QTest::newRow(screen) << QString::fromLatin1(screen) << QStringLiteral("^navButton\\d+$") << QString();
    QTest::newRow("TransferJournalScreen")
        << QStringLiteral("TransferJournalScreen") << QStringLiteral("^(accounts|fees|receipt|cheque|balances)Button$")
        << QString();
    QTest::newRow("BusinessTrustTransferScreen")
        << QStringLiteral("BusinessTrustTransferScreen") << QString() << QStringLiteral("moreMenu");
    QTest::newRow("TrustBusinessTransferScreen")
        << QStringLiteral("TrustBusinessTransferScreen") << QStringLiteral("^\\w+ScreenButton$") << QString();
    for (const char *screen : {"TrustCashbookScreen", "BusinessCashbookScreen"})
        QTest::newRow(screen) << QString::fromLatin1(screen) << QStringLiteral("^(receipt|cheque|fee)Action$")
                              << QString();
}

void PageNamesTest::navigationButtons()
{
    QFETCH(QString, screen);
    QFETCH(QString, buttons);
    QFETCH(QString, menu);
    TestEnv env;
    QVERIFY(pages::contains(screen));
    Stage stage(pages::build(screen, {kUser, kFirm}));
    Walk walk{env};
    if (!buttons.isEmpty()) {
        const QRegularExpression names(buttons);
        for (QAbstractButton *button : stage.page->findChildren<QAbstractButton *>(names)) {
            const QString place = button->objectName() + QStringLiteral(" \"") + button->text() + u'"';
            QVERIFY2(walk.throughStage(stage, place, [&] { button->click(); }), qPrintable(place));
        }
    }
    if (!menu.isEmpty()) {
        auto *popup = stage.page->findChild<QMenu *>(menu);
        QVERIFY(popup);
        for (QAction *action : popup->actions())
            QVERIFY2(walk.throughStage(stage, action->text(), [&] { action->trigger(); }), qPrintable(action->text()));
    }
    QVERIFY2(walk.opened >= 3, qPrintable(QStringLiteral("%1 opened %2 pages").arg(screen).arg(walk.opened)));
    QVERIFY2(walk.unknown.isEmpty(), qPrintable(walk.unknown.join(QLatin1Char('\n'))));
}

void PageNamesTest::namesWrittenInCallsAreRegistered()
{
    TestEnv env;
    const QRegularExpression call(QStringLiteral(R"re(pages::(?:build|factory)\(\s*QStringLiteral\("([^"]+)"\))re"));
    QStringList unknown;
    int names = 0;
    for (const auto &[path, text] : programSources()) {
        for (const QRegularExpressionMatch &m : call.globalMatch(text)) {
            ++names;
            if (!pages::contains(m.captured(1)))
                unknown << path + QStringLiteral(": ") + m.captured(1);
        }
    }
    QVERIFY(names > 20);
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char('\n'))));
}

void PageNamesTest::everyPlaceOpeningByAHeldNameIsWalked()
{
    // The files that hand pages::build or pages::factory a name they hold (from a table, a
    // config or an argument) rather than a literal, and where this test walks their openings.
    const QStringList walked = {
        QStringLiteral("app/core/search/page_targets.cpp"),            // pageTable
        QStringLiteral("app/posting/posting_screen.cpp"),              // navigationButtons: navButton*
        QStringLiteral("app/fees/journal_screen.cpp"),                 // navigationButtons: quick actions
        QStringLiteral("app/fees/trust_business_transfer_screen.cpp"), // navigationButtons
        QStringLiteral("app/cashbooks/cashbook_screen.cpp"),           // navigationButtons
    };
    const QRegularExpression call(QStringLiteral(R"re(pages::(?:build|factory)\(\s*(?=\S)(?!QStringLiteral\("))re"));
    QStringList unwalked;
    for (const auto &[path, text] : programSources()) {
        if (path.startsWith(QStringLiteral("app/core/ui/page_registry.")))
            continue;
        if (call.match(text).hasMatch() && !walked.contains(path))
            unwalked << path;
    }
    QVERIFY2(unwalked.isEmpty(),
             qPrintable(QStringLiteral("these open pages by a name they hold; walk their openings here: ") +
                        unwalked.join(QStringLiteral(", "))));
}

QTEST_MAIN(PageNamesTest)
#include "tst_page_names.moc"
