/*
 * Builds the page for one diary item: a title bar with the delete button, a scrolling column with
 * a header card, info cards and the complete and move buttons, and two layers over the content
 * below the bar. DiaryEntryPageState holds the record it shares with the list, the list's
 * callbacks and one work flag. idle() gates every action, and _update() sets every button's
 * enabled state and the moving layer from it. Each action coroutine checks idle, picks or asks
 * where it needs to, sets the flag and awaits its DiaryApi request through ui::attempt. It then
 * writes the result to the list's record through ListHandles before it checks whether the page
 * still exists.
 */
#include "clients/diary_entry_page.h"

#include "clients/diary_celebration_layer.h"
#include "clients/diary_wizard_parts.h"
#include "clients/services/diary_api.h"
#include "clients/services/diary_celebration.h"
#include "core/ui/app_bar.h"
#include "core/ui/busy_action.h"
#include "core/ui/busy_button.h"
#include "core/ui/button_text.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/util/date_text.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The request now running; None means no request, and together with celebrating it decides idle().
enum class EntryWork { None, Moving, Completing, Deleting };

// The layer over the page while a move runs: it takes every click and shows a spinner with
// "Moving diary item...".
class MovingLayer : public QWidget {
public:
    // Starts hidden; _update() shows and raises it only while work is Moving, and resizeEvent()
    // places it.
    explicit MovingLayer(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("movingLayer"));
        // Lets the style sheet paint the layer's background; a plain QWidget subclass paints no
        // style sheet background without it.
        setAttribute(Qt::WA_StyledBackground);
        auto *centre = new QVBoxLayout(this);
        auto *box = new QFrame(this);
        box->setObjectName(QStringLiteral("movingBox"));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(20, 16, 20, 16);
        row->addWidget(new ui::ProgressRing(box, 22));
        row->addWidget(new QLabel(QStringLiteral("Moving diary item..."), box));
        centre->addWidget(box, 0, Qt::AlignCenter);
        hide();
    }
};

} // namespace

// The page's state behind the d pointer, read and written by the constructor, _update() and the
// three action coroutines.
class DiaryEntryPageState {
public:
    // Shared with the diary list, so a write here changes the list's own record.
    std::shared_ptr<DiaryEntry> entry;
    std::function<void()> onChanged;
    std::function<void()> onDeleted;
    EntryWork work = EntryWork::None;
    // Set only when a completion succeeds and never cleared here, so the actions stay disabled
    // until the page leaves.
    bool celebrating = false;

    QToolButton *remove = nullptr;
    QPushButton *complete = nullptr;
    QPushButton *move = nullptr;
    QWidget *content = nullptr;
    // Filled in the order the cards are added, so it holds only the optional labels whose card was
    // shown.
    QStringList labels;
    MovingLayer *moving = nullptr;
    DiaryCelebrationLayer *celebration = nullptr;

    bool idle() const { return work == EntryWork::None && !celebrating; }
};

DiaryEntryPage::DiaryEntryPage(QString userId, QString lawFirm, std::shared_ptr<DiaryEntry> entry,
                               std::function<void()> onChanged, std::function<void()> onDeleted, QWidget *parent)
    : QWidget(parent), UserPage(QStringLiteral("DiaryEntryPage"), std::move(userId), std::move(lawFirm)),
      d(new DiaryEntryPageState)
{
    d->entry = std::move(entry);
    d->onChanged = std::move(onChanged);
    d->onDeleted = std::move(onDeleted);
    setObjectName(QStringLiteral("DiaryEntryPage"));
    setWindowTitle(QStringLiteral("Diary Details"));
    // Stays valid for the constructor because d->entry keeps the record alive.
    const DiaryEntry &e = *d->entry;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new ui::AppBar(QStringLiteral("Diary Details"), this);
    d->remove = ui::iconButton(bar, QStringLiteral("deleteDiaryItem"), "delete", QStringLiteral("Delete"), 22);
    d->remove->setIcon(ui::icon("delete", ui::IconTone::Danger));
    connect(d->remove, &QToolButton::clicked, this, [this] { ui::launch(_showDelete()); });
    bar->addAction(d->remove);
    layout->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    d->content = new QWidget(scroll);
    auto *column = new QVBoxLayout(d->content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(new DiaryHeaderCard(e.fileName, e.reference, d->content));
    // Records the label before adding the card, so cardLabels() always matches the cards on
    // screen.
    auto card = [&](const QString &label, const QString &value) {
        d->labels.append(label);
        column->addWidget(new DiaryInfoCard(label, value, d->content));
    };
    card(QStringLiteral("CATEGORY"), e.category);
    card(QStringLiteral("DIARY ITEM"), e.title);
    card(QStringLiteral("DATE"), date_text::longDayMonth(e.date.date()));
    // For example, an entry with no time and empty notes gets five cards: CATEGORY, DIARY ITEM,
    // DATE, REMINDER and PRIORITY.
    if (e.time)
        card(QStringLiteral("TIME"), *e.time);
    card(QStringLiteral("REMINDER"), e.reminder);
    card(QStringLiteral("PRIORITY"), e.priority);
    if (!e.notes.isEmpty())
        card(QStringLiteral("NOTES"), e.notes);
    column->addSpacing(6);

    // The button starts with no text; _update() gives it its text and icon from the completed
    // flag.
    d->complete = ui::primaryButton(QString(), d->content);
    d->complete->setObjectName(QStringLiteral("markComplete"));
    connect(d->complete, &QPushButton::clicked, this, [this] { ui::launch(_markComplete()); });
    column->addWidget(d->complete);
    d->move = new QPushButton(ui::icon("calendar", ui::IconTone::Action),
                              ui::buttonText(QStringLiteral("Move to Another Date")), d->content);
    d->move->setObjectName(QStringLiteral("moveDate"));
    d->move->setMinimumHeight(44);
    ui::setRole(d->move, "outlinedAction");
    connect(d->move, &QPushButton::clicked, this, [this] { ui::launch(_showMoveDate()); });
    column->addWidget(d->move);
    column->addStretch(1);
    scroll->setWidget(d->content);
    layout->addWidget(scroll, 1);

    // The layers sit outside the layout, and resizeEvent() places them; they are created after the
    // content, so they stack above it.
    d->moving = new MovingLayer(this);
    d->celebration = new DiaryCelebrationLayer(e.title, this);
    ui::setStartControl(this, d->complete->isEnabled() ? static_cast<QWidget *>(d->complete) : d->move);
    // Sets the button texts, icons and enabled states and hides the moving layer, since work
    // starts as None.
    _update();
}

DiaryEntryPage::~DiaryEntryPage() = default;

const DiaryEntry &DiaryEntryPage::entry() const
{
    return *d->entry;
}

bool DiaryEntryPage::isMoving() const
{
    return d->work == EntryWork::Moving;
}

bool DiaryEntryPage::isCelebrating() const
{
    return d->celebrating;
}

QStringList DiaryEntryPage::cardLabels() const
{
    return d->labels;
}

QPushButton *DiaryEntryPage::completeButton() const
{
    return d->complete;
}

QPushButton *DiaryEntryPage::moveButton() const
{
    return d->move;
}

QToolButton *DiaryEntryPage::deleteButton() const
{
    return d->remove;
}

void DiaryEntryPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Both layers cover the content below the title bar.
    const int top = d->remove->parentWidget() ? d->remove->parentWidget()->geometry().bottom() + 1 : 0;
    // For example, a title bar whose bottom row is 55 gives a top of 56, and both layers get the
    // remaining height(), minus 56, below it.
    const QRect below(0, top, width(), height() - top);
    d->moving->setGeometry(below);
    d->celebration->setGeometry(below);
}

void DiaryEntryPage::_update()
{
    // A completed item keeps the complete button disabled even when the page is idle.
    const bool completed = d->entry->completed;
    d->complete->setText(ui::buttonText(completed ? QStringLiteral("Completed") : QStringLiteral("Mark as Complete")));
    d->complete->setIcon(ui::icon("check-circle", completed ? ui::IconTone::Faint : ui::IconTone::OnPrimary));
    d->complete->setEnabled(!completed && d->idle());
    d->move->setEnabled(d->idle());
    d->remove->setEnabled(d->idle());
    // Only the moving layer follows the work flag; the celebration layer is shown by its own
    // start().
    d->moving->setVisible(d->work == EntryWork::Moving);
    if (d->moving->isVisible())
        d->moving->raise();
}

void DiaryEntryPage::_backToList()
{
    Navigator *nav = Navigator::of(this);
    // Pops only while this page is the current route, so a late timer or request never pops a page
    // pushed above it.
    if (nav && nav->isCurrent(Navigator::routeOf(this)))
        nav->pop();
}

QCoro::Task<void> DiaryEntryPage::_showMoveDate()
{
    if (!d->idle())
        co_return;
    // Lets every step after an await detect that the page was destroyed, before it touches d.
    QPointer<DiaryEntryPage> self(this);
    const QDate first(2000, 1, 1);
    const QDate last(2100, 12, 31);
    const QDate current = d->entry->date.date();
    // Keeps the picker's initial day inside its range; an item dated in 1995 opens the picker on 1
    // January 2000.
    const QDate initial = std::clamp(current, first, last);
    auto picking = ui::pickDate(this, initial, first, last, QStringLiteral("Move Diary Item"), QStringLiteral("Cancel"),
                                QStringLiteral("Move"));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    // Picking the same day shows a message and sends no request.
    if (*picked == current) {
        ui::showMessage(this, QStringLiteral("This diary item is already on that date."), 4000);
        co_return;
    }
    // "Move" is the default answer: Enter moves.
    auto asking = ui::ask(this, QStringLiteral("Move Diary Item?"),
                          QStringLiteral("Move this diary item from ") + date_text::longDayMonth(current) +
                              QStringLiteral(" to ") + date_text::longDayMonth(*picked) + QStringLiteral("?"),
                          {QStringLiteral("Cancel"), QStringLiteral("Move")}, false, 1);
    const std::optional<int> answer = co_await std::move(asking);
    // Answer 1 is "Move". Idle is checked again because another action may have started while the
    // dialog was open.
    if (!self || answer != 1 || !d->idle())
        co_return;
    d->work = EntryWork::Moving;
    ui::closeMessage(this, true);
    // Disables all three actions and shows the moving layer until the request ends.
    _update();
    // The list's record and its callbacks outlive the page: a move the server confirms after the
    // user has left still reaches the list.
    const ListHandles list = listHandles();
    auto moving = DiaryApi::moveDiaryItem(userId(), list.entry->id, *picked);
    const ui::Outcome<void> outcome = co_await ui::attempt(std::move(moving));
    if (outcome) {
        // The record moves to midnight of the picked day; its separate time field is left as it
        // was.
        list.entry->date = QDateTime(*picked, QTime(0, 0));
        // Runs even when the page has gone, so the list redraws with the new date.
        list.changed();
    }
    if (!self)
        co_return;
    // The flag is reset before any failure message, so the actions are enabled again on failure
    // too.
    d->work = EntryWork::None;
    _update();
    if (!outcome) {
        ui::showMessage(this, QStringLiteral("Could not move diary item: ") + outcome.failureText(), 4000,
                        ui::MessageTone::Failure);
        co_return;
    }
    _backToList();
}

QCoro::Task<void> DiaryEntryPage::_markComplete()
{
    // An item that is already completed sends no request.
    if (!d->idle() || d->entry->completed)
        co_return;
    QPointer<DiaryEntryPage> self(this);
    d->work = EntryWork::Completing;
    ui::closeMessage(this, true);
    _update();
    const ListHandles list = listHandles();
    auto completing = DiaryApi::completeDiaryItem(userId(), list.entry->id);
    const ui::Outcome<void> outcome = co_await ui::attempt(std::move(completing));
    // Written before the page check, so the list's record is marked even if the user has left.
    if (outcome)
        list.entry->completed = true;
    if (!self) {
        // With the page gone, only the list is told; no celebration runs.
        if (outcome)
            list.changed();
        co_return;
    }
    d->work = EntryWork::None;
    if (!outcome) {
        // On failure the actions are enabled again and the item stays uncompleted.
        _update();
        ui::showMessage(this, QStringLiteral("Could not mark diary item as completed: ") + outcome.failureText(), 4000,
                        ui::MessageTone::Failure);
        co_return;
    }
    // Set before _update(), so the buttons stay disabled and the complete button reads "Completed"
    // from the shared record.
    d->celebrating = true;
    _update();
    list.changed();
    d->celebration->start();
    // The timer belongs to this page, so it is dropped if the page is destroyed first;
    // _backToList() still pops only when this page is current.
    QTimer::singleShot(diary_celebration::durationMs, this, &DiaryEntryPage::_backToList);
}

QCoro::Task<void> DiaryEntryPage::_showDelete()
{
    if (!d->idle())
        co_return;
    QPointer<DiaryEntryPage> self(this);
    auto asking = ui::ask(this, QStringLiteral("Delete Diary Item?"),
                          QStringLiteral("This diary item will be permanently removed."),
                          {QStringLiteral("Cancel"), QStringLiteral("Delete")}, true);
    const std::optional<int> answer = co_await std::move(asking);
    // Answer 1 is "Delete"; idle is checked again for an action started while the dialog was open.
    if (!self || answer != 1 || !d->idle())
        co_return;
    d->work = EntryWork::Deleting;
    ui::closeMessage(this, true);
    _update();
    const ListHandles list = listHandles();
    auto deleting = DiaryApi::deleteDiaryItem(userId(), list.entry->id);
    const ui::Outcome<void> outcome = co_await ui::attempt(std::move(deleting));
    if (outcome) {
        // The list drops the record before it redraws, so the deleted item no longer shows.
        list.deleted();
        list.changed();
    }
    if (!self)
        co_return;
    d->work = EntryWork::None;
    _update();
    if (!outcome) {
        ui::showMessage(this, QStringLiteral("Could not delete diary item: ") + outcome.failureText(), 4000,
                        ui::MessageTone::Failure);
        co_return;
    }
    _backToList();
}

DiaryEntryPage::ListHandles DiaryEntryPage::listHandles() const
{
    // Copies the shared record and both callbacks, so an action can keep them after the page is
    // destroyed.
    return {d->entry, d->onChanged, d->onDeleted};
}

void DiaryEntryPage::ListHandles::changed() const
{
    // An empty callback is allowed and does nothing; deleted() works the same way.
    if (onChanged)
        onChanged();
}

void DiaryEntryPage::ListHandles::deleted() const
{
    if (onDeleted)
        onDeleted();
}
