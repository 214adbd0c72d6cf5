/*
 * Paints the transfer journal's cards from the owning screen's list of lines, in a wide or a
 * compact layout chosen by the screen's flag. Both pointers are dereferenced on every call, so the
 * painter follows later changes to the lines and the flag. paintBox draws one tinted debit or
 * credit box. paint places the number, the amount and the boxes against the Remove button's
 * rectangle from actionRect. summary gives a line as one string of text.
 */
#include "fees/journal_cards.h"

#include "core/ui/icons.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int kCardPad = 12;
constexpr int kBoxHeight = 48;
// A wide card is one box high plus the padding: 48 + 2 × 12 = 72.
constexpr int kWideHeight = kBoxHeight + 2 * kCardPad;
constexpr int kHeadHeight = 32;
// A compact card stacks a heading and two boxes: 12 + 32 + 8 + 48 + 6 + 48 + 12 = 166.
constexpr int kCompactHeight = kCardPad + kHeadHeight + 8 + kBoxHeight + 6 + kBoxHeight + kCardPad;
constexpr int kCardButton = 36;

QFont boldFont()
{
    QFont f = QApplication::font();
    f.setBold(true);
    return f;
}

// A debit or credit box: tinted ground, the arrow, "DEBIT  P0001" and the description below.
void paintBox(QPainter *p, const QRect &box, bool debit, const QString &account, const QString &description)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(debit ? theme::dangerContainer() : theme::successContainer());
    p->drawRoundedRect(box, 8, 8);
    // The content is inset 10 pixels at the sides and 5 at top and bottom, so a 48-high box has 38
    // inner pixels: 19 for the heading and 19 for the description.
    const QRect inner = box.adjusted(10, 5, -10, -5);
    const int icon = 14;
    ui::icon(debit ? "arrow-down" : "arrow-up", debit ? ui::IconTone::Danger : ui::IconTone::Success)
        .paint(p, QRect(inner.left(), inner.top() + 3, icon, icon));
    // The heading starts after the 14-pixel arrow and a 6-pixel gap, while the description below
    // uses the full inner width.
    const QRect top(inner.left() + icon + 6, inner.top(), inner.width() - icon - 6, inner.height() / 2);
    const QFont bold = boldFont();
    p->setFont(bold);
    p->setPen(debit ? theme::danger() : theme::success());
    const QString head = (debit ? QStringLiteral("DEBIT  ") : QStringLiteral("CREDIT  ")) + account;
    // Long account text is cut with an ellipsis to fit its rectangle, not wrapped or clipped
    // mid-glyph.
    p->drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(bold).elidedText(head, Qt::ElideRight, top.width()));
    const QFont plain = QApplication::font();
    p->setFont(plain);
    p->setPen(theme::mutedText());
    const QRect bottom(inner.left(), top.bottom() + 1, inner.width(), inner.height() - top.height());
    p->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(plain).elidedText(description, Qt::ElideRight, bottom.width()));
    p->restore();
}

} // namespace

JournalCardPainter::JournalCardPainter(const QList<TransferJournalEntry> *lines, const bool *compact)
    : m_lines(lines), m_compact(compact)
{
}

// Every row has the same height; the row and width arguments are ignored.
int JournalCardPainter::height(int, int) const
{
    return *m_compact ? kCompactHeight : kWideHeight;
}

// Every card offers the same single action, a danger-styled delete.
ui::CardPainter::Action JournalCardPainter::action(int) const
{
    Action a;
    a.icon = QStringLiteral("delete");
    a.tooltip = QStringLiteral("Remove");
    a.danger = true;
    return a;
}

QRect JournalCardPainter::actionRect(const QRect &rect, int) const
{
    // In a compact card the button sits at the right of the heading row, centred on its 32 pixels:
    // (32 − 36) / 2 = −2, so it starts 10 pixels below the card's top.
    if (*m_compact)
        return QRect(rect.right() - kCardPad - kCardButton + 1, rect.top() + kCardPad + (kHeadHeight - kCardButton) / 2,
                     kCardButton, kCardButton);
    // In a wide card the button is vertically centred, and its right edge ends 12 pixels inside
    // the card (the + 1 allows for QRect::right() being inclusive).
    return QRect(rect.right() - kCardPad - kCardButton + 1, rect.center().y() - kCardButton / 2, kCardButton,
                 kCardButton);
}

void JournalCardPainter::paint(QPainter *p, const QRect &rect, int row) const
{
    // Rows outside the list paint nothing.
    if (row < 0 || row >= m_lines->size())
        return;
    const TransferJournalEntry &line = m_lines->at(row);
    const QFont bold = boldFont();
    const QFontMetrics fm(bold);
    const QString amount = line.amount.rand();
    const QRect button = actionRect(rect, row);
    p->setFont(bold);
    if (*m_compact) {
        // The heading runs from the left padding to 8 pixels before the button; "Entry n" is
        // left-aligned and the amount right-aligned in that same rectangle.
        const QRect head(rect.left() + kCardPad, rect.top() + kCardPad, button.left() - 8 - rect.left() - kCardPad,
                         kHeadHeight);
        p->setPen(theme::text());
        p->drawText(head, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Entry %1").arg(row + 1));
        p->drawText(head, Qt::AlignRight | Qt::AlignVCenter, amount);
        const int width = rect.width() - 2 * kCardPad;
        // The offsets + 9 and + 7 produce the 8- and 6-pixel gaps counted in kCompactHeight,
        // because QRect::bottom() is one pixel less than top + height.
        const QRect debit(rect.left() + kCardPad, head.bottom() + 9, width, kBoxHeight);
        const QRect credit(debit.left(), debit.bottom() + 7, width, kBoxHeight);
        paintBox(p, debit, true, line.fromAccount, line.debitDescription);
        paintBox(p, credit, false, line.toAccount, line.creditDescription);
        return;
    }
    const int top = rect.top() + kCardPad;
    const QRect number(rect.left() + kCardPad, top, 28, kBoxHeight);
    p->setPen(theme::mutedText());
    p->drawText(number, Qt::AlignLeft | Qt::AlignVCenter, QString::number(row + 1));
    // The amount column is at least 110 pixels wide, or the text width plus 12 if that is wider,
    // and it ends 8 pixels before the button.
    const int amountWidth = qMax(110, fm.horizontalAdvance(amount) + 12);
    const QRect amountRect(button.left() - 8 - amountWidth, top, amountWidth, kBoxHeight);
    p->setPen(theme::text());
    p->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, amount);
    const int arrow = 28;
    const int boxesLeft = number.right() + 8;
    // The two boxes share the space between the number and the amount, less a 12-pixel gap and the
    // 28-pixel arrow, with a minimum of 40 each. With boxesLeft 47 and the amount at 400: (400 −
    // 12 − 47 − 28) / 2 = 156.
    const int boxWidth = qMax(40, (amountRect.left() - 12 - boxesLeft - arrow) / 2);
    const QRect debit(boxesLeft, top, boxWidth, kBoxHeight);
    const QRect credit(debit.right() + 1 + arrow, top, boxWidth, kBoxHeight);
    paintBox(p, debit, true, line.fromAccount, line.debitDescription);
    // The 18-pixel arrow is centred in the 28-pixel gap ((28 − 18) / 2 = 5) and on the box height.
    ui::icon("arrow-forward")
        .paint(p, QRect(debit.right() + 1 + (arrow - 18) / 2, top + (kBoxHeight - 18) / 2, 18, 18));
    paintBox(p, credit, false, line.toAccount, line.creditDescription);
}

QString JournalCardPainter::summary(int row, const TransferJournalEntry &line)
{
    // Rows are numbered from 1 here, the same as on the painted cards.
    return QStringLiteral("%1. DEBIT  %2 -> CREDIT  %3  %4")
        .arg(QString::number(row + 1), line.fromAccount, line.toAccount, line.amount.rand());
}
