// The two fee screens, trust and business, as a bookkeeper uses them: the same request to
// fees.php from either, the shared list of custom descriptions, the edit dialog with a custom
// description, one post per double click, a failing server reply and Tab through the entry
// card as it is laid out, wide and narrow.
#include "../posting/posting_test_util.h"
#include "shown_text.h"

#include "core/ui/page_registry.h"
#include "enquiries/balances_enquiry_screen.h"
#include "fees/services/fee_descriptions.h"
#include "posting/posting_edit_dialog.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <algorithm>

using namespace posting_test;
Q_DECLARE_METATYPE(Reply)

namespace {
const QString kUser = QStringLiteral("7");
const QString kFirm = QStringLiteral("Firm");
const QString kFees = QStringLiteral("/api/fees.php");

// A user id in the preferences and the fixture's one client, P0001.
void serve(TestEnv &env, Backend &backend)
{
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    backend.clients[QStringLiteral("P0001")] = ordered_json::array({client("P0001")});
    backend.install(env);
}

// The two screens as the rows of a table.
void screenRows()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("trust fees") << "FeesScreen";
    QTest::newRow("business fees") << "FeesBScreen";
}

PostingScreen *open(const QString &screen, const QString &user = kUser)
{
    return qobject_cast<PostingScreen *>(pages::build(screen, {user, kFirm}));
}

// Picks the choice shown as label, as a user does.
void choose(ui::DropDown *box, const QString &label)
{
    const int index = box->findText(label);
    QVERIFY2(index >= 0, qPrintable(label));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QStringList labels(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Opens the description popup and returns it.
QMenu *openPopup(const Host &host)
{
    QTest::mouseClick(host.find<QWidget>("selectDescription"), Qt::LeftButton);
    QMenu *menu = nullptr;
    (void)QTest::qWaitFor([&] {
        // A menu closed earlier may linger until its deferred deletion.
        for (QMenu *m : host.screen->findChildren<QMenu *>(QStringLiteral("descriptionMenu")))
            if (m->isVisible())
                menu = m;
        return menu != nullptr;
    });
    return menu;
}

// The popup's entries as it shows them; "--" for a separator.
QStringList popupTexts(QMenu *menu)
{
    const QStringList shown = shown_text::menuItems(menu);
    QStringList out;
    qsizetype next = 0;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("--") : shown.value(next++));
    return out;
}

// "Add New Description" in the popup; answers the add dialog with text (none: Cancel).
void addDescription(const Host &host, const std::optional<QString> &text)
{
    QMenu *menu = openPopup(host);
    QVERIFY(menu);
    QAction *add = menu->actions().last();
    QCOMPARE(popupTexts(menu).last(), QStringLiteral("Add New Description"));
    add->trigger();
    menu->close();
    QTRY_VERIFY(ui::FormDialog::current());
    ui::FormDialog *dialog = ui::FormDialog::current();
    QCOMPARE(dialog->title(), QStringLiteral("Add Fee Description"));
    if (!text) {
        dialog->button(QStringLiteral("Cancel"))->click();
    } else {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("promptText"));
        QCOMPARE(field->placeholderText(), QStringLiteral("e.g. Drafting Notice of Motion"));
        field->setText(*text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    QTRY_VERIFY(!ui::FormDialog::current());
}

QStringList storedDescriptions(TestEnv &env)
{
    return fee_descriptions::stored(env.prefs());
}

EntryEditDialog *openRow(const Host &host, int row)
{
    QTest::mouseClick(host.table()->viewport(), Qt::LeftButton, {},
                      host.table()->visualRect(host.table()->model()->index(row, 3)).center());
    (void)QTest::qWaitFor([] { return EntryEditDialog::current() != nullptr; });
    return EntryEditDialog::current();
}
} // namespace

class FeeScreensTest : public QObject {
    Q_OBJECT
private slots:
    void bothScreensPostTheSameFees_data();
    void bothScreensPostTheSameFees();
    void customDescriptionsAreSharedAndStored_data();
    void customDescriptionsAreSharedAndStored();
    void editDialogKeepsACustomDescription_data();
    void editDialogKeepsACustomDescription();
    void doubleClickPostsOnce_data();
    void doubleClickPostsOnce();
    void failedPostKeepsTheQueue_data();
    void failedPostKeepsTheQueue();
    void tabFollowsTheCardWideAndNarrow_data();
    void tabFollowsTheCardWideAndNarrow();
};

void FeeScreensTest::bothScreensPostTheSameFees_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("cardTitle");
    QTest::addColumn<QStringList>("nav"); // five labels
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("message"); // for a reply whose "count" is 5.0

    QTest::newRow("trust fees") << "FeesScreen"
                                << "POSTING OF FEES"
                                << words({"TT Journal", "Transfer to Bus", "Trust Receipt", "Trust Cheque",
                                          "Balances of Accounts"})
                                << words({"TransferJournalScreen", "TrustBusinessTransferScreen", "TrustReceiptsScreen",
                                          "TrustChequesScreen", "BalancesEnquiryScreen"})
                                << "5 receipt(s) posted successfully. Total: R 1750.50";
    // The business screen takes the reply's count only when it is an integer.
    QTest::newRow("business fees") << "FeesBScreen"
                                   << "POSTING OF BUSINESS FEES"
                                   << words({"TT Journal", "Transfer to Bus", "Business Receipt", "Business Cheque",
                                             "Balances of Accounts"})
                                   << words({"TransferJournalScreen", "TrustBusinessTransferScreen",
                                             "BusinessReceiptsScreen", "BusinessChequesScreen",
                                             "BalancesEnquiryScreen"})
                                   << "2 receipt(s) posted successfully. Total: R 1750.50";
}

void FeeScreensTest::bothScreensPostTheSameFees()
{
    QFETCH(QString, screen);
    QFETCH(QString, cardTitle);
    QFETCH(QStringList, nav);
    QFETCH(QStringList, pages);
    QFETCH(QString, message);
    TestEnv env;
    Backend backend;
    serve(env, backend);
    env.server().route(kFees, Reply::json({{"success", true}, {"count", 5.0}}));
    Host host(open(screen));
    QCOMPARE(QString::fromLatin1(host.screen->metaObject()->className()), screen);
    QCOMPARE(host.find<QLabel>("cardTitle")->text(), cardTitle);
    QCOMPARE(host.find<QLabel>("queueTitle")->text(), QStringLiteral("Fees to Post"));
    QCOMPARE(host.edit("description")->text(), QStringLiteral("Attorney & Client Fee"));

    // A plain Bank drop-down starting at Y1; three income accounts starting at ZF0001.
    auto *bank = host.find<ui::DropDown>("bank");
    auto *income = host.find<ui::DropDown>("incomeAccount");
    QCOMPARE(labels(bank), words({"Y1", "Y2", "Y3", "Y4", "N1", "N2", "N3", "J1"}));
    QCOMPARE(bank->value(), QStringLiteral("Y1"));
    QCOMPARE(labels(income), words({"ZF0001", "ZF0002", "ZF0003"}));
    QCOMPARE(income->value(), QStringLiteral("ZF0001"));

    // An income account chosen before the account is picked goes back to ZF0001; one chosen after
    // it stays with the entry.
    choose(income, QStringLiteral("ZF0003"));
    host.pick(QStringLiteral("P0001"));
    QCOMPARE(income->value(), QStringLiteral("ZF0001"));
    choose(income, QStringLiteral("ZF0002"));
    choose(bank, QStringLiteral("N1"));
    choose(host.find<ui::DropDown>("paymentMethod"), QStringLiteral("Cash"));
    host.find<QCheckBox>("postTotalNil")->setChecked(true);
    QMenu *menu = openPopup(host);
    QVERIFY(menu);
    menu->actions()[4]->trigger(); // "5) Legal Advice"
    menu->close();
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("1,500.50"));
    QCOMPARE(host.message(), QStringLiteral("Receipt added to the posting list."));
    // Saving resets the form to its defaults and keeps the account.
    QCOMPARE(income->value(), QStringLiteral("ZF0001"));
    QCOMPARE(bank->value(), QStringLiteral("Y1"));
    QCOMPARE(host.edit("description")->text(), QStringLiteral("Attorney & Client Fee"));
    QTRY_VERIFY(host.find<QWidget>("accountPicked")->isVisible());
    host.saveEntry(QStringLiteral("R2"), QStringLiteral("250"));
    QCOMPARE(host.find<QLabel>("queueTotal")->text(), QStringLiteral("Total: R 1750.50"));

    QTest::mouseClick(host.button("postButton"), Qt::LeftButton);
    QTRY_COMPARE(host.message(), message);
    QVERIFY(host.screen->queue().isEmpty());
    // The same bytes from either screen.
    QCOMPARE(env.server().requestsTo(kFees).size(), 1);
    QCOMPARE(
        QString::fromUtf8(env.server().requestsTo(kFees).first().body),
        QStringLiteral(
            R"({"userId":7,"receipts":[{"accountNumber":"P0001","incomeAccount":"ZF0002","parties":"Smith J // Jones",)"
            R"("postingDate":"2026-03-02","rdatm":"2026-03-02","description":"Legal Advice","receiptNumber":"R1",)"
            R"("amount":1500.5,"paymentMethod":"Cash","bankNumber":"N1","postTotalNil":true,)"
            R"("investmentInterest":false,"smsThankYou":false,"debitCollection":false},)"
            R"({"accountNumber":"P0001","incomeAccount":"ZF0001","parties":"Smith J // Jones",)"
            R"("postingDate":"2026-03-02","rdatm":"2026-03-02","description":"Attorney & Client Fee",)"
            R"("receiptNumber":"R2","amount":250.0,"paymentMethod":"EFT","bankNumber":"Y1",)"
            R"("postTotalNil":false,"investmentInterest":false,"smsThankYou":false,"debitCollection":false}]})"));

    // The navigation buttons open their pages by name; the balances are the business ones.
    for (int i = 0; i < nav.size(); ++i) {
        QPushButton *b = host.button(QStringLiteral("navButton%1").arg(i).toLatin1().constData());
        QCOMPARE(b->text(), nav[i]);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(QString::fromLatin1(host.nav->top()->metaObject()->className()), pages[i]);
        if (auto *balances = qobject_cast<BalancesEnquiryScreen *>(host.nav->top()))
            QCOMPARE(balances->accountType(), QStringLiteral("business"));
        host.nav->pop();
    }
    // An empty queue and blank amount and receipt number: leaving asks nothing.
    host.nav->maybePop();
    QTRY_COMPARE(host.nav->depth(), 1);
}

void FeeScreensTest::customDescriptionsAreSharedAndStored_data()
{
    QTest::addColumn<QString>("adding");
    QTest::addColumn<QString>("other");
    QTest::newRow("added on the trust screen") << "FeesScreen"
                                               << "FeesBScreen";
    QTest::newRow("added on the business screen") << "FeesBScreen"
                                                  << "FeesScreen";
}

void FeeScreensTest::customDescriptionsAreSharedAndStored()
{
    QFETCH(QString, adding);
    QFETCH(QString, other);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // Stored earlier: one new text, one equal to a standard text after trimming, one blank.
    env.prefs()->setValue(fee_descriptions::key(), ordered_json::array({"Site visit", " Legal Advice ", " "}));
    Backend backend;
    backend.install(env);
    Host host(open(adding));
    QMenu *menu = openPopup(host);
    QVERIFY(menu);
    QStringList texts = popupTexts(menu);
    QCOMPARE(texts.size(), 23);
    QCOMPARE(texts.first(), QStringLiteral("1) Attorney & Client Fee"));
    QCOMPARE(texts[20], QStringLiteral("21) Site visit"));
    QCOMPARE(texts.mid(21), words({"--", "Add New Description"}));
    menu->close();

    // Cancelled: nothing changes, and the popup's own entry never reaches the field.
    host.edit("description")->setText(QStringLiteral("typed"));
    addDescription(host, std::nullopt);
    QCOMPARE(host.edit("description")->text(), QStringLiteral("typed"));
    // A blank text cannot be saved: the dialog stays open until Cancel.
    {
        QMenu *m = openPopup(host);
        QVERIFY(m);
        m->actions().last()->trigger();
        m->close();
        QTRY_VERIFY(ui::FormDialog::current());
        ui::FormDialog *dialog = ui::FormDialog::current();
        dialog->findChild<QLineEdit *>(QStringLiteral("promptText"))->setText(QStringLiteral("   "));
        dialog->button(QStringLiteral("Save"))->click();
        QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("promptText")), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        dialog->button(QStringLiteral("Cancel"))->click();
        QTRY_VERIFY(!ui::FormDialog::current());
    }

    // An exact duplicate only selects the text: no message, nothing stored.
    addDescription(host, QStringLiteral(" Legal Advice "));
    QTRY_COMPARE(host.edit("description")->text(), QStringLiteral("Legal Advice"));
    QCOMPARE(host.message(), QString());
    QCOMPARE(storedDescriptions(env), words({"Site visit", " Legal Advice ", " "}));
    // The same words in another case are a new description.
    addDescription(host, QStringLiteral("legal advice"));
    QTRY_COMPARE(host.edit("description")->text(), QStringLiteral("legal advice"));
    QCOMPARE(host.message(), QStringLiteral("Fee description saved."));
    QCOMPARE(storedDescriptions(env), words({"Site visit", " Legal Advice ", " ", "legal advice"}));
    // A firm's everyday "&" is kept as typed, listed as written and chosen whole.
    addDescription(host, QStringLiteral("Notice of Motion & Affidavit"));
    QTRY_COMPARE(host.edit("description")->text(), QStringLiteral("Notice of Motion & Affidavit"));
    QCOMPARE(storedDescriptions(env),
             words({"Site visit", " Legal Advice ", " ", "legal advice", "Notice of Motion & Affidavit"}));
    menu = openPopup(host);
    QVERIFY(menu);
    QCOMPARE(popupTexts(menu).mid(21, 2), words({"22) legal advice", "23) Notice of Motion & Affidavit"}));
    menu->close();

    // The other screen, opened now, lists them after the stored one; picking one fills the field.
    Host second(open(other));
    menu = openPopup(second);
    QVERIFY(menu);
    texts = popupTexts(menu);
    QCOMPARE(texts.mid(20), words({"21) Site visit", "22) legal advice", "23) Notice of Motion & Affidavit", "--",
                                   "Add New Description"}));
    menu->actions()[21]->trigger();
    menu->close();
    QCOMPARE(second.edit("description")->text(), QStringLiteral("legal advice"));
    menu = openPopup(second);
    QVERIFY(menu);
    menu->actions()[22]->trigger();
    menu->close();
    QCOMPARE(second.edit("description")->text(), QStringLiteral("Notice of Motion & Affidavit"));
}

void FeeScreensTest::editDialogKeepsACustomDescription_data()
{
    screenRows();
}

void FeeScreensTest::editDialogKeepsACustomDescription()
{
    QFETCH(QString, screen);
    TestEnv env;
    env.prefs()->setValue(fee_descriptions::key(), ordered_json::array({"Site visit"}));
    Backend backend;
    serve(env, backend);
    Host host(open(screen));
    host.pick(QStringLiteral("P0001"));
    QMenu *menu = openPopup(host);
    QVERIFY(menu);
    menu->actions()[20]->trigger(); // "21) Site visit"
    menu->close();
    choose(host.find<ui::DropDown>("incomeAccount"), QStringLiteral("ZF0002"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("1500.5"));
    host.saveEntry(QStringLiteral("R2"), QStringLiteral("80"));

    // The custom description shows as itself, after the twenty numbered ones, and stays through
    // Update; the income account and the amount open as the entry has them.
    EntryEditDialog *dialog = openRow(host, 0);
    QVERIFY(dialog);
    auto *description = dialog->findChild<ui::DropDown *>(QStringLiteral("editDescription"));
    QVERIFY(description);
    QCOMPARE(description->count(), 21);
    QCOMPARE(description->itemText(4), QStringLiteral("5) Legal Advice"));
    QCOMPARE(description->currentText(), QStringLiteral("Site visit"));
    QCOMPARE(dialog->findChild<ui::DropDown *>(QStringLiteral("editIncomeAccount"))->currentText(),
             QStringLiteral("ZF0002"));
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("editAmount"))->text(), QStringLiteral("1500.50"));
    dialog->findChild<QLineEdit *>(QStringLiteral("editAmount"))->setText(QStringLiteral("2,000"));
    dialog->button(QStringLiteral("Update"))->click();
    QTRY_VERIFY(!EntryEditDialog::current());
    QCOMPARE(host.message(), QStringLiteral("Receipt updated."));
    QCOMPARE(host.screen->queue()[0].description, QStringLiteral("Site visit"));
    QCOMPARE(host.screen->queue()[0].incomeAccount, QStringLiteral("ZF0002"));
    QCOMPARE(host.screen->queue()[0].amount.cents(), qint64(200000));

    // Choosing a standard text replaces it; an entry with a standard text gets no extra choice.
    dialog = openRow(host, 0);
    QVERIFY(dialog);
    choose(dialog->findChild<ui::DropDown *>(QStringLiteral("editDescription")), QStringLiteral("5) Legal Advice"));
    dialog->button(QStringLiteral("Update"))->click();
    QTRY_VERIFY(!EntryEditDialog::current());
    QCOMPARE(host.screen->queue()[0].description, QStringLiteral("Legal Advice"));
    dialog = openRow(host, 1);
    QVERIFY(dialog);
    description = dialog->findChild<ui::DropDown *>(QStringLiteral("editDescription"));
    QCOMPARE(description->count(), 20);
    QCOMPARE(description->currentText(), QStringLiteral("1) Attorney & Client Fee"));
    dialog->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!EntryEditDialog::current());
}

void FeeScreensTest::doubleClickPostsOnce_data()
{
    screenRows();
}

void FeeScreensTest::doubleClickPostsOnce()
{
    QFETCH(QString, screen);
    TestEnv env;
    Backend backend;
    serve(env, backend);
    Reply slow = Reply::json({{"success", true}, {"count", 1}, {"totalAmount", 100.0}});
    slow.delayMs = 800;
    env.server().route(kFees, slow);
    Host host(open(screen));
    host.pick(QStringLiteral("P0001"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("100"));
    QPushButton *post = host.button("postButton");
    // A double click: press, release, press as a double click, release.
    QTest::mouseClick(post, Qt::LeftButton);
    QVERIFY(host.screen->isPosting()); // set before anything waited
    QTest::mouseDClick(post, Qt::LeftButton);
    QTest::mouseRelease(post, Qt::LeftButton);
    QVERIFY(post->text().contains(QStringLiteral("Posting...")));
    // The form's choices are locked; the account, receipt number, amount and the navigation
    // buttons stay usable.
    for (const char *locked : {"description", "selectDescription", "incomeAccount", "bank", "paymentMethod",
                               "saveButton", "clearButton", "endButton", "clearItemsButton"})
        QVERIFY2(!host.find<QWidget>(locked)->isEnabled(), locked);
    for (const char *usable : {"account", "receiptNo", "amount", "viewAccountButton", "navButton0", "navButton4"})
        QVERIFY2(host.find<QWidget>(usable)->isEnabled(), usable);
    host.nav->maybePop();
    QCOMPARE(host.message(), QStringLiteral("Please wait until posting has finished."));
    QTRY_COMPARE(host.message(), QStringLiteral("1 receipt(s) posted successfully. Total: R 100.0"));
    QCOMPARE(env.server().requestsTo(kFees).size(), 1);
    QVERIFY(host.button("saveButton")->isEnabled());
}

void FeeScreensTest::failedPostKeepsTheQueue_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("user"); // the id the screen was opened with; not kUser: none stored at post
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("failure");

    const ordered_json refused = {{"success", false}, {"message", "Duplicate receipt"}, {"error", "R1 exists"}};
    for (const char *s : {"FeesScreen", "FeesBScreen"}) {
        const QString name = QString::fromLatin1(s);
        QTest::addRow("%s: server error", s)
            << name << kUser << Reply::text("boom", 500)
            << QStringLiteral("Exception: HTTP 500 Internal Server Error\nPHP Response:\nboom");
        QTest::addRow("%s: refused", s) << name << kUser << Reply::json(refused)
                                        << QStringLiteral("Exception: Duplicate receipt\n\nPHP Error:\nR1 exists");
        QTest::addRow("%s: success as text", s)
            << name << kUser << Reply::json({{"success", "true"}}) << QStringLiteral("Exception: Unknown PHP error");
    }
    QTest::newRow("FeesScreen: no user id")
        << "FeesScreen"
        << "x" << Reply::json({{"success", true}})
        << "Exception: User ID not found in saved preferences. Please log in again.";
    QTest::newRow("FeesBScreen: no user id")
        << "FeesBScreen"
        << "x" << Reply::json({{"success", true}}) << "Bad state: User ID not available. Please log in again.";
}

void FeeScreensTest::failedPostKeepsTheQueue()
{
    QFETCH(QString, screen);
    QFETCH(QString, user);
    QFETCH(Reply, reply);
    QFETCH(QString, failure);
    TestEnv env;
    Backend backend;
    serve(env, backend);
    env.server().route(kFees, reply);
    Host host(open(screen, user));
    host.pick(QStringLiteral("P0001"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("100"));
    if (user != kUser)
        env.prefs()->remove(QStringLiteral("userId"));
    QTest::mouseClick(host.button("postButton"), Qt::LeftButton);
    QTRY_COMPARE(host.message(), QStringLiteral("Posting failed after 0 receipt(s):\n") + failure);
    QCOMPARE(host.screen->queue().size(), 1);
    QVERIFY(!host.screen->isPosting());
    QVERIFY(host.button("postButton")->isEnabled());
    QCOMPARE(env.server().requestsTo(kFees).isEmpty(), user != kUser);
}

void FeeScreensTest::tabFollowsTheCardWideAndNarrow_data()
{
    screenRows();
}

// Wide, Income Account stands left of the description on the card's second row; narrow, under
// it. Tab from Bank goes the way the card shows, and Shift+Tab back, however often the width
// changes.
void FeeScreensTest::tabFollowsTheCardWideAndNarrow()
{
    QFETCH(QString, screen);
    TestEnv env;
    Backend backend;
    serve(env, backend);
    Host host(open(screen), 1280, 720);
    host.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    const auto round = [&host](Qt::KeyboardModifiers modifiers) {
        host.find<QWidget>(modifiers ? "amount" : "bank")->setFocus(Qt::TabFocusReason);
        QStringList names{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            names << QApplication::focusWidget()->objectName();
        }
        return names;
    };
    const QStringList wide =
        words({"bank", "incomeAccount", "description", "selectDescription", "receiptNo", "amount"});
    const QStringList narrow =
        words({"bank", "description", "selectDescription", "incomeAccount", "receiptNo", "amount"});
    const auto reversed = [](QStringList names) {
        std::reverse(names.begin(), names.end());
        return names;
    };
    const auto y = [&host](const char *name) { return host.find<QWidget>(name)->mapTo(host.screen, QPoint()).y(); };
    for (const int width : {1280, 700, 1280}) {
        host.window.resize(width, 720);
        const bool isWide = width == 1280;
        QTRY_COMPARE(qAbs(y("incomeAccount") - y("description")) < 10, isWide);
        QCOMPARE(round(Qt::NoModifier), isWide ? wide : narrow);
        QCOMPARE(round(Qt::ShiftModifier), reversed(isWide ? wide : narrow));
    }
}

QTEST_MAIN(FeeScreensTest)
#include "tst_fee_screens.moc"
