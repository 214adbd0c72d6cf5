// The kit's work-screen controls: the loading placeholder and its minimum time, the outlined
// action button, choice chips and type buttons, the time picker and the time's text, the app
// bar that wraps its actions, and the icons the later screens draw with.

#include "await.h"
#include "test_env.h"

#include "core/ui/action_button.h"
#include "core/ui/announce.h"
#include "core/ui/app_bar.h"
#include "core/ui/busy_button.h"
#include "core/ui/choice_chips.h"
#include "core/ui/icons.h"
#include "core/ui/loading_placeholder.h"
#include "core/ui/navigator.h"
#include "core/ui/soft_shadow.h"
#include "core/ui/theme.h"
#include "core/ui/time_picker.h"
#include "core/ui/tone_button.h"
#include "core/util/time_text.h"

#include <QAccessible>
#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(ui::ChoiceLook)

namespace {
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

QColor pixel(QWidget *w, QPoint at)
{
    return w->grab().toImage().pixelColor(at * w->devicePixelRatioF());
}

// A colour of a gradient, sampled at a pixel's centre: within a step of the colour wanted.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

// A placeholder of three bars, as a screen builds one.
ui::LoadingPlaceholder *placeholder(QWidget *parent, ui::Shimmer shimmer = ui::Shimmer::sweep())
{
    auto *p = new ui::LoadingPlaceholder(QStringLiteral("Loading account. Please wait."), shimmer, parent);
    auto *column = new QVBoxLayout(p);
    column->addWidget(p->text(QStringLiteral("Loading account...")));
    column->addWidget(p->progressBar());
    column->addWidget(p->bar(60, 10));
    column->addWidget(p->bar(0, 16));
    QFrame *card = p->card();
    (new QHBoxLayout(card))->addWidget(p->bar(70, 75));
    column->addWidget(card);
    return p;
}

QCoro::Task<void> captureTime(QCoro::Task<std::optional<QTime>> task,
                              std::shared_ptr<std::optional<std::optional<QTime>>> out)
{
    *out = co_await std::move(task);
}
} // namespace

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void shimmerSweepsAsDrawn_data();
    void shimmerSweepsAsDrawn();
    void placeholderMovesUnlessMotionIsReduced();
    void placeholderIsOneAnnouncedElement();
    void placeholderStaysUpForItsMinimumTime();
    void actionButtonLookAndAction();
    void softShadowFadesOutBelowTheCard();
    void toneButtonChangesColoursSmoothly_data();
    void toneButtonChangesColoursSmoothly();
    void chipsChooseOneAtATime_data();
    void chipsChooseOneAtATime();
    void chipsScrollSidewaysWhenNarrow();
    void chipsShowWholeAtAnyWidth_data();
    void chipsShowWholeAtAnyWidth();
    void timeTextForms_data();
    void timeTextForms();
    void timePickerStartsAtNineAndHandsOnThePick();
    void appBarWrapsActionsThatDoNotFit_data();
    void appBarWrapsActionsThatDoNotFit();
    void newIconsAreDrawn();
};

void ControlsTest::shimmerSweepsAsDrawn_data()
{
    QTest::addColumn<bool>("soft");
    QTest::addColumn<qreal>("t");
    QTest::addColumn<qreal>("start");
    QTest::addColumn<qreal>("end");
    // The slate sweep runs from 4t - 3 to 4t - 1.
    QTest::newRow("sweep, t = 0") << false << 0.0 << -3.0 << -1.0;
    QTest::newRow("sweep, t = 0.5") << false << 0.5 << -1.0 << 1.0;
    QTest::newRow("sweep, t = 1") << false << 1.0 << 1.0 << 3.0;
    // The soft one: its start from -2 to 1, its end from -1 to 2.
    QTest::newRow("soft, t = 0") << true << 0.0 << -2.0 << -1.0;
    QTest::newRow("soft, t = 0.5") << true << 0.5 << -0.5 << 0.5;
    QTest::newRow("soft, t = 1") << true << 1.0 << 1.0 << 2.0;
}

void ControlsTest::shimmerSweepsAsDrawn()
{
    QFETCH(bool, soft);
    QFETCH(qreal, t);
    QFETCH(qreal, start);
    QFETCH(qreal, end);
    const ui::Shimmer s = soft ? ui::Shimmer::soft() : ui::Shimmer::sweep();
    QCOMPARE(s.startAt(t), start);
    QCOMPARE(s.endAt(t), end);
    QCOMPARE(s.periodMs, 1400);
    QCOMPARE(s.edge, soft ? theme::shimmerSoft() : theme::shimmerBase());
    QCOMPARE(s.middle, soft ? theme::surface() : theme::shimmerHighlight());
    const std::array<qreal, 3> stops = soft ? std::array<qreal, 3>{0.0, 0.5, 1.0} : std::array<qreal, 3>{0.1, 0.5, 0.9};
    QCOMPARE(s.stops, stops);
}

void ControlsTest::placeholderMovesUnlessMotionIsReduced()
{
    TestEnv env;
    QWidget window;
    window.resize(400, 200);
    auto *p = placeholder(&window);
    auto *progress = p->findChild<QProgressBar *>();
    QWidget *wide = p->findChildren<QWidget *>(QStringLiteral("placeholderBar")).value(1);
    QWidget *block = p->findChildren<QWidget *>(QStringLiteral("placeholderBar")).value(2);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(p->isMoving());
    QCOMPARE(progress->maximum(), 0); // runs without a value
    QTRY_VERIFY(p->phase() > 0.05);

    // The system asks for reduced motion: still, at t = 0.5, the progress bar at half.
    env.motion().setReduced(true);
    QVERIFY(!p->isMoving());
    QCOMPARE(p->phase(), 0.5);
    QCOMPARE(progress->maximum(), 100);
    QCOMPARE(progress->value(), 50);
    // The still frame: at t = 0.5 the light stands in the middle of each bar, its edges in the
    // bars' colour.
    const int y = wide->height() / 2;
    QVERIFY(near(pixel(wide, QPoint(wide->width() / 2, y)), theme::shimmerHighlight()));
    QCOMPARE(pixel(wide, QPoint(wide->width() * 5 / 100, y)), theme::shimmerBase());
    const QImage still = wide->grab().toImage();
    QCOMPARE(wide->grab().toImage(), still);
    // A block inside a card sweeps with the rest.
    QVERIFY(near(pixel(block, QPoint(block->width() / 2, block->height() / 2)), theme::shimmerHighlight()));

    // Switched off again: it starts from the beginning.
    env.motion().setReduced(false);
    QVERIFY(p->isMoving());
    QVERIFY(p->phase() < 0.5);
    QCOMPARE(progress->maximum(), 0);

    // Hidden, it rests; shown again, it moves from the start.
    p->hide();
    QVERIFY(!p->isMoving());
    p->show();
    QVERIFY(p->isMoving());

    // Reduced motion before it shows: it never moves.
    env.motion().setReduced(true);
    QWidget second;
    auto *still2 = placeholder(&second, ui::Shimmer::soft());
    second.show();
    QVERIFY(!still2->isMoving());
    QCOMPARE(still2->phase(), 0.5);
    QCOMPARE(still2->findChild<QProgressBar *>()->value(), 50);
}

void ControlsTest::placeholderIsOneAnnouncedElement()
{
    TestEnv env;
    QWidget window;
    auto *p = placeholder(&window);
    p->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(p);
    QVERIFY(element);
    QCOMPARE(element->text(QAccessible::Name), QStringLiteral("Loading account. Please wait."));
    // Its text, bars and progress bar are hidden from assistive technologies.
    QCOMPARE(element->childCount(), 0);
    QVERIFY(!element->child(0));
    // Shown: announced.
    QSignalSpy announced(&ui::announcements(), &ui::Announcements::announced);
    p->show();
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).value<QWidget *>(), static_cast<QWidget *>(p));
}

void ControlsTest::placeholderStaysUpForItsMinimumTime()
{
    // A reply 100 ms after the start keeps the placeholder up until 650 ms have passed ...
    QElapsedTimer shown;
    shown.start();
    testing::await([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(100ms); }());
    testing::await(ui::keepUpFor(shown, 650ms));
    QVERIFY2(shown.elapsed() >= 650, qPrintable(QString::number(shown.elapsed())));
    // ... and a slower one is not held further.
    QElapsedTimer slow;
    slow.start();
    testing::await([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(120ms); }());
    const qint64 before = slow.elapsed();
    testing::await(ui::keepUpFor(slow, 100ms));
    QVERIFY(slow.elapsed() - before < 100);
}

void ControlsTest::actionButtonLookAndAction()
{
    TestEnv env;
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    int pdfs = 0;
    auto *pdf = new ui::ActionButton("pdf", QStringLiteral("PDF"), &window, [&pdfs] { ++pdfs; });
    auto *idle = new ui::ActionButton("save", QStringLiteral("Save Items"), &window);
    layout->addWidget(pdf);
    layout->addWidget(idle);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(pdf->height(), 40);
    QCOMPARE(pdf->iconSize(), QSize(15, 15));
    QCOMPARE(pdf->font().weight(), QFont::ExtraBold);
    QCOMPARE(pdf->font().pointSizeF(), 10.0);
    QCOMPARE(pdf->palette().color(QPalette::ButtonText), theme::actionText());
    // Its 1-pixel border, in the middle of its top edge (without the focus, which marks it).
    pdf->clearFocus();
    QCOMPARE(pixel(pdf, QPoint(pdf->width() / 2, 0)), theme::actionBorder());
    // With no action it is shown disabled; given one it works, by click, Space and Enter.
    QVERIFY(pdf->isEnabled());
    QVERIFY(!idle->isEnabled());
    QTest::mouseClick(pdf, Qt::LeftButton);
    pdf->setFocus();
    QTest::keyClick(pdf, Qt::Key_Space);
    QTest::keyClick(pdf, Qt::Key_Return);
    QCOMPARE(pdfs, 3);
    pdf->setAction({});
    QVERIFY(!pdf->isEnabled());
    QTest::mouseClick(pdf, Qt::LeftButton);
    QCOMPARE(pdfs, 3);
}

void ControlsTest::softShadowFadesOutBelowTheCard()
{
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QRectF card(20, 20, 60, 40); // bottom edge at y = 60
    {
        QPainter p(&image);
        ui::paintSoftShadow(p, card, 10);
    }
    const auto shade = [&](int x, int y) { return 255 - image.pixelColor(x, y).red(); };
    // Darkest just below the card, fading out over a few pixels, gone 8 pixels away.
    QVERIFY(shade(50, 61) > shade(50, 63));
    QVERIFY(shade(50, 63) > shade(50, 65));
    QVERIFY(shade(50, 65) > 0);
    QCOMPARE(shade(50, 68), 0);
    // Lowered: fainter above the card than below, and never a hard line beside it.
    QVERIFY(shade(50, 18) < shade(50, 61));
    QCOMPARE(shade(50, 14), 0);
    QCOMPARE(shade(12, 40), 0);
    QVERIFY(shade(19, 40) < 40);
}

void ControlsTest::toneButtonChangesColoursSmoothly_data()
{
    QTest::addColumn<bool>("reduced");
    QTest::newRow("moving") << false;
    QTest::newRow("reduced motion") << true;
}

void ControlsTest::toneButtonChangesColoursSmoothly()
{
    QFETCH(bool, reduced);
    TestEnv env;
    env.motion().setReduced(reduced);
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *button = new ui::ToneButton("more-vert", 48, 24, &window);
    layout->addWidget(button);
    const ui::ToneColours grey{theme::greyPage(), theme::actionBorder(), theme::faintText()};
    const ui::ToneColours blue{theme::actionBlue(), theme::actionBlue(), theme::onPrimary()};
    // Before it shows, colours are taken at once.
    button->setColours(grey);
    QCOMPARE(button->shownColours(), grey);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    button->clearFocus();
    QCOMPARE(pixel(button, QPoint(10, 24)), theme::greyPage());
    QCOMPARE(pixel(button, QPoint(24, 0)), theme::actionBorder());

    // Shown, a change runs from the colours shown to the new ones (at once under reduced motion)
    // and ends on them exactly, painted.
    QElapsedTimer clock;
    clock.start();
    button->setColours(blue);
    QCOMPARE(button->colours(), blue);
    if (reduced)
        QCOMPARE(button->shownColours(), blue);
    else
        QCOMPARE(button->shownColours(), grey);
    QTRY_COMPARE(button->shownColours(), blue);
    if (!reduced)
        QVERIFY(clock.elapsed() >= ui::ToneButton::kChangeMs - 20);
    QCOMPARE(pixel(button, QPoint(10, 24)), theme::actionBlue());
    QCOMPARE(pixel(button, QPoint(24, 0)), theme::actionBlue());

    // Only the icon's colour changes back: the fill stays.
    const ui::ToneColours faintIcon{theme::actionBlue(), theme::actionBlue(), theme::faintText()};
    button->setColours(faintIcon);
    QTRY_COMPARE(button->shownColours(), faintIcon);
    QCOMPARE(pixel(button, QPoint(10, 24)), theme::actionBlue());
}

void ControlsTest::chipsChooseOneAtATime_data()
{
    QTest::addColumn<ui::ChoiceLook>("look");
    QTest::newRow("filter chips") << ui::ChoiceLook::Chips;
    QTest::newRow("type buttons") << ui::ChoiceLook::TypeButtons;
}

void ControlsTest::chipsChooseOneAtATime()
{
    QFETCH(ui::ChoiceLook, look);
    TestEnv env;
    QWidget window;
    window.resize(700, 100);
    auto *layout = new QVBoxLayout(&window);
    auto *chips = new ui::ChoiceChips({{QStringLiteral("BUSINESS"), QStringLiteral("business")},
                                       {QStringLiteral("TRUST"), QStringLiteral("trust")},
                                       {QStringLiteral("ALL"), QStringLiteral("all")}},
                                      look, &window);
    layout->addWidget(chips);
    QSignalSpy chosen(chips, &ui::ChoiceChips::chosen);
    chips->setCurrent(QStringLiteral("trust"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(chips->current(), QStringLiteral("trust"));
    QCOMPARE(chosen.count(), 0); // set by the page, not chosen by the user

    // A click chooses; choosing the chosen one again is still a choice (a report reloads).
    QTest::mouseClick(chips->chip(QStringLiteral("business")), Qt::LeftButton);
    QTest::mouseClick(chips->chip(QStringLiteral("business")), Qt::LeftButton);
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(1).at(0).toString(), QStringLiteral("business"));
    QCOMPARE(chips->current(), QStringLiteral("business"));
    QVERIFY(!chips->chip(QStringLiteral("trust"))->isChecked());

    // Keyboard: Right moves along and chooses, Enter and Space choose the focused one, and Tab
    // goes to each choice in turn (not only to the chosen one), Shift+Tab back.
    chips->chip(QStringLiteral("business"))->setFocus();
    QTest::keyClick(chips->chip(QStringLiteral("business")), Qt::Key_Right);
    QCOMPARE(chips->current(), QStringLiteral("trust"));
    int before = chosen.count();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(chosen.count(), before + 1);
    QCOMPARE(chosen.last().at(0).toString(), QStringLiteral("trust"));
    before = chosen.count();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(chosen.count(), before + 1);
    chips->chip(QStringLiteral("business"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), chips->chip(QStringLiteral("trust")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), chips->chip(QStringLiteral("all")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), chips->chip(QStringLiteral("business")));
    before = chosen.count();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(chosen.count(), before + 1);
    QCOMPARE(chips->current(), QStringLiteral("business"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);

    // The chosen look: the chips' dark fill, the type buttons' primary highlight, once the change
    // of look (180 ms) has run.
    ui::ChoiceChip *on = chips->chip(QStringLiteral("trust"));
    ui::ChoiceChip *off = chips->chip(QStringLiteral("all"));
    QTRY_COMPARE(on->chosenLook(), 1.0);
    QCOMPARE(off->chosenLook(), 0.0);
    const QPoint inside(on->width() / 2, 3);
    QCOMPARE(pixel(on, inside), look == ui::ChoiceLook::Chips ? theme::chosenChip() : theme::primaryContainer());
    QCOMPARE(pixel(off, QPoint(off->width() / 2, 3)), theme::surface());

    // The tick and the spinner go with the chosen one only, and widen it.
    const int plain = on->sizeHint().width();
    const int offPlain = off->sizeHint().width();
    chips->setTickOnCurrent(true);
    chips->setBusy(true);
    QVERIFY(on->sizeHint().width() > plain);
    QCOMPARE(off->sizeHint().width(), offPlain);
    QVERIFY(on->findChild<ui::ProgressRing *>()->isVisible());
    QVERIFY(!off->findChild<ui::ProgressRing *>()->isVisible());
    chips->setBusy(false);
    QVERIFY(!on->findChild<ui::ProgressRing *>()->isVisible());

    // Under reduced motion the look changes at once.
    env.motion().setReduced(true);
    QTest::mouseClick(off, Qt::LeftButton);
    QCOMPARE(off->chosenLook(), 1.0);
    QCOMPARE(on->chosenLook(), 0.0);
}

void ControlsTest::chipsScrollSidewaysWhenNarrow()
{
    TestEnv env;
    QWidget window;
    window.resize(220, 100);
    auto *layout = new QVBoxLayout(&window);
    QList<ui::Choice> choices;
    for (const char *label : {"Upcoming", "Today", "Tomorrow", "This Week", "Overdue", "Completed"})
        choices.append({QString::fromLatin1(label)});
    auto *chips = new ui::ChoiceChips(choices, ui::ChoiceLook::Chips, &window);
    layout->addWidget(chips);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ui::ChoiceChip *last = chips->chip(QStringLiteral("Completed"));
    // Each chip keeps its full label ...
    QCOMPARE(last->width(), last->sizeHint().width());
    // ... and the row scrolls to the chip the keyboard reaches.
    last->setFocus();
    QTRY_VERIFY(last->visibleRegion().boundingRect().width() == last->width());
}

void ControlsTest::chipsShowWholeAtAnyWidth_data()
{
    QTest::addColumn<ui::ChoiceLook>("look");
    QTest::addColumn<int>("width");
    for (int width : {1280, 700, 420, 260}) {
        QTest::addRow("filter chips %d", width) << ui::ChoiceLook::Chips << width;
        QTest::addRow("type buttons %d", width) << ui::ChoiceLook::TypeButtons << width;
    }
}

// Whether the row fits or scrolls sideways, and after the window changes width, every chip shows whole (top to bottom,
// and side to side once the keyboard reaches it), in a page's column between other controls.
void ControlsTest::chipsShowWholeAtAnyWidth()
{
    QFETCH(ui::ChoiceLook, look);
    QFETCH(int, width);
    TestEnv env;
    // A page of a navigator: a search button, the chips (its start) and the rest.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 0);
    layout->addWidget(new QPushButton(QStringLiteral("Search"), page));
    QList<ui::Choice> choices;
    const QStringList labels = look == ui::ChoiceLook::Chips ? QStringList{u"Upcoming"_s,  u"Today"_s,   u"Tomorrow"_s,
                                                                           u"This Week"_s, u"Overdue"_s, u"Completed"_s}
                                                             : QStringList{u"BUSINESS"_s, u"TRUST"_s, u"ALL"_s};
    for (const QString &label : labels)
        choices.append({label});
    auto *chips = new ui::ChoiceChips(choices, look, page);
    chips->setCurrent(labels.first());
    layout->addWidget(chips);
    layout->addWidget(new QFrame(page), 1);
    page->setFocusProxy(chips->chip(labels.first()));

    // Opened at that width, then narrowed and widened again by the user.
    QWidget window;
    window.resize(width, 400);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new Navigator(page, &window));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto showWhole = [&] {
        for (ui::ChoiceChip *chip : chips->chips()) {
            chip->setFocus();
            QTRY_VERIFY2(chip->visibleRegion().boundingRect() == chip->rect(),
                         qPrintable(QStringLiteral("%1 at %2: %3 of %4 shown")
                                        .arg(chip->text())
                                        .arg(chips->width())
                                        .arg(chip->visibleRegion().boundingRect().height())
                                        .arg(chip->height())));
            QVERIFY(chips->rect().contains(QRect(chip->mapTo(chips, QPoint(0, 0)), chip->size())));
        }
    };
    showWhole();
    if (QTest::currentTestFailed())
        return;
    window.resize(240, 400);
    QTRY_COMPARE(chips->width(), 240 - 32);
    showWhole();
    if (QTest::currentTestFailed())
        return;
    window.resize(width, 400);
    QTRY_COMPARE(chips->width(), width - 32);
    showWhole();
}

void ControlsTest::timeTextForms_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("the picker's start") << QTime(9, 0) << QStringLiteral("9:00 AM");
    QTest::newRow("after midnight") << QTime(0, 5) << QStringLiteral("12:05 AM");
    QTest::newRow("noon") << QTime(12, 0) << QStringLiteral("12:00 PM");
    QTest::newRow("afternoon") << QTime(14, 30) << QStringLiteral("2:30 PM");
    QTest::newRow("last minute") << QTime(23, 59) << QStringLiteral("11:59 PM");
    QTest::newRow("seconds are not shown") << QTime(10, 7, 45) << QStringLiteral("10:07 AM");
    QTest::newRow("no time") << QTime() << QString();
}

void ControlsTest::timeTextForms()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(time_text::clockText(time), text);
}

void ControlsTest::timePickerStartsAtNineAndHandsOnThePick()
{
    TestEnv env;
    QWidget window;
    window.show();
    // Opened without a time: 09:00; the user types 2:30 PM and confirms with Enter.
    auto picked = std::make_shared<std::optional<std::optional<QTime>>>();
    auto task = captureTime(ui::pickTime(&window, std::nullopt), picked);
    QTRY_VERIFY(ui::TimePickerDialog::current());
    ui::TimePickerDialog *dialog = ui::TimePickerDialog::current();
    QCOMPARE(dialog->editor()->time(), QTime(9, 0));
    QCOMPARE(dialog->editor()->text(), QStringLiteral("9:00 AM"));
    dialog->editor()->setTime(QTime(14, 30));
    QTest::keyClick(dialog->editor(), Qt::Key_Return);
    QTRY_VERIFY(picked->has_value());
    QCOMPARE(**picked, std::optional<QTime>(QTime(14, 30)));
    QCOMPARE(time_text::clockText(***picked), QStringLiteral("2:30 PM"));

    // Opened on a chosen time; cancelled, it gives none.
    auto cancelled = std::make_shared<std::optional<std::optional<QTime>>>();
    auto second = captureTime(ui::pickTime(&window, QTime(16, 15)), cancelled);
    QTRY_VERIFY(ui::TimePickerDialog::current());
    QCOMPARE(ui::TimePickerDialog::current()->editor()->time(), QTime(16, 15));
    QTest::mouseClick(ui::TimePickerDialog::current()->button(QStringLiteral("Cancel")), Qt::LeftButton);
    QTRY_VERIFY(cancelled->has_value());
    QVERIFY(!cancelled->value().has_value());
}

void ControlsTest::appBarWrapsActionsThatDoNotFit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("1280: one line") << 1280 << false;
    QTest::newRow("700: the actions under the title") << 700 << true;
    QTest::newRow("420: the actions wrap onto more lines") << 420 << true;
}

void ControlsTest::appBarWrapsActionsThatDoNotFit()
{
    QFETCH(int, width);
    QFETCH(bool, wrapped);
    TestEnv env;
    QWidget page;
    page.resize(width, 400);
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new ui::AppBar(QStringLiteral("Business Cashbook"), &page);
    QList<QPushButton *> actions;
    for (const char *label : {"Save PDF", "Business Receipt", "Business Cheque", "Fee Business General"}) {
        auto *b = new QPushButton(QString::fromLatin1(label));
        b->setMinimumWidth(140);
        bar->addAction(b);
        actions << b;
    }
    column->addWidget(bar);
    column->addStretch(1);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_COMPARE(bar->actionsWrapped(), wrapped);
    QTRY_COMPARE(bar->width(), width);
    // No action is cut: each lies whole inside the bar, at its full width, the title too.
    for (QPushButton *b : std::as_const(actions)) {
        const QRect inBar(b->mapTo(bar, QPoint(0, 0)), b->size());
        QVERIFY2(bar->rect().contains(inBar), qPrintable(b->text()));
        QCOMPARE(b->width(), std::max(b->sizeHint().width(), 140));
    }
    auto *title = bar->findChild<QLabel *>(QStringLiteral("appBarTitle"));
    QVERIFY(title->width() >= title->sizeHint().width());
}

void ControlsTest::newIconsAreDrawn()
{
    for (const char *name :
         {"printer", "pdf", "download", "filter", "folder", "person-add", "open-in-new", "message", "zoom", "clock"}) {
        QVERIFY2(ui::hasIcon(name), name);
        const QImage drawn = ui::icon(name, ui::IconTone::Primary).pixmap(QSize(24, 24), 1.0).toImage();
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y)
            for (int x = 0; x < drawn.width() && !inked; ++x)
                inked = qAlpha(drawn.pixel(x, y)) == 255;
        QVERIFY2(inked, name);
    }
}

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
