// The account field of the UI kit in its two forms: the compact one (caption, compact rows, one
// picked line) and the entry card's (form label, rows with signs, the picked account on two
// lines with a change button): keyboard and mouse picks, the rows, the ring and the picked panel.
// The account search behind it (its pause, its source, the total, empty texts) and the field
// bound to a search as the kit's account picker.
#include "test_env.h"

#include "core/clients/account_search.h"
#include "core/prefs/last_account.h"
#include "core/prefs/preferences.h"
#include "core/ui/account_field.h"
#include "core/ui/busy_button.h"
#include "core/ui/completion.h"
#include "core/ui/elided_label.h"

#include "await.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>

namespace {

Client client(const char *acno, const char *par1, const char *par2 = "")
{
    Client c;
    c.acno = QString::fromLatin1(acno);
    c.par1 = QString::fromLatin1(par1);
    c.par2 = QString::fromLatin1(par2);
    return c;
}

const QList<Client> kThree = {client("P0001", "Nkosi", "Dube"), client("P0002", "Mokoena"), client("P0003", "Smith")};

// A search source answering from a fixed list (the accounts whose number holds the text), with
// what it was asked and when.
struct Accounts {
    QList<Client> list = kThree;
    std::optional<qint64> total;
    QList<AccountSearchQuery> asked;
    QElapsedTimer clock;
    qint64 askedAfterMs = -1;

    static AccountSearchSource source(std::shared_ptr<Accounts> accounts)
    {
        return [accounts](AccountSearchQuery q) -> QCoro::Task<AccountSearchAnswer> {
            accounts->asked << q;
            accounts->askedAfterMs = accounts->clock.isValid() ? accounts->clock.elapsed() : -1;
            AccountSearchAnswer answer{.accounts = {}, .total = accounts->total};
            for (const Client &c : std::as_const(accounts->list))
                if (c.acno.contains(q.text, Qt::CaseInsensitive))
                    answer.accounts << c;
            co_return answer;
        };
    }
};

// A shown window holding one field and a button to take the focus elsewhere.
struct Window {
    QWidget window;
    ui::AccountField *field;

    explicit Window(bool entryCard)
    {
        auto *layout = new QVBoxLayout(&window);
        field = entryCard
                    ? new ui::AccountField(QStringLiteral("account"), QStringLiteral("Account number"),
                                           ui::AccountField::Form::entryCard(QStringLiteral("Change account")), &window)
                    : new ui::AccountField(QStringLiteral("account"), QStringLiteral("Account number"), &window);
        layout->addWidget(field);
        layout->addWidget(new QLineEdit(&window));
        window.resize(600, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    template <typename T> T *find(const char *name) const { return window.findChild<T *>(QString::fromLatin1(name)); }
};

} // namespace

class AccountFieldTest : public QObject {
    Q_OBJECT
private slots:
    void keyboardAndMousePick_data();
    void keyboardAndMousePick();
    void rowsOfEachForm_data();
    void rowsOfEachForm();
    void twoLinePickedPanel();
    void searchPause_data();
    void searchPause();
    void searchSourceAndTotal();
    void emptyTextsAndForgetting();
    void searchOutlivesItsOwner();
    void boundFieldPicks();
    void boundFieldRestores_data();
    void boundFieldRestores();
    void boundFieldOptions();
};

void AccountFieldTest::keyboardAndMousePick_data()
{
    QTest::addColumn<bool>("entryCard");
    QTest::newRow("compact") << false;
    QTest::newRow("entry card") << true;
}

void AccountFieldTest::keyboardAndMousePick()
{
    QFETCH(bool, entryCard);
    TestEnv env;
    Window w(entryCard);
    ui::AccountField *field = w.field;
    QSignalSpy picked(field, &ui::AccountField::picked);
    QSignalSpy edited(field, &ui::AccountField::edited);
    field->edit()->setFocus();
    QTest::keyClicks(field->edit(), QStringLiteral("P0"));
    QCOMPARE(edited.size(), 2);
    field->setText(QStringLiteral("P00")); // the page's own doing: no signal
    QCOMPARE(edited.size(), 2);

    // Down with no results stays in the field.
    QTest::keyClick(field->edit(), Qt::Key_Down);
    QVERIFY(field->edit()->hasFocus());
    field->setResults(kThree);
    QVERIFY(field->resultsView()->isVisible());
    QCOMPARE(field->resultsView()->model()->index(1, 0).data().toString(), QStringLiteral("P0002"));

    // Down goes to the first result, Up from it back to the field; Enter picks the current row.
    QTest::keyClick(field->edit(), Qt::Key_Down);
    QTRY_VERIFY(field->resultsView()->hasFocus());
    QCOMPARE(field->resultsView()->currentIndex().row(), 0);
    QTest::keyClick(field->resultsView(), Qt::Key_Up);
    QTRY_VERIFY(field->edit()->hasFocus());
    QTest::keyClick(field->edit(), Qt::Key_Down);
    QTest::keyClick(field->resultsView(), Qt::Key_Down);
    QTest::keyClick(field->resultsView(), Qt::Key_Return);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().first().value<Client>().acno, QStringLiteral("P0002"));

    // A pick that empties the results hands the focus back to the field.
    connect(field, &ui::AccountField::picked, field, [field](const Client &c) {
        field->setResults({});
        field->setPicked(c);
    });
    QTest::keyClick(field->resultsView(), Qt::Key_Return);
    QCOMPARE(picked.size(), 2);
    QVERIFY(!field->resultsView()->isVisible());
    QTRY_VERIFY(field->edit()->hasFocus());
    QCOMPARE(field->pickedText(), QStringLiteral("P0002  Mokoena"));

    // A click picks the row under the pointer.
    field->setResults(kThree);
    QListView *view = field->resultsView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
    QCOMPARE(picked.size(), 3);
    QCOMPARE(picked.last().first().value<Client>().acno, QStringLiteral("P0003"));
}

void AccountFieldTest::rowsOfEachForm_data()
{
    QTest::addColumn<bool>("entryCard");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("maxHeight");
    QTest::addColumn<bool>("ringInEdit");
    QTest::addColumn<bool>("partiesTip");
    QTest::newRow("compact") << false << 44 << 180 << true << false;
    QTest::newRow("entry card") << true << 48 << 220 << false << true;
}

void AccountFieldTest::rowsOfEachForm()
{
    QFETCH(bool, entryCard);
    QFETCH(int, rowHeight);
    QFETCH(int, maxHeight);
    QFETCH(bool, ringInEdit);
    QFETCH(bool, partiesTip);
    TestEnv env;
    Window w(entryCard);
    ui::AccountField *field = w.field;
    if (entryCard)
        field->setResultsMaxHeight(maxHeight);
    QListView *view = field->resultsView();
    const int frames = 2 * view->frameWidth();

    field->setResults(kThree.mid(0, 2));
    QCOMPARE(view->visualRect(view->model()->index(1, 0)).height(), rowHeight);
    QCOMPARE(view->height(), 2 * rowHeight + frames);
    field->setResults(kThree + kThree);
    QCOMPARE(view->height(), maxHeight); // scrolls beyond

    // The ring shows while a search runs, inside the edit or beside it.
    field->setSearching(true);
    const QList<ui::ProgressRing *> rings = field->findChildren<ui::ProgressRing *>();
    QCOMPARE(rings.size(), 1);
    QVERIFY(rings.first()->isVisible());
    QCOMPARE(rings.first()->parentWidget() == field->edit(), ringInEdit);
    field->setSearching(false);
    QVERIFY(!rings.first()->isVisible());

    // The entry card's rows tell their parties on hover; empty parties tell nothing.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    field->setResults({client("P0001", "Nkosi", "Dube"), client("P0009", "")});
    const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    if (partiesTip) {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Nkosi // Dube"));
        const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
        QHelpEvent none(QEvent::ToolTip, second, view->viewport()->mapToGlobal(second));
        QApplication::sendEvent(view->viewport(), &none);
        QTRY_VERIFY(!QToolTip::isVisible());
    } else {
        QVERIFY(!QToolTip::isVisible()); // a tooltip shows while its event is handled
    }
}

void AccountFieldTest::twoLinePickedPanel()
{
    TestEnv env;
    Window w(true);
    ui::AccountField *field = w.field;
    field->setPlaceholderText(QStringLiteral("Account number or party"));
    QCOMPARE(field->edit()->placeholderText(), QStringLiteral("Account number or party"));
    QCOMPARE(field->edit()->accessibleName(), QStringLiteral("Account number"));
    auto *panel = w.find<QWidget>("accountPicked");
    auto *change = w.find<QToolButton>("accountChange");
    QVERIFY(panel && change);
    QVERIFY(!panel->isVisible());
    QCOMPARE(change->toolTip(), QStringLiteral("Change account"));
    QCOMPARE(change->accessibleName(), QStringLiteral("Change account"));

    field->setPicked(client("P0001", "Nkosi", "Dube"));
    QVERIFY(panel->isVisible());
    QCOMPARE(w.find<QLabel>("accountPickedNumber")->text(), QStringLiteral("P0001"));
    QCOMPARE(w.find<ui::ElidedLabel>("accountPickedParties")->fullText(), QStringLiteral("Nkosi // Dube"));
    QCOMPARE(field->pickedText(), QStringLiteral("P0001  Nkosi // Dube"));

    QSignalSpy changeRequested(field, &ui::AccountField::changeRequested);
    QTest::mouseClick(change, Qt::LeftButton);
    QCOMPARE(changeRequested.size(), 1);
    field->setChangeEnabled(false);
    QTest::mouseClick(change, Qt::LeftButton);
    QCOMPARE(changeRequested.size(), 1);
    field->setChangeEnabled(true);
    QVERIFY(change->isEnabled());

    // Results showing hide the panel; none picked keeps it hidden when they go.
    field->setResults(kThree);
    QVERIFY(!panel->isVisible());
    field->setResults({});
    QVERIFY(panel->isVisible());
    field->setPicked(std::nullopt);
    QVERIFY(!panel->isVisible());
    QCOMPARE(field->pickedText(), QString());
}

void AccountFieldTest::searchPause_data()
{
    QTest::addColumn<int>("defaultPause");
    QTest::addColumn<QVariant>("ownPause"); // invalid: none
    QTest::addColumn<int>("atLeast");
    QTest::newRow("the default pause") << 250 << QVariant() << 230;
    QTest::newRow("its own pause, longer") << 1 << QVariant(400) << 380;
    QTest::newRow("at once, whatever the default") << 600000 << QVariant(0) << 0;
}

void AccountFieldTest::searchPause()
{
    QFETCH(int, defaultPause);
    QFETCH(QVariant, ownPause);
    QFETCH(int, atLeast);
    TestEnv env;
    const int before = AccountSearch::pauseMs;
    AccountSearch::pauseMs = defaultPause;
    auto accounts = std::make_shared<Accounts>();
    AccountSearchOptions options{.source = Accounts::source(accounts)};
    if (ownPause.isValid())
        options.pauseMs = ownPause.toInt();
    AccountSearch search(QStringLiteral("7"), options);
    accounts->clock.start();
    search.setText(QStringLiteral("P0"));
    QVERIFY(search.isLoading());
    QTRY_COMPARE(accounts->asked.size(), 1);
    QVERIFY2(accounts->askedAfterMs >= atLeast, qPrintable(QString::number(accounts->askedAfterMs)));
    QTRY_COMPARE(search.results().size(), 3);
    AccountSearch::pauseMs = before;
}

void AccountFieldTest::searchSourceAndTotal()
{
    TestEnv env;
    AccountSearch::pauseMs = 1;
    // Its own source: asked with the user, the trimmed text, the limit and the order.
    auto accounts = std::make_shared<Accounts>();
    accounts->total = 143;
    AccountSearch own(QStringLiteral("7"), {.limit = 25,
                                            .sort = QStringLiteral("acno"),
                                            .direction = QStringLiteral("asc"),
                                            .source = Accounts::source(accounts)});
    own.setText(QStringLiteral("  p000 "));
    QTRY_COMPARE(own.results().size(), 3);
    const AccountSearchQuery asked = accounts->asked.value(0);
    QCOMPARE(asked.userId, QStringLiteral("7"));
    QCOMPARE(asked.text, QStringLiteral("p000"));
    QCOMPARE(asked.limit, 25);
    QCOMPARE(asked.sort, QStringLiteral("acno"));
    QCOMPARE(asked.direction, QStringLiteral("asc"));
    QCOMPARE(own.total(), qint64(143)); // the total the reply reports, not the accounts listed
    accounts->total.reset();
    own.setText(QStringLiteral("P0002"));
    QTRY_COMPARE(own.results().size(), 1);
    QCOMPARE(own.total(), qint64(1)); // none reported: the accounts listed
    own.reset();
    QCOMPARE(own.total(), qint64(0));

    // The client search by default: its pagination's total.
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    ordered_json data = ordered_json::array();
    for (const Client &c : kThree)
        data.push_back(c.toJson());
    env.server().route(
        QStringLiteral("/api/clients.php"),
        FixtureServer::Reply::json(
            {{"success", true}, {"pagination", {{"page", 1}, {"total", 57}, {"total_pages", 6}}}, {"data", data}}));
    AccountSearch clients(QStringLiteral("7"), {.limit = 3});
    clients.setText(QStringLiteral("P"));
    QTRY_COMPARE(clients.results().size(), 3);
    QCOMPARE(clients.total(), qint64(57));
    QCOMPARE(env.server().requestsTo(QStringLiteral("/api/clients.php")).first().query(QStringLiteral("limit")),
             QStringLiteral("3"));
}

void AccountFieldTest::emptyTextsAndForgetting()
{
    TestEnv env;
    AccountSearch::pauseMs = 1;
    auto accounts = std::make_shared<Accounts>();
    AccountSearch plain(QStringLiteral("7"), {.source = Accounts::source(accounts)});
    plain.setText(QStringLiteral("   "));
    QVERIFY(!plain.isLoading());
    plain.search(QString());
    QVERIFY(!plain.isLoading());
    // An empty text is searched when asked: the first accounts, unfiltered.
    AccountSearch all(QStringLiteral("7"), {.searchesEmptyText = true, .source = Accounts::source(accounts)});
    all.setText(QStringLiteral("   "));
    QVERIFY(all.isLoading());
    QTRY_COMPARE(all.results().size(), 3);
    QCOMPARE(accounts->asked.size(), 1);
    QCOMPARE(accounts->asked.first().text, QString());
    QCOMPARE(plain.results().size(), 0); // the plain search never asked

    // Typing that empties the text forgets the user's last account; the page's own text does not.
    testing::await(LastAccount::remember(QStringLiteral("7"), QStringLiteral("P0002")));
    plain.setText(QString());
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0002"));
    plain.typed(QStringLiteral("P0"));
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0002"));
    plain.typed(QStringLiteral(" "));
    QTRY_COMPARE(LastAccount::current(QStringLiteral("7")), QString());
}

void AccountFieldTest::searchOutlivesItsOwner()
{
    TestEnv env;
    AccountSearch::pauseMs = 1;
    auto gate = std::make_shared<ui::Completion<bool>>();
    auto asked = std::make_shared<int>(0);
    const QList<Client> list = kThree;
    auto *search = new AccountSearch(
        QStringLiteral("7"), {.source = [gate, asked, list](AccountSearchQuery) -> QCoro::Task<AccountSearchAnswer> {
            ++*asked;
            co_await gate->wait();
            co_return AccountSearchAnswer{.accounts = list, .total = std::nullopt}; // reads its captures late
        }});
    QSignalSpy changed(search, &AccountSearch::changed);
    search->setText(QStringLiteral("P"));
    QTRY_COMPARE(*asked, 1);
    delete search; // its owner goes while the source waits
    gate->complete(true);
    QTRY_VERIFY(gate.use_count() == 1); // the search finished and let go of its source
}

void AccountFieldTest::boundFieldPicks()
{
    TestEnv env;
    AccountSearch::pauseMs = 1;
    Window w(false);
    ui::AccountField *field = w.field;
    auto accounts = std::make_shared<Accounts>();
    auto *search = new AccountSearch(QStringLiteral("7"), {.source = Accounts::source(accounts)}, &w.window);
    field->bind(search);
    QCOMPARE(field->search(), search);
    QSignalSpy chosen(field, &ui::AccountField::chosen);

    // Typing searches; the answers show under the field, the ring while it runs.
    field->edit()->setFocus();
    QTest::keyClicks(field->edit(), QStringLiteral("p00"));
    QVERIFY(field->isSearching());
    QTRY_COMPARE(field->results().size(), 3);
    QVERIFY(!field->isSearching());
    QCOMPARE(accounts->asked.last().text, QStringLiteral("p00"));

    // A click picks: the field shows the account, the results go, it becomes the last account.
    QListView *view = field->resultsView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.last().at(0).value<Client>().acno, QStringLiteral("P0002"));
    QCOMPARE(chosen.last().at(1).value<ui::AccountField::Pick>(), ui::AccountField::Pick::User);
    QCOMPARE(field->text(), QStringLiteral("P0002"));
    QCOMPARE(field->pickedClient()->acno, QStringLiteral("P0002"));
    QVERIFY(field->results().isEmpty());
    QTRY_COMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0002"));

    // Typing again drops the pick and searches the new text; emptying it forgets the last account.
    QTest::keyClick(field->edit(), Qt::Key_Backspace);
    QVERIFY(!field->pickedClient());
    QTRY_COMPARE(field->results().size(), 3);
    field->edit()->selectAll();
    QTest::keyClick(field->edit(), Qt::Key_Delete);
    QVERIFY(field->results().isEmpty());
    QTRY_COMPARE(LastAccount::current(QStringLiteral("7")), QString());

    // The keyboard picks too, and choose() picks as the user would.
    QTest::keyClicks(field->edit(), QStringLiteral("P0003"));
    QTRY_COMPARE(field->results().size(), 1);
    QTest::keyClick(field->edit(), Qt::Key_Down);
    QTest::keyClick(field->resultsView(), Qt::Key_Return);
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(field->pickedClient()->acno, QStringLiteral("P0003"));
    field->choose(kThree.first());
    QCOMPARE(chosen.size(), 3);
    QCOMPARE(field->text(), QStringLiteral("P0001"));

    // Clear drops everything and shows the text given.
    field->clear(QStringLiteral("P9"));
    QCOMPARE(field->text(), QStringLiteral("P9"));
    QVERIFY(!field->pickedClient());
    QVERIFY(!field->isSearching());
}

void AccountFieldTest::boundFieldRestores_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("asPick");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("listed");
    QTest::newRow("found once, kept as typed") << "p0002" << false << true << "p0002" << 0;
    QTest::newRow("found once, taken as a pick") << "p0002" << true << true << "P0002" << 0;
    QTest::newRow("found more than once") << "P000" << true << false << "P000" << 3;
    QTest::newRow("nothing remembered") << "" << true << false << "" << 0;
}

void AccountFieldTest::boundFieldRestores()
{
    QFETCH(QString, remembered);
    QFETCH(bool, asPick);
    QFETCH(bool, picked);
    QFETCH(QString, text);
    QFETCH(int, listed);
    TestEnv env;
    AccountSearch::pauseMs = 1;
    testing::await(LastAccount::remember(QStringLiteral("7"), remembered));
    Window w(true);
    ui::AccountField *field = w.field;
    auto accounts = std::make_shared<Accounts>();
    auto *search = new AccountSearch(QStringLiteral("7"), {.source = Accounts::source(accounts)}, &w.window);
    field->bind(search, {.restoredAsPick = asPick});
    QSignalSpy chosen(field, &ui::AccountField::chosen);
    field->restoreLastAccount();
    if (remembered.isEmpty()) {
        QTRY_VERIFY(!search->isLoading());
        QCOMPARE(accounts->asked.size(), 0); // nothing remembered, nothing asked
    } else {
        QTRY_COMPARE(accounts->asked.size(), 1);
        QTRY_VERIFY(!search->isLoading());
    }
    QCOMPARE(field->pickedClient().has_value(), picked);
    QCOMPARE(chosen.size(), picked ? 1 : 0);
    if (picked)
        QCOMPARE(chosen.last().at(1).value<ui::AccountField::Pick>(), ui::AccountField::Pick::Restored);
    QCOMPARE(field->text(), text);
    QTRY_COMPARE(field->results().size(), listed);
    QCOMPARE(LastAccount::current(QStringLiteral("7")), asPick && picked ? QStringLiteral("P0002") : remembered);
}

void AccountFieldTest::boundFieldOptions()
{
    TestEnv env;
    AccountSearch::pauseMs = 1;
    testing::await(LastAccount::remember(QStringLiteral("7"), QStringLiteral("P0001")));
    Window w(false);
    ui::AccountField *field = w.field;
    auto accounts = std::make_shared<Accounts>();
    auto *search = new AccountSearch(QStringLiteral("7"), {.source = Accounts::source(accounts)}, &w.window);
    field->bind(search, {.forgetsWhenEmptied = false, .enterPicksOnlyResult = true, .closeResultsAfterFocusLossMs = 0});
    QSignalSpy chosen(field, &ui::AccountField::chosen);

    // Enter picks the only account listed, and nothing while there are more.
    field->edit()->setFocus();
    QTest::keyClicks(field->edit(), QStringLiteral("P000"));
    QTRY_COMPARE(field->results().size(), 3);
    QTest::keyClick(field->edit(), Qt::Key_Return);
    QCOMPARE(chosen.size(), 0);
    QTest::keyClicks(field->edit(), QStringLiteral("3"));
    QTRY_COMPARE(field->results().size(), 1);
    QTest::keyClick(field->edit(), Qt::Key_Return);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(field->pickedClient()->acno, QStringLiteral("P0003"));

    // Emptying the field keeps the last account; the results close once the focus has gone.
    field->edit()->selectAll();
    QTest::keyClick(field->edit(), Qt::Key_Delete);
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0003"));
    QTest::keyClicks(field->edit(), QStringLiteral("P0"));
    QTRY_COMPARE(field->results().size(), 3);
    w.window.findChildren<QLineEdit *>().last()->setFocus();
    QTRY_VERIFY(field->results().isEmpty());

    // Rows that show the account's name instead of its parties.
    ui::AccountField names(QStringLiteral("statementAccount"), QStringLiteral("Search Account"),
                           ui::AccountField::Form{.detail = ui::AccountField::Form::Detail::Name});
    Client hit;
    hit.acno = QStringLiteral("C3");
    hit.name = QStringLiteral("Jones");
    names.setResults({hit});
    QCOMPARE(names.resultsView()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("C3\nJones"));
}

QTEST_MAIN(AccountFieldTest)
#include "tst_account_field.moc"
