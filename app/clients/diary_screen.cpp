#include "clients/diary_screen.h"

#include "clients/diary_cards.h"
#include "clients/diary_entry_page.h"
#include "clients/diary_file_search_page.h"
#include "clients/diary_placeholder.h"
#include "clients/services/diary_api.h"
#include "clients/services/diary_list.h"
#include "core/ui/busy_action.h"
#include "core/ui/button_text.h"
#include "core/ui/card_list.h"
#include "core/ui/choice_chips.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/launch.h"
#include "core/ui/loading_placeholder.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/refresh_action.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/util/clock.h"
#include "core/util/off_thread.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <utility>

namespace {
// The floating "Add Event" button's distance from the lower right corner of what shows.
constexpr int kAddEventMargin = 20;
} // namespace

class DiaryScreenState {
public:
    DiaryEntries entries;
    bool loading = true;
    diary_list::Filter filter = diary_list::Filter::Upcoming;
    quint64 loadNumber = 0; // the newest load; an older one's outcome is dropped

    ui::ChoiceChips *chips = nullptr;
    ui::StatePanel *panel = nullptr;
    DiaryCards *cards = nullptr;
    QPushButton *add = nullptr;
};

DiaryScreen::DiaryScreen(QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), UserPage(QStringLiteral("DiaryScreen"), std::move(userId), std::move(lawFirm)),
      d(new DiaryScreenState)
{
    setObjectName(QStringLiteral("DiaryScreen"));
    setWindowTitle(QStringLiteral("Diary"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 0);
    layout->setSpacing(10);

    // The search-style bar opens the wizard, as the add button does.
    auto *top = new QHBoxLayout;
    auto *searchBar = new QPushButton(ui::buttonText(QStringLiteral("Search diary...")), this);
    searchBar->setObjectName(QStringLiteral("diarySearchBar"));
    searchBar->setIcon(ui::icon("search"));
    searchBar->setMinimumHeight(40);
    searchBar->setCursor(Qt::PointingHandCursor);
    ui::setRole(searchBar, "outlinedAction");
    connect(searchBar, &QPushButton::clicked, this, &DiaryScreen::_openWizard);
    top->addWidget(searchBar, 1);
    top->addWidget(ui::addRefreshAction(this, [this] { reload(); }));
    layout->addLayout(top);

    QList<ui::Choice> choices;
    for (diary_list::Filter f : diary_list::filters())
        choices.append({diary_list::filterLabel(f)});
    d->chips = new ui::ChoiceChips(choices, ui::ChoiceLook::Chips, this);
    d->chips->setObjectName(QStringLiteral("diaryFilters"));
    d->chips->setCurrent(diary_list::filterLabel(d->filter));
    connect(d->chips, &ui::ChoiceChips::chosen, this, [this](const QString &label) {
        for (diary_list::Filter f : diary_list::filters())
            if (diary_list::filterLabel(f) == label)
                d->filter = f;
        _redraw();
    });
    layout->addWidget(d->chips);

    d->cards = new DiaryCards(this);
    connect(d->cards, &DiaryCards::entryOpened, this, &DiaryScreen::_openEntry);

    d->panel = new ui::StatePanel(d->cards, this);
    d->panel->setLook({.placement = Qt::AlignTop, .margins = {0, 0, 0, 0}});
    d->panel->setLoadingWidget(makeDiaryPlaceholder(DiaryPlaceholderKind::Diary));
    d->panel->setEmptyMessage({.icon = QStringLiteral("calendar"),
                               .heading = QStringLiteral("No diary entries"),
                               .text = QStringLiteral("Press + to add a new diary entry.")});
    layout->addWidget(d->panel, 1);

    d->add =
        new QPushButton(ui::icon("add", ui::IconTone::OnPrimary), ui::buttonText(QStringLiteral("Add Event")), this);
    d->add->setObjectName(QStringLiteral("addEvent"));
    d->add->setMinimumHeight(44);
    d->add->setCursor(Qt::PointingHandCursor);
    ui::setRole(d->add, "primary");
    connect(d->add, &QPushButton::clicked, this, &DiaryScreen::_openWizard);
    // The button floats over the list at the lower right of what shows of the diary, and the
    // list ends with room for it, so its last card can be scrolled above the button.
    d->add->resize(d->add->sizeHint().expandedTo(QSize(140, 44)));
    ui::pinToVisibleCorner(d->add, kAddEventMargin);
    d->cards->list()->setEndRoom(d->add->height() + kAddEventMargin + 8);

    // The chosen chip starts: the arrow keys change the filter and Tab reaches the cards.
    ui::setStartControl(this, d->chips->chip(diary_list::filterLabel(d->filter)));

    // The headings and days text follow the calendar: a new day redraws the list.
    auto *dayWatch = new QTimer(this);
    dayWatch->setInterval(60 * 1000);
    connect(dayWatch, &QTimer::timeout, this, [this] {
        if (app_clock::today() != d->cards->today())
            _redraw();
    });
    dayWatch->start();

    _redraw();
    ui::launch(_loadDiary());
}

DiaryScreen::~DiaryScreen() = default;

const DiaryEntries &DiaryScreen::entries() const
{
    return d->entries;
}

QStringList DiaryScreen::rowTexts() const
{
    return d->cards->rowTexts();
}

void DiaryScreen::reload()
{
    ui::launch(_loadDiary());
}

void DiaryScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d->add->resize(d->add->sizeHint().expandedTo(QSize(140, 44)));
}

void DiaryScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (app_clock::today() != d->cards->today())
        _redraw();
}

QCoro::Task<void> DiaryScreen::_loadDiary()
{
    QPointer<DiaryScreen> self(this);
    const quint64 number = ++d->loadNumber;
    d->loading = true;
    _redraw();
    QElapsedTimer shown;
    shown.start();
    auto loading = DiaryApi::loadEntries(userId());
    ui::Outcome<DiaryEntries> outcome = co_await ui::attempt(std::move(loading));
    // A screen closed or loading again meanwhile keeps no placeholder up.
    if (!self || number != d->loadNumber)
        co_return;
    co_await ui::keepUpFor(shown, std::chrono::milliseconds(850));
    if (!self || number != d->loadNumber)
        co_return;
    d->loading = false;
    DiaryEntries previous;
    if (outcome)
        previous = std::exchange(d->entries, std::move(*outcome.value));
    _redraw();
    // The cards hold the new records now; the previous load's go on the thread pool, where
    // freeing a hundred thousand of them keeps the UI thread waiting for nothing.
    if (!previous.isEmpty())
        off_thread::release(std::move(previous));
    if (!outcome)
        ui::showMessage(this, QStringLiteral("Could not load diary: ") + outcome.failureText());
}

void DiaryScreen::_redraw()
{
    d->cards->showEntries(d->entries, d->filter, app_clock::today());
    d->panel->setState(d->loading, std::nullopt, !d->cards->isEmpty());
}

void DiaryScreen::_openEntry(const std::shared_ptr<DiaryEntry> &entry)
{
    Navigator *nav = Navigator::of(this);
    // A second click while the item page opens finds the screen covered and opens nothing.
    if (!entry || !nav || nav->top() != Navigator::routeOf(this))
        return;
    QPointer<DiaryScreen> self(this);
    auto changed = [self] {
        if (self)
            self->_redraw();
    };
    auto deleted = [self, entry] {
        if (self)
            self->d->entries.removeIf([&entry](const std::shared_ptr<DiaryEntry> &e) { return e == entry; });
    };
    nav->push(new DiaryEntryPage(userId(), lawFirm(), entry, changed, deleted));
}

void DiaryScreen::_openWizard()
{
    Navigator *nav = Navigator::of(this);
    if (!nav || nav->top() != Navigator::routeOf(this))
        return;
    QPointer<DiaryScreen> self(this);
    nav->push(new DiaryFileSearchPage(userId(), lawFirm(), [self](const DiaryEntry &entry) {
        if (self)
            self->_added(entry);
    }));
}

void DiaryScreen::_added(const DiaryEntry &entry)
{
    d->entries.append(std::make_shared<DiaryEntry>(entry));
    _redraw();
}
