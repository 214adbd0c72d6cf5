#include "clients/diary_screen.h"

#include "clients/diary_entry_page.h"
#include "clients/diary_file_search_page.h"
#include "clients/diary_placeholder.h"
#include "clients/services/diary_api.h"
#include "clients/services/diary_list.h"
#include "core/ui/busy_action.h"
#include "core/ui/card_list.h"
#include "core/ui/choice_chips.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/loading_placeholder.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/refresh_action.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/util/clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

namespace {

constexpr int kDiaryHeadingHeight = 34;
constexpr int kDiaryCardHeight = 126;
constexpr int kDiaryCardPad = 12;
constexpr int kDateBlockWidth = 70;
constexpr int kDateBlockHeight = 75;

// One row of the list: a date heading, or an item's card.
struct DiaryRow {
    QString heading;
    std::shared_ptr<DiaryEntry> entry;
};

// The urgency's colour, from the palette.
QColor diaryToneColour(diary_list::Tone tone)
{
    switch (tone) {
    case diary_list::Tone::Orange:
        return theme::soonOrange();
    case diary_list::Tone::Green:
        return theme::laterGreen();
    case diary_list::Tone::Red:
        break;
    }
    return theme::urgentRed();
}

QColor diaryToneTint(diary_list::Tone tone)
{
    switch (tone) {
    case diary_list::Tone::Orange:
        return theme::soonOrangeTint();
    case diary_list::Tone::Green:
        return theme::laterGreenTint();
    case diary_list::Tone::Red:
        break;
    }
    return theme::urgentRedTint();
}

QColor diaryTagColour(const QString &category)
{
    switch (diary_list::tagColour(category)) {
    case diary_list::TagColour::Blue:
        return theme::actionBlue();
    case diary_list::TagColour::Red:
        return theme::urgentRed();
    case diary_list::TagColour::Violet:
        return theme::tagViolet();
    case diary_list::TagColour::Cyan:
        return theme::tagCyan();
    case diary_list::TagColour::Slate:
        break;
    }
    return theme::tagSlate();
}

} // namespace

class DiaryScreenState {
public:
    DiaryEntries entries;
    bool loading = true;
    diary_list::Filter filter = diary_list::Filter::Upcoming;
    quint64 loadNumber = 0; // the newest load; an older one's outcome is dropped
    QDate today;
    QList<DiaryRow> rows;

    ui::ChoiceChips *chips = nullptr;
    ui::StatePanel *panel = nullptr;
    ui::CardModel *model = nullptr;
    ui::CardList *list = nullptr;
    QPushButton *add = nullptr;

    // The rows the chosen chip shows today, under their headings.
    void recompute()
    {
        today = app_clock::today();
        rows.clear();
        const DiaryEntries shown = diary_list::filteredEntries(entries, filter, today);
        for (const diary_list::Group &group : diary_list::grouped(shown, today)) {
            rows.append({group.heading, nullptr});
            for (const std::shared_ptr<DiaryEntry> &entry : group.entries)
                rows.append({QString(), entry});
        }
    }

    std::shared_ptr<DiaryEntry> entryAt(int row) const
    {
        return row >= 0 && row < rows.size() ? rows[row].entry : nullptr;
    }
};

namespace {

// A diary card: the date block tinted by urgency, the file name, reference, category tag and
// title, the urgency bar with the days text, and a chevron; a heading row is a capitalised date
// group.
class DiaryCardPainter : public ui::CardPainter {
public:
    explicit DiaryCardPainter(const DiaryScreenState *state) : m_state(state) {}

    int height(int row, int) const override
    {
        return isHeading(row) ? kDiaryHeadingHeight : kDiaryCardHeight;
    }

    bool isHeading(int row) const override
    {
        return row >= 0 && row < m_state->rows.size() && !m_state->rows[row].entry;
    }

    bool activates(int row) const override { return !isHeading(row); }

    void paint(QPainter *p, const QRect &rect, int row) const override
    {
        if (row < 0 || row >= m_state->rows.size())
            return;
        if (isHeading(row)) {
            QFont font = QApplication::font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 0.9);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
            p->setFont(font);
            p->setPen(theme::subtleText());
            p->drawText(rect.adjusted(4, 8, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_state->rows[row].heading);
            return;
        }
        paintCard(p, rect, *m_state->rows[row].entry);
    }

private:
    void paintCard(QPainter *p, const QRect &rect, const DiaryEntry &entry) const
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QDate day = entry.date.date();
        const qint64 days = diary_list::daysRemaining(entry.date, m_state->today);
        const diary_list::Urgency urgency = diary_list::urgency(days);
        const QColor tone = diaryToneColour(urgency.tone);
        const QFont base = QApplication::font();

        // The date block.
        const QRect block(rect.left() + kDiaryCardPad, rect.top() + (rect.height() - kDateBlockHeight) / 2,
                          kDateBlockWidth, kDateBlockHeight);
        QPainterPath blockPath;
        blockPath.addRoundedRect(block, 12, 12);
        p->fillPath(blockPath, diaryToneTint(urgency.tone));
        QFont dayFont = base;
        dayFont.setBold(true);
        dayFont.setPointSizeF(base.pointSizeF() * 1.8);
        p->setFont(dayFont);
        p->setPen(tone);
        p->drawText(QRect(block.left(), block.top() + 4, block.width(), 34), Qt::AlignCenter, QString::number(day.day()));
        QFont small = base;
        small.setBold(true);
        small.setPointSizeF(base.pointSizeF() * 0.75);
        p->setFont(small);
        p->drawText(QRect(block.left(), block.top() + 38, block.width(), 16), Qt::AlignCenter,
                    diary_list::monthShort(day));
        const QFontMetrics smallMetrics(small);
        p->drawText(QRect(block.left() + 3, block.top() + 54, block.width() - 6, 16), Qt::AlignCenter,
                    smallMetrics.elidedText(diary_list::weekday(day), Qt::ElideRight, block.width() - 6));

        // The chevron.
        const int chevronSize = 18;
        const QRect chevron(rect.right() - kDiaryCardPad - chevronSize + 1, rect.center().y() - chevronSize / 2,
                            chevronSize, chevronSize);
        p->drawPixmap(chevron, ui::iconPixmap("chevron-right", chevronSize, nullptr, ui::IconTone::Faint));

        // The middle column.
        const int left = block.right() + 1 + 14;
        const int width = chevron.left() - 10 - left;
        int y = rect.top() + kDiaryCardPad;
        QFont nameFont = base;
        nameFont.setBold(true);
        const QFontMetrics nameMetrics(nameFont);
        p->setFont(nameFont);
        p->setPen(theme::strongText());
        const QStringList nameLines = twoLines(entry.fileName, nameMetrics, width);
        for (const QString &line : nameLines) {
            p->drawText(QRect(left, y, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += nameMetrics.height();
        }
        if (nameLines.size() < 2)
            y += nameMetrics.height() / 2;
        p->setFont(base);
        const QFontMetrics baseMetrics(base);
        p->setPen(theme::mutedText());
        p->drawText(QRect(left, y, width, baseMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    baseMetrics.elidedText(entry.reference, Qt::ElideRight, width));
        y += baseMetrics.height() + 4;

        // The category tag and the title.
        QFont tagFont = small;
        const QFontMetrics tagMetrics(tagFont);
        const QColor tag = diaryTagColour(entry.category);
        const int tagWidth = std::min(width / 2, tagMetrics.horizontalAdvance(entry.category) + 14);
        const QRect tagRect(left, y, tagWidth, tagMetrics.height() + 6);
        QColor tagFill = tag;
        tagFill.setAlphaF(0.09);
        QPainterPath tagPath;
        tagPath.addRoundedRect(tagRect, 6, 6);
        p->fillPath(tagPath, tagFill);
        p->setFont(tagFont);
        p->setPen(tag);
        p->drawText(tagRect, Qt::AlignCenter,
                    tagMetrics.elidedText(entry.category, Qt::ElideRight, tagRect.width() - 8));
        p->setFont(base);
        p->setPen(theme::text());
        const QRect titleRect(tagRect.right() + 9, y, width - tagWidth - 8, tagRect.height());
        p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                    baseMetrics.elidedText(entry.title, Qt::ElideRight, std::max(0, titleRect.width())));
        y += tagRect.height() + 8;

        // The urgency bar and the days text.
        const QString daysText = diary_list::daysText(days);
        p->setFont(small);
        const int textWidth = smallMetrics.horizontalAdvance(daysText);
        const int barWidth = std::max(20, std::min(120, width - textWidth - 10));
        const QRectF track(left, y + (smallMetrics.height() - 4) / 2.0, barWidth, 4);
        p->setPen(Qt::NoPen);
        p->setBrush(theme::progressTrack());
        p->drawRoundedRect(track, 2, 2);
        p->setBrush(tone);
        p->drawRoundedRect(QRectF(track.left(), track.top(), track.width() * urgency.barPercent / 100.0, 4), 2, 2);
        p->setPen(tone);
        p->drawText(QRect(int(track.right()) + 10, y, width - barWidth - 10, smallMetrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, daysText);
        p->restore();
    }

    // The text on at most two lines, the second cut with an ellipsis.
    static QStringList twoLines(const QString &text, const QFontMetrics &metrics, int width)
    {
        if (width <= 0 || metrics.horizontalAdvance(text) <= width)
            return {text};
        int cut = int(text.size());
        while (cut > 0 && metrics.horizontalAdvance(text.left(cut)) > width)
            --cut;
        const qsizetype space = text.left(cut).lastIndexOf(QLatin1Char(' '));
        if (space > 0)
            cut = int(space);
        return {text.left(cut), metrics.elidedText(text.mid(cut).trimmed(), Qt::ElideRight, width)};
    }

    const DiaryScreenState *m_state;
};

} // namespace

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
    auto *searchBar = new QPushButton(QStringLiteral("Search diary..."), this);
    searchBar->setObjectName(QStringLiteral("diarySearchBar"));
    searchBar->setIcon(ui::icon("search"));
    searchBar->setMinimumHeight(40);
    searchBar->setCursor(Qt::PointingHandCursor);
    searchBar->setStyleSheet(QStringLiteral("text-align: left; padding-left: 12px;"));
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

    d->model = new ui::CardModel(this);
    d->model->setText([this](int row) {
        if (row < 0 || row >= d->rows.size())
            return QString();
        const DiaryRow &r = d->rows[row];
        return r.entry ? r.entry->title + QStringLiteral(" | ") + r.entry->fileName : r.heading;
    });
    d->list = new ui::CardList(d->model, new DiaryCardPainter(d.get()), this);
    d->list->setObjectName(QStringLiteral("diaryList"));
    d->list->setCardMargins(0, 5);
    connect(d->list, &ui::CardList::cardActivated, this, &DiaryScreen::_openEntry);

    d->panel = new ui::StatePanel(d->list, this);
    d->panel->setLook({.placement = Qt::AlignTop, .margins = {0, 0, 0, 0}});
    d->panel->setLoadingWidget(makeDiaryPlaceholder(DiaryPlaceholderKind::Diary));
    d->panel->setEmptyMessage({.icon = QStringLiteral("calendar"),
                               .heading = QStringLiteral("No diary entries"),
                               .text = QStringLiteral("Press + to add a new diary entry.")});
    layout->addWidget(d->panel, 1);

    d->add = new QPushButton(ui::icon("add", ui::IconTone::OnPrimary), QStringLiteral("Add Event"), this);
    d->add->setObjectName(QStringLiteral("addEvent"));
    d->add->setMinimumHeight(44);
    d->add->setCursor(Qt::PointingHandCursor);
    ui::setRole(d->add, "primary");
    connect(d->add, &QPushButton::clicked, this, &DiaryScreen::_openWizard);

    // The chosen chip starts: the arrow keys change the filter and Tab reaches the cards.
    setFocusProxy(d->chips->chip(diary_list::filterLabel(d->filter)));

    // The headings and days text follow the calendar: a new day redraws the list.
    auto *dayWatch = new QTimer(this);
    dayWatch->setInterval(60 * 1000);
    connect(dayWatch, &QTimer::timeout, this, [this] {
        if (app_clock::today() != d->today)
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
    QStringList texts;
    for (int row = 0; row < d->rows.size(); ++row)
        texts.append(d->model->data(d->model->index(row), Qt::DisplayRole).toString());
    return texts;
}

void DiaryScreen::reload()
{
    ui::launch(_loadDiary());
}

void DiaryScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize hint = d->add->sizeHint().expandedTo(QSize(140, 44));
    d->add->setGeometry(width() - hint.width() - 20, height() - hint.height() - 20, hint.width(), hint.height());
    d->add->raise();
}

void DiaryScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (app_clock::today() != d->today)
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
    co_await ui::keepUpFor(shown, std::chrono::milliseconds(850));
    if (!self || number != d->loadNumber)
        co_return;
    d->loading = false;
    if (outcome)
        d->entries = std::move(*outcome.value);
    _redraw();
    if (!outcome)
        ui::showMessage(this, QStringLiteral("Could not load diary: ") + outcome.failureText());
}

void DiaryScreen::_redraw()
{
    d->recompute();
    d->model->setCount(int(d->rows.size()));
    d->model->refresh();
    d->panel->setState(d->loading, std::nullopt, !d->rows.isEmpty());
}

void DiaryScreen::_openEntry(int row)
{
    const std::shared_ptr<DiaryEntry> entry = d->entryAt(row);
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
