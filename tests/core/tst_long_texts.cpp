// Long texts that are data (a pasted link of 290 characters without a space, a long word inside
// a sentence, a long e-mail address) on the pages and cards that show them, at 1280 x 720,
// 1024 x 768 and narrow: the text wraps inside its card, so no part of the page runs past the
// window's right edge (no sideways scrolling), every painted card and its buttons lie inside
// the list, every button shows its whole label and every label its whole text.

#include "../reconciliation/fake_reconciliation_dialogs.h"
#include "../statements/statement_fixtures.h"
#include "in_view.h"
#include "navigator_window.h"
#include "test_env.h"

#include "clients/clients_parts.h"
#include "clients/diary_cards.h"
#include "clients/diary_details_page.h"
#include "clients/diary_entry_page.h"
#include "core/prefs/preferences.h"
#include "core/ui/card_list.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/elided_label.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/overlay_dialog.h"
#include "enquiries/account_enquiry_screen.h"
#include "enquiries/account_enquiry_state.h"
#include "enquiries/transaction_details_dialog.h"
#include "reconciliation/reconciliation_cards.h"
#include "statements/invoice_screen.h"
#include "statements/services/invoice_screen_state.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

// A link pasted whole: 290 characters without a space.
QString pastedLink()
{
    // Starts with a 32-character prefix and adds 10-character chunks: 26 chunks reach 292, and
    // left(290) cuts it to exactly 290 with no space to break at.
    QString link = QStringLiteral("https://docs.firm.example/share/");
    while (link.size() < 290)
        link += QStringLiteral("x7Kq9Lm2Zp");
    return link.left(290);
}

QString longWordInText()
{
    // 120 W's form one unbreakable word in the middle of an ordinary sentence.
    return QStringLiteral("Serve the notice on ") + QString(120, u'W') + QStringLiteral(" before the hearing");
}

QString longAddress()
{
    return QStringLiteral("accounts.receivable.department.of.the.litigation.team@"
                          "johannesburg-office.kestova-attorneys-incorporated.example.co.za");
}

// Puts the same text in every text field, so whichever field a page shows carries the long text.
DiaryEntry diaryItem(const QString &text)
{
    DiaryEntry e;
    e.id = 41;
    e.fileName = text;
    e.reference = text;
    e.category = QStringLiteral("Deadline");
    e.title = text;
    e.date = QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    e.time = QStringLiteral("9:00 AM");
    e.notes = text;
    return e;
}

// A page holding a widget at full width (a list that is part of a larger screen).
QWidget *pageWith(QWidget *part)
{
    // Margins of 16 on each side, so the part gets the page's width less 32.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("partPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(part);
    return page;
}

// A dialog's answer, awaited (and dropped).
template <typename T> QCoro::Task<void> awaited(QCoro::Task<T> task)
{
    // Drops the task's result so a dialog that answers with a value can be passed to ui::launch as
    // a Task<void>.
    co_await std::move(task);
}

// References only: text refers to the QString fetched in the test slot, which outlives every use
// here.
struct Shown {
    TestEnv &env;
    NavigatorWindow &w;
    const QString &text;
    FakeReconciliationDialogs &dialogs;
};

// What a case puts in the window (a page pushed on the navigator, a dialog opened over it), and
// when it is ready to be looked at (a screen that loads: once it has).
using Ready = std::function<bool()>;
using Opener = std::function<Ready(Shown &)>;

// Readiness for pages that show their content as soon as they are pushed.
Ready now()
{
    return [] { return true; };
}

const QHash<QString, Opener> &openers()
{
    // Built once on first use; its keys are the page names that the data function iterates.
    static const QHash<QString, Opener> all = [] {
        QHash<QString, Opener> h;
        h.insert(QStringLiteral("diary item"), [](Shown &s) {
            s.w.nav->push(new DiaryEntryPage(QStringLiteral("7"), QStringLiteral("Firm"),
                                             std::make_shared<DiaryEntry>(diaryItem(s.text)), {}, {}));
            return now();
        });
        h.insert(QStringLiteral("diary details"), [](Shown &s) {
            DiaryDraft draft = DiaryDraft::chosen(QStringLiteral("Deadline"), s.text);
            draft.document = s.text;
            draft.court = s.text;
            draft.receiptDate = QDate(2026, 3, 2);
            draft.diesDate = QDate(2026, 3, 23);
            draft.time = QStringLiteral("9:00 AM");
            s.w.nav->push(new DiaryDetailsPage({QStringLiteral("7"), QStringLiteral("Firm"), {}},
                                               DiaryFile{s.text, s.text, QStringLiteral("Client")}, draft));
            return now();
        });
        h.insert(QStringLiteral("diary saved"), [](Shown &s) {
            s.w.nav->push(new DiarySavedPage(QStringLiteral("7"), QStringLiteral("Firm"), diaryItem(s.text)));
            return now();
        });
        h.insert(QStringLiteral("diary list"), [](Shown &s) {
            auto *cards = new DiaryCards;
            cards->showEntries({std::make_shared<DiaryEntry>(diaryItem(s.text))}, diary_list::Filter::Upcoming,
                               QDate(2026, 3, 2));
            s.w.nav->push(pageWith(cards));
            return now();
        });
        h.insert(QStringLiteral("client register cards"), [](Shown &s) {
            // Shared pointer captured by the painter's lambda, so the row outlives this function.
            auto rows = std::make_shared<QList<Client>>();
            Client c;
            c.id = 3;
            c.acno = s.text;
            c.par1 = s.text;
            c.par2 = s.text;
            c.opdat = QStringLiteral("2024-05-06");
            rows->append(c);
            auto *model = new ui::CardModel;
            auto *list =
                new ui::CardList(model, new ClientTilePainter([rows]() -> const QList<Client> & { return *rows; },
                                                              [] { return std::optional<qint64>(); }));
            // The model is parented to the list, so it is deleted with it; setCount(1) asks for
            // one card, painted from rows[0].
            model->setParent(list);
            model->setCount(1);
            s.w.nav->push(pageWith(list));
            return now();
        });
        h.insert(QStringLiteral("client details"), [](Shown &s) {
            Client c;
            c.id = 3;
            c.acno = s.text;
            c.name = s.text;
            c.par1 = s.text;
            c.tel = s.text;
            c.epos = s.text;
            c.judgementcost = s.text;
            c.opdat = QStringLiteral("2024-05-06");
            // Launched without waiting: the dialog opens over the home page and stays open while
            // the window is checked.
            ui::launch(awaited(showClientDetails(s.w.home, c)));
            return now();
        });
        h.insert(QStringLiteral("confirmation"), [](Shown &s) {
            ui::launch(awaited(ui::ask(s.w.home, s.text, QStringLiteral("Remove ") + s.text + QStringLiteral("?"),
                                       {QStringLiteral("Cancel"), QStringLiteral("Remove")})));
            return now();
        });
        h.insert(QStringLiteral("failure message"), [](Shown &s) {
            ui::showMessage(s.w.home, QStringLiteral("Could not save: ") + s.text, 60000, ui::MessageTone::Failure);
            return now();
        });
        h.insert(QStringLiteral("transaction details"), [](Shown &s) {
            openTransactionDetails(s.w.home,
                                   {.account = s.text,
                                    .lines = {{QStringLiteral("Description"), s.text},
                                              {QStringLiteral("Reference"), s.text},
                                              {},
                                              {QStringLiteral("Balance"), QStringLiteral("10.00")}},
                                    .note = s.text},
                                   {});
            return now();
        });
        h.insert(QStringLiteral("account enquiry"), [](Shown &s) {
            // ordered_json holds std::string, so the QString is converted once for every field.
            const std::string text = s.text.toStdString();
            ordered_json row = {{"id", 1},
                                {"account", text},
                                {"date", "20250301"},
                                {"time", "09:00"},
                                {"description", text},
                                {"reference", text},
                                {"business_debit", 0},
                                {"business_credit", 0},
                                {"trust_debit", 0},
                                {"trust_credit", 1},
                                {"balance", 10},
                                {"type", "TCR"},
                                {"flags", ""},
                                {"kids", ""}};
            // The fake server answers this path with one transaction carrying the long text; the
            // case is ready only when the screen's state holds a loaded account.
            s.env.server().route(
                QStringLiteral("/api/account_transactions.php"),
                FixtureServer::Reply::json(
                    {{"success", true},
                     {"account", {{"party1", text}, {"party2", text}, {"active", "Y"}, {"opened_date", "20200101"}}},
                     {"data", ordered_json::array({row})}}));
            auto *screen = new AccountEnquiryScreen(QStringLiteral("7"), QStringLiteral("Firm"), s.text);
            s.w.nav->push(screen);
            return Ready([screen] { return screen->state()->loadedAccount().has_value(); });
        });
        h.insert(QStringLiteral("statement"), [](Shown &s) {
            const std::string text = s.text.toStdString();
            using statement_fixtures::row;
            s.env.server().route(
                QStringLiteral("/api/invoice.php"),
                FixtureServer::Reply::json(statement_fixtures::reply(
                    {{"account_number", text}, {"name", text}, {"irate", 0}, {"judgementcost", "300"}},
                    {row(1, "20240201", "FEE", {{"business_debit", 250}}, text.c_str())}, {{"total_credits", 0}})));
            auto *screen = new InvoiceScreen(QStringLiteral("7"), QStringLiteral("Firm"), s.text);
            s.w.nav->push(screen);
            // Same pattern as the enquiry: ready once the invoice state has loaded its account.
            return Ready([screen] { return screen->state()->hasLoadedAccount(); });
        });
        h.insert(QStringLiteral("reconciliation cards"), [](Shown &s) {
            auto *page = new QWidget;
            // The state is parented to the page, so it is deleted with the page when the window
            // goes.
            auto *state = new BusinessBankReconciliationScreenState(QStringLiteral("7"), QStringLiteral("Firm"),
                                                                    &s.dialogs, page);
            auto *list = new ReconciliationCardList(state);
            ReconciliationEntry e;
            e.id = QStringLiteral("cashbook-trust-1-0");
            e.date = QDate(2026, 3, 5);
            e.amountCents = 1000;
            e.direction = ReconciliationDirection::payment;
            e.description = s.text;
            e.reference = s.text;
            e.note = s.text;
            e.needsReview = true;
            // One entry shown as both a statement card and a cashbook card, so each layout gets
            // the long text.
            list->showCards({{.kind = ReconciliationCard::Kind::statementEntry, .entry = e},
                             {.kind = ReconciliationCard::Kind::cashbookEntry, .entry = e}});
            auto *column = new QVBoxLayout(page);
            column->addWidget(list);
            s.w.nav->push(page);
            return now();
        });
        return h;
    }();
    return all;
}

// Class name, then object name if set, then the first 24 characters of a label's or button's text,
// to name the culprit in a failure.
QString describe(const QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QStringLiteral(" \"") + w->objectName() + u'"';
    if (auto *label = qobject_cast<const QLabel *>(w))
        name += QStringLiteral(" (") + label->text().left(24) + QStringLiteral("...)");
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        name += QStringLiteral(" (") + button->text().left(24) + u')';
    return name;
}

// Walks every ancestor: item views lay out their own contents, so widgets inside them are skipped.
bool insideItemView(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

// What makes a scrolling area scroll sideways: the part that needs the most width in it.
QString widest(QAbstractScrollArea *scroll)
{
    // Picks the visible leaf widget (one without a layout) whose minimum width is largest, the
    // likeliest cause of sideways scrolling.
    const QWidget *found = nullptr;
    for (QWidget *w : scroll->viewport()->findChildren<QWidget *>()) {
        if (w->isVisible() && w->layout() == nullptr &&
            (!found || w->minimumSizeHint().width() > found->minimumSizeHint().width()))
            found = w;
    }
    return found ? QStringLiteral(": %1 needs %2").arg(describe(found)).arg(found->minimumSizeHint().width())
                 : QString();
}

// The first part of the window that does not fit, described; empty when everything fits.
QString misfit(QWidget *window)
{
    // Goes through every descendant widget; hidden ones, those in another window (dialogs, checked
    // on their own) and those inside item views are skipped.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != window || insideItemView(w))
            continue;
        const QRect r = in_view::inWindow(w);
        // right() is left plus width minus 1, so a right of width or more means the widget runs
        // past the window's edge.
        if (r.left() < 0 || r.right() >= window->width())
            return QStringLiteral("%1 spans x %2 to %3 in a window %4 wide")
                .arg(describe(w))
                .arg(r.left())
                .arg(r.right())
                .arg(window->width());
        const QWidget *parent = w->parentWidget();
        // Checked against the parent as well, which catches a child sticking out of a card that
        // itself fits in the window.
        if (parent && !w->isWindow() && (w->x() < 0 || w->geometry().right() >= parent->width()))
            return QStringLiteral("%1 spans x %2 to %3 in %4, %5 wide")
                .arg(describe(w))
                .arg(w->x())
                .arg(w->geometry().right())
                .arg(describe(parent))
                .arg(parent->width());
        // (A table may scroll sideways by design: its columns are the table kit's.)
        if (auto *scroll = qobject_cast<QAbstractScrollArea *>(w);
            scroll && !qobject_cast<QAbstractItemView *>(w) && scroll->horizontalScrollBar()->maximum() > 0)
            return describe(w) + QStringLiteral(" scrolls sideways") + widest(scroll);
        // A button shows its whole label: on one line, or wrapped (then as many lines as it needs).
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty()) {
            // A button that reports height-for-width wraps its label; one that does not must be as
            // wide as its size hint.
            const bool wraps = button->hasHeightForWidth();
            if (!wraps && button->width() < button->sizeHint().width())
                return QStringLiteral("%1 is %2 wide, its label needs %3")
                    .arg(describe(w))
                    .arg(button->width())
                    .arg(button->sizeHint().width());
            // A wrapping button needs at least its minimum width and the height its lines take at
            // its current width.
            if (wraps && (button->width() < button->minimumSizeHint().width() ||
                          button->height() < button->heightForWidth(button->width())))
                return QStringLiteral("%1 is %2 x %3, its label needs %4 x %5")
                    .arg(describe(w))
                    .arg(button->width())
                    .arg(button->height())
                    .arg(button->minimumSizeHint().width())
                    .arg(button->heightForWidth(button->width()));
        }
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty()) {
            if (qobject_cast<ui::ElidedLabel *>(label))
                continue; // cut with an ellipsis on purpose, the whole text in its tooltip
            const bool wraps = label->wordWrap();
            // For a wrapping label the minimum size hint is the width of its longest word, which a
            // pasted link makes large.
            if (wraps && label->width() < label->minimumSizeHint().width())
                return QStringLiteral("%1 is %2 wide, its longest word needs %3")
                    .arg(describe(w))
                    .arg(label->width())
                    .arg(label->minimumSizeHint().width());
            if (wraps && label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("%1 is %2 high, its lines need %3")
                    .arg(describe(w))
                    .arg(label->height())
                    .arg(label->heightForWidth(label->width()));
            // A label that does not wrap must be as wide as its whole text.
            if (!wraps && label->width() < label->sizeHint().width())
                return QStringLiteral("%1 is %2 wide, its text needs %3")
                    .arg(describe(w))
                    .arg(label->width())
                    .arg(label->sizeHint().width());
        }
        if (auto *list = qobject_cast<ui::CardList *>(w)) {
            const QRect view = list->viewport()->rect();
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                // Each row's card must lie inside the viewport horizontally; vertical overflow is
                // left to scrolling.
                const QRect card = list->cardRect(row);
                if (card.left() < view.left() || card.right() > view.right())
                    return QStringLiteral("card %1 of %2 spans x %3 to %4 in a view %5 wide")
                        .arg(row)
                        .arg(describe(w))
                        .arg(card.left())
                        .arg(card.right())
                        .arg(view.width());
                // Actions are numbered from 0 until actionRect returns a null rectangle, and each
                // must lie within its card.
                for (int a = 0; !list->actionRect(row, a).isNull(); ++a) {
                    const QRect button = list->actionRect(row, a);
                    if (!card.contains(button))
                        return QStringLiteral("button %1 of card %2 of %3 lies outside its card")
                            .arg(a)
                            .arg(row)
                            .arg(describe(w));
                }
            }
        }
    }
    return {};
}

} // namespace

class LongTextsTest : public QObject {
    Q_OBJECT
private slots:
    void longTextsWrapInsideTheirCards_data();
    void longTextsWrapInsideTheirCards();
};

void LongTextsTest::longTextsWrapInsideTheirCards_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    // Each page is tried with each of 3 texts at each of 3 sizes: 12 pages give 108 rows.
    const QList<QPair<const char *, QString>> texts{{"pasted link", pastedLink()},
                                                    {"long word in a sentence", longWordInText()},
                                                    {"long e-mail address", longAddress()}};
    // 520 wide is the narrow case.
    const QList<QSize> sizes{QSize(1280, 720), QSize(1024, 768), QSize(520, 720)};
    QStringList pages = openers().keys();
    // QHash keys come in no fixed order; sorting keeps row names and order stable from run to run.
    pages.sort();
    for (const QString &page : pages)
        for (const auto &[name, text] : texts)
            for (const QSize &size : sizes)
                QTest::addRow("%s, %s, %dx%d", qPrintable(page), name, size.width(), size.height())
                    << page << text << size;
}

void LongTextsTest::longTextsWrapInsideTheirCards()
{
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(QSize, size);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    FakeReconciliationDialogs dialogs;
    NavigatorWindow w(size);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    Shown shown{env, w, text, dialogs};
    // Every page name comes from the openers' keys, so value() always finds an opener here.
    const Ready ready = openers().value(page)(shown);
    // The page loaded and laid out at the window's size (and a dialog opened over it).
    QTRY_VERIFY(ready());
    QTRY_VERIFY(w.nav->top()->isVisible());
    QTRY_COMPARE(w.window.size(), size);
    QTRY_COMPARE(misfit(&w.window), QString());
    // A dialog of its own (a confirmation) fits the screen, and its parts fit the dialog.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // Only visible dialogs in their own windows; the main window was checked above.
        if (top == &w.window || !top->isVisible() || !qobject_cast<QDialog *>(top))
            continue;
        QTRY_COMPARE(misfit(top), QString());
        // The dialog's frame, title bar included, must fit the screen's available width.
        QVERIFY2(top->frameGeometry().width() <= top->screen()->availableGeometry().width(),
                 qPrintable(describe(top) + QStringLiteral(" is %1 wide").arg(top->frameGeometry().width())));
    }
}

QTEST_MAIN(LongTextsTest)
#include "tst_long_texts.moc"
