/*
 * Shows diary items as a scrolling list of cards grouped under date headings. showEntries filters
 * and groups the items into one flat row list kept in DiaryCardRows; a row with no entry is a
 * heading. The model gets only the row count and a text callback. DiaryCardPainter reads the same
 * rows through a const pointer to size and paint each row, so the rows must be changed only
 * through showEntries, which updates the model's count afterwards. Font measures for card heights
 * are cached and retaken when the application font changes, and a counter tallies paint calls.
 */
#include "clients/diary_cards.h"

#include "core/ui/card_list.h"
#include "core/ui/elided_label.h"
#include "core/ui/icons.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <optional>

// One row of the list: a date heading, or an item's card.
struct DiaryRow {
    // Empty for a card row.
    QString heading;
    // Null marks a heading row; isHeading, entryAt, the model's text callback and the activation
    // handler all rely on this.
    std::shared_ptr<DiaryEntry> entry;
};

// The rows shown and the day they were worked out for, with the fonts' measures a card's height
// needs (taken once for all rows: a list of 100,000 items measures every card when it is laid out).
class DiaryCardRows {
public:
    QList<DiaryRow> rows;
    QDate today;
    // Mutable because the painter only holds a const pointer. It counts every paint call, headings
    // included, until resetPaintedRows sets it back to 0.
    mutable qint64 painted = 0;

    struct Measures {
        QFont base; // the application's font they were taken for
        QFont name;
        int nameLineHeight = 0;
        int nameWidestCharacter = 0;
        int baseLineHeight = 0;
    };
    // Stays empty until the first card height is asked for.
    mutable std::optional<Measures> measures;

    const Measures &measured() const
    {
        const QFont base = QApplication::font();
        // Comparing against the stored base font means a change to the application font is picked
        // up on the next call, so heights follow the new font.
        if (!measures || measures->base != base) {
            Measures m;
            m.base = base;
            m.name = base;
            m.name.setBold(true);
            const QFontMetrics nameMetrics(m.name);
            m.nameLineHeight = nameMetrics.height();
            // The widest glyph, which gives fitsOneLine an upper bound on any ASCII name's width
            // without measuring it.
            m.nameWidestCharacter = nameMetrics.maxWidth();
            m.baseLineHeight = QFontMetrics(base).height();
            measures = m;
        }
        return *measures;
    }
};

namespace {

// Fixed height of a heading row, whatever the list width.
constexpr int kDiaryHeadingHeight = 34;
constexpr int kDiaryCardPad = 12;
constexpr int kDateBlockWidth = 70;
// Also the least content height: a card is never shorter than 75 + 2 × 12 = 99 pixels.
constexpr int kDateBlockHeight = 75;

// The urgency's colour, from the palette.
QColor diaryToneColour(diary_list::Tone tone)
{
    // Red, and any value not listed, falls through to the urgent red.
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

// The pale counterpart of diaryToneColour, used to fill the date block behind text in the full
// tone. It has the same red fallback.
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
    // Slate, and any value not listed, falls through to the slate colour.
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

namespace {

// A diary card: the date block tinted by urgency, the file name, reference, category tag and
// title, the urgency bar with the days text, and a chevron; a heading row is a capitalised date
// group.
class DiaryCardPainter : public ui::CardPainter {
public:
    explicit DiaryCardPainter(const DiaryCardRows *state) : m_state(state) {}

    int height(int row, int width) const override
    {
        // Heading rows have a fixed height, and rows outside the list get 0.
        if (isHeading(row))
            return kDiaryHeadingHeight;
        if (row < 0 || row >= m_state->rows.size())
            return 0;
        // The file name takes one or two lines; the reference, tag and bar one each.
        const DiaryCardRows::Measures &m = m_state->measured();
        // Takes off the padding on both sides, the date block, the 14-pixel gap after it, and 28
        // for the 18-pixel chevron plus its 10-pixel gap. This equals the middle column width that
        // paintCard lays out, which is width − 136; for a 400-pixel list that is 264.
        const int nameWidth = width - 2 * kDiaryCardPad - kDateBlockWidth - 14 - 28;
        const int nameLines = fitsOneLine(m_state->rows[row].entry->fileName, m, nameWidth) ? 1 : 2;
        // The reference, tag and bar lines are all counted at the base line height, with 4, 14 and
        // 8 pixels added for the gaps and padding between them. For example, a two-line name at 17
        // pixels and a base height of 16 gives 34 + 48 + 26 = 108, so the card is 108 + 24 = 132.
        const int content = nameLines * m.nameLineHeight + 3 * m.baseLineHeight + 4 + 14 + 8;
        return std::max(kDateBlockHeight, content) + 2 * kDiaryCardPad;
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
        // Counted before the heading check, so headings add to the tally too.
        ++m_state->painted;
        if (isHeading(row)) {
            QFont font = QApplication::font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 0.9);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
            p->setFont(font);
            p->setPen(theme::subtleText());
            // The 8-pixel top inset moves the heading text toward the lower part of its 34-pixel
            // row.
            p->drawText(rect.adjusted(4, 8, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_state->rows[row].heading);
            return;
        }
        paintCard(p, rect, *m_state->rows[row].entry);
    }

private:
    void paintCard(QPainter *p, const QRect &rect, const DiaryEntry &entry) const
    {
        // The matching restore at the end undoes the render hint, fonts, pens and brush set below,
        // so the list's painter is left unchanged.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QDate day = entry.date.date();
        // Counts against the day stored by showEntries, not the clock, so the urgency stays
        // consistent with the grouping.
        const qint64 days = diary_list::daysRemaining(entry.date, m_state->today);
        const diary_list::Urgency urgency = diary_list::urgency(days);
        const QColor tone = diaryToneColour(urgency.tone);
        const QFont base = QApplication::font();

        // The date block.
        const QRect block(rect.left() + kDiaryCardPad, rect.top() + (rect.height() - kDateBlockHeight) / 2,
                          kDateBlockWidth, kDateBlockHeight);
        // The block above is centred in the card's height; a 132-pixel card puts it (132 − 75) / 2
        // = 28 pixels below the top.
        QPainterPath blockPath;
        blockPath.addRoundedRect(block, 12, 12);
        p->fillPath(blockPath, diaryToneTint(urgency.tone));
        QFont dayFont = base;
        dayFont.setBold(true);
        dayFont.setPointSizeF(base.pointSizeF() * 1.8);
        p->setFont(dayFont);
        p->setPen(tone);
        // The block is split into bands: the day number in the top 34 pixels, the month from 38,
        // and the weekday from 54.
        p->drawText(QRect(block.left(), block.top() + 4, block.width(), 34), Qt::AlignCenter,
                    QString::number(day.day()));
        QFont small = base;
        small.setBold(true);
        small.setPointSizeF(base.pointSizeF() * 0.75);
        p->setFont(small);
        p->drawText(QRect(block.left(), block.top() + 38, block.width(), 16), Qt::AlignCenter,
                    diary_list::monthShort(day));
        const QFontMetrics smallMetrics(small);
        // The weekday is elided to the block's width less 3 pixels on each side.
        p->drawText(QRect(block.left() + 3, block.top() + 54, block.width() - 6, 16), Qt::AlignCenter,
                    smallMetrics.elidedText(diary_list::weekday(day), Qt::ElideRight, block.width() - 6));

        // The chevron.
        const int chevronSize = 18;
        // The + 1 is needed because QRect::right() is the last pixel, so the chevron ends exactly
        // one padding width inside the card. It is centred vertically.
        const QRect chevron(rect.right() - kDiaryCardPad - chevronSize + 1, rect.center().y() - chevronSize / 2,
                            chevronSize, chevronSize);
        p->drawPixmap(chevron, ui::iconPixmap("chevron-right", chevronSize, nullptr, ui::IconTone::Faint));

        // The middle column.
        const int left = block.right() + 1 + 14;
        // Equals the nameWidth used by height(), so a name judged to fit on one line there is
        // drawn on one line here.
        const int width = chevron.left() - 10 - left;
        int y = rect.top() + kDiaryCardPad;
        QFont nameFont = base;
        nameFont.setBold(true);
        const QFontMetrics nameMetrics(nameFont);
        p->setFont(nameFont);
        p->setPen(theme::strongText());
        // At most two lines are drawn, matching the one-or-two-line reservation in height().
        for (const QString &line : ui::wrapLines(entry.fileName, nameFont, width, 2)) {
            p->drawText(QRect(left, y, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += nameMetrics.height();
        }
        p->setFont(base);
        const QFontMetrics baseMetrics(base);
        p->setPen(theme::mutedText());
        p->drawText(QRect(left, y, width, baseMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    baseMetrics.elidedText(entry.reference, Qt::ElideRight, width));
        // The 4-pixel gap is the same 4 that height() adds.
        y += baseMetrics.height() + 4;

        // The category tag and the title.
        QFont tagFont = small;
        const QFontMetrics tagMetrics(tagFont);
        const QColor tag = diaryTagColour(entry.category);
        // The tag takes its text width plus 14, but never more than half the column; category text
        // that is too wide is elided below. For example, a 264-pixel column and a 200-pixel
        // category give min(132, 214) = 132.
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
        // Starts 8 pixels after the tag's last pixel and runs to the column's end. std::max below
        // keeps the elide width from going negative when the column is narrower than the tag.
        const QRect titleRect(tagRect.right() + 9, y, width - tagWidth - 8, tagRect.height());
        p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                    baseMetrics.elidedText(entry.title, Qt::ElideRight, std::max(0, titleRect.width())));
        y += tagRect.height() + 8;

        // The urgency bar and the days text.
        const QString daysText = diary_list::daysText(days);
        p->setFont(small);
        const int textWidth = smallMetrics.horizontalAdvance(daysText);
        // The bar is kept between 20 and 120 pixels, leaving room for the text plus a 10-pixel
        // gap. A 264-pixel column with 60-pixel text gives 120; an 80-pixel column gives 20.
        const int barWidth = std::max(20, std::min(120, width - textWidth - 10));
        // The 4-pixel track is centred vertically in the small font's line height.
        const QRectF track(left, y + (smallMetrics.height() - 4) / 2.0, barWidth, 4);
        p->setPen(Qt::NoPen);
        p->setBrush(theme::progressTrack());
        p->drawRoundedRect(track, 2, 2);
        p->setBrush(tone);
        // The fill is barPercent of the track; 40 percent of 120 pixels is 48.
        p->drawRoundedRect(QRectF(track.left(), track.top(), track.width() * urgency.barPercent / 100.0, 4), 2, 2);
        p->setPen(tone);
        p->drawText(QRect(int(track.right()) + 10, y, width - barWidth - 10, smallMetrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, daysText);
        p->restore();
    }

    // Whether the file name stands on one line (as ui::wrapLines gives it). A plain ASCII name no wider
    // than its length in the font's widest characters is not measured.
    static bool fitsOneLine(const QString &text, const DiaryCardRows::Measures &m, int width)
    {
        // With no room at all, a single line is reported, so no second line is reserved.
        if (width <= 0)
            return true;
        bool ascii = true;
        // Only printable ASCII qualifies for the shortcut below.
        for (const QChar c : text)
            ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
        // No character is wider than the widest character, so length × widest ≤ width proves the
        // name fits. For example, 20 characters × 12 = 240 ≤ 264. The product is taken in qint64.
        if (ascii && qint64(text.size()) * m.nameWidestCharacter <= width)
            return true;
        // Otherwise the bold name font is measured exactly.
        return QFontMetrics(m.name).horizontalAdvance(text) <= width;
    }

    // Not owned; the rows belong to DiaryCards' m_rows.
    const DiaryCardRows *m_state;
};

} // namespace

DiaryCards::DiaryCards(QWidget *parent) : QWidget(parent), m_rows(new DiaryCardRows)
{
    m_model = new ui::CardModel(this);
    // Supplies the model's display text: "title | file name" for a card, or the heading. rowTexts
    // reads the rows back through this callback.
    m_model->setText([this](int row) {
        if (row < 0 || row >= m_rows->rows.size())
            return QString();
        const DiaryRow &r = m_rows->rows[row];
        return r.entry ? r.entry->title + QStringLiteral(" | ") + r.entry->fileName : r.heading;
    });
    // The painter reads m_rows directly, so showEntries' changes are visible to it without passing
    // anything new.
    m_list = new ui::CardList(m_model, new DiaryCardPainter(m_rows.get()), this);
    m_list->setObjectName(QStringLiteral("diaryList"));
    m_list->setCardMargins(0, 5);
    connect(m_list, &ui::CardList::cardActivated, this, [this](int row) {
        // entryAt gives null for heading and out-of-range rows, so those never emit entryOpened.
        if (std::shared_ptr<DiaryEntry> entry = entryAt(row))
            emit entryOpened(entry);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // Focusing this widget hands focus to the list.
    setFocusProxy(m_list);
}

DiaryCards::~DiaryCards() = default;

void DiaryCards::showEntries(const DiaryEntries &entries, diary_list::Filter filter, QDate today)
{
    // Set before the rows are rebuilt, so the painter's day counts match the grouping done below.
    m_rows->today = today;
    m_rows->rows.clear();
    const DiaryEntries shown = diary_list::filteredEntries(entries, filter, today);
    for (const diary_list::Group &group : diary_list::grouped(shown, today)) {
        // Each group gives one heading row with a null entry, followed by one row per entry.
        m_rows->rows.append({group.heading, nullptr});
        for (const std::shared_ptr<DiaryEntry> &entry : group.entries)
            m_rows->rows.append({QString(), entry});
    }
    // The count is set only after the rows are complete, and then the model is refreshed.
    m_model->setCount(int(m_rows->rows.size()));
    m_model->refresh();
}

bool DiaryCards::isEmpty() const
{
    return m_rows->rows.isEmpty();
}

QDate DiaryCards::today() const
{
    return m_rows->today;
}

std::shared_ptr<DiaryEntry> DiaryCards::entryAt(int row) const
{
    // Out-of-range rows and heading rows both give null.
    return row >= 0 && row < m_rows->rows.size() ? m_rows->rows[row].entry : nullptr;
}

QStringList DiaryCards::rowTexts() const
{
    QStringList texts;
    // Goes through the model, so the texts are exactly what the setText callback returns.
    for (int row = 0; row < m_rows->rows.size(); ++row)
        texts.append(m_model->data(m_model->index(row), Qt::DisplayRole).toString());
    return texts;
}

qint64 DiaryCards::paintedRows() const
{
    return m_rows->painted;
}

void DiaryCards::resetPaintedRows()
{
    m_rows->painted = 0;
}
