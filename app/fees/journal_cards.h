#pragma once

// The journal's cards: the line's number, the debit box (a red down arrow, "DEBIT", the account
// and its description), an arrow, the credit box (green up arrow), the amount and a Remove
// button. Compact cards put "Entry n", the amount and Remove on a first row and the two boxes
// below each other at full width.

#include "core/ui/card_list.h"
#include "fees/services/journal_posting.h"

class JournalCardPainter : public ui::CardPainter {
public:
    // Reads the lines and the compact switch of the screen that owns the list.
    JournalCardPainter(const QList<TransferJournalEntry> *lines, const bool *compact);

    int height(int row, int width) const override;
    void paint(QPainter *painter, const QRect &rect, int row) const override;
    Action action(int row) const override;
    QRect actionRect(const QRect &rect, int row) const override;

    // "1. DEBIT  A -> CREDIT  B  R 10.00" (the list's text for accessibility and tests).
    static QString summary(int row, const TransferJournalEntry &line);

private:
    const QList<TransferJournalEntry> *m_lines;
    const bool *m_compact;
};
