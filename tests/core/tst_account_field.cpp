// The account field of the UI kit in its two forms: the compact one (caption, compact rows, one
// picked line) and the entry card's (form label, rows with signs, the picked account on two
// lines with a change button): keyboard and mouse picks, the rows, the ring and the picked panel.
#include "test_env.h"

#include "core/ui/account_field.h"
#include "core/ui/busy_button.h"
#include "core/ui/elided_label.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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

QTEST_MAIN(AccountFieldTest)
#include "tst_account_field.moc"
