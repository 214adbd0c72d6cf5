// The card list of the kit: several buttons on a card, a card that opens when tapped, heading
// rows without a frame, and the keyboard over cards and buttons.

#include "core/ui/card_list.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {

// Debtor-like cards under date headings: rows 0 and 3 are headings; each card has EMAIL and
// SMS REMINDER (SMS off on row 2), and opens when tapped elsewhere.
class TwoButtonCards : public ui::CardPainter {
public:
    int height(int row, int) const override { return isHeading(row) ? 30 : 90; }
    void paint(QPainter *, const QRect &, int) const override {}
    QList<Action> actions(int row) const override
    {
        if (isHeading(row))
            return {};
        return {{.text = QStringLiteral("EMAIL"), .icon = QStringLiteral("mail"), .tooltip = QStringLiteral("Email")},
                {.text = QStringLiteral("SMS REMINDER"), .enabled = row != 2, .outlined = true},
                {.icon = QStringLiteral("delete"), .tooltip = QStringLiteral("Remove"), .danger = true}};
    }
    QList<QRect> actionRects(const QRect &rect, int) const override
    {
        const int y = rect.bottom() - 40;
        return {QRect(rect.left() + 10, y, 120, 32), QRect(rect.left() + 140, y, 160, 32),
                QRect(rect.right() - 42, y, 32, 32)};
    }
    bool activates(int) const override { return true; }
    bool isHeading(int row) const override { return row == 0 || row == 3; }
};

// Five rows of TwoButtonCards in a shown window.
struct ShownCards {
    QWidget window;
    ui::CardModel *model;
    ui::CardList *list;
    ShownCards()
    {
        window.resize(600, 700);
        model = new ui::CardModel(&window);
        model->setCount(5);
        list = new ui::CardList(model, new TwoButtonCards, &window);
        list->resize(600, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class CardListTest : public QObject {
    Q_OBJECT
private slots:
    void cardListButtonsAndHeadings();
    void cardListKeyboard();
    void cardFrames();
};

void CardListTest::cardListButtonsAndHeadings()
{
    ShownCards cards;
    ui::CardList *list = cards.list;
    list->setCardMargins(8, 4);
    QSignalSpy pressed(list, &ui::CardList::actionTriggered);
    QSignalSpy opened(list, &ui::CardList::cardActivated);
    QWidget *viewport = list->viewport();

    // A heading has no frame and no buttons: its row is its own height, edge to edge.
    QCOMPARE(list->cardRect(0).height(), 30);
    QCOMPARE(list->cardRect(1).height(), 90);
    QCOMPARE(list->actionRect(0), QRect());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, list->cardRect(0).center());
    QVERIFY(list->currentIndex().row() != 0); // never current
    QCOMPARE(opened.count(), 0);

    // Each button does its own; a disabled one nothing; elsewhere the card opens.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, list->actionRect(1, 1).center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, list->actionRect(2, 0).center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, list->actionRect(2, 1).center()); // off on row 2
    QTest::mouseClick(viewport, Qt::LeftButton, {}, list->actionRect(4, 2).center());
    QList<QPair<int, int>> got;
    for (const auto &args : pressed)
        got.append({args.at(0).toInt(), args.at(1).toInt()});
    QCOMPARE(got, (QList<QPair<int, int>>{{1, 1}, {2, 0}, {4, 2}}));
    QCOMPARE(opened.count(), 0);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, list->cardRect(4).topLeft() + QPoint(20, 10));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.last().first().toInt(), 4);

    // Each button tells its own tip.
    const QPoint tipAt = list->actionRect(1, 2).center();
    QHelpEvent help(QEvent::ToolTip, tipAt, viewport->mapToGlobal(tipAt));
    QApplication::sendEvent(viewport, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Remove"));
    QToolTip::hideText();
}

void CardListTest::cardListKeyboard()
{
    ShownCards cards;
    ui::CardList *list = cards.list;
    ui::CardModel *model = cards.model;
    QSignalSpy pressed(list, &ui::CardList::actionTriggered);
    QSignalSpy opened(list, &ui::CardList::cardActivated);
    list->setFocus();
    list->setCurrentIndex(model->index(1, 0));

    // Down and Up step over the headings.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 2);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 4);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentIndex().row(), 2);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(list->currentIndex().row(), 1);

    // Enter opens the card; Right chooses its buttons in turn (over a disabled one).
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(opened.count(), 1);
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(list->currentAction(), 1);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(pressed.last().at(1).toInt(), 1);
    QTest::keyClick(list, Qt::Key_Down); // another card: no button chosen
    QCOMPARE(list->currentAction(), -1);
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(list->currentAction(), 2); // SMS is off on row 2
    QTest::keyClick(list, Qt::Key_Left);
    QTest::keyClick(list, Qt::Key_Left);
    QCOMPARE(list->currentAction(), -1);
    // Delete presses the danger button.
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(pressed.last().at(0).toInt(), 2);
    QCOMPARE(pressed.last().at(1).toInt(), 2);
    QCOMPARE(pressed.count(), 2);
}

namespace {

// Three plain cards; row 1 is filled and outlined in colours of its own, 3 px wide.
class FramedCards : public ui::CardPainter {
public:
    int height(int, int) const override { return 60; }
    void paint(QPainter *, const QRect &, int) const override {}
    Frame frame(int row) const override
    {
        if (row != 1)
            return {};
        return {.outline = QColor(0x79, 0x55, 0x48), .fill = QColor(0xFF, 0xF3, 0xD5), .outlineWidth = 3};
    }
};

} // namespace

void CardListTest::cardFrames()
{
    QWidget window;
    window.resize(400, 300);
    auto *model = new ui::CardModel(&window);
    model->setCount(3);
    auto *list = new ui::CardList(model, new FramedCards, &window);
    list->setCardMargins(8, 4);
    list->resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = list->viewport()->grab().toImage();
    const auto colourAt = [&](const QPoint &point) { return QColor(image.pixel(point)).name(); };

    // The painter's frame: the fill inside, the outline along the left edge (3 px wide).
    const QRect own = list->cardRect(1);
    QCOMPARE(colourAt(own.center()), QStringLiteral("#fff3d5"));
    QCOMPARE(colourAt(QPoint(own.left() + 1, own.center().y())), QStringLiteral("#795548"));
    // No frame of its own: the list's surface and border.
    const QRect plain = list->cardRect(2);
    QCOMPARE(colourAt(plain.center()), theme::surface().name());
    QCOMPARE(colourAt(QPoint(plain.left(), plain.center().y())), theme::border().name());
}

QTEST_MAIN(CardListTest)
#include "tst_card_list.moc"
