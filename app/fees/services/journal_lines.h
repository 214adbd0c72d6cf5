#pragma once

// journal::Lines: the journal a screen collects before posting it, without widgets. Each line
// keeps the number it was added under, so a post that ends after more lines were added takes out
// only the lines it sent.
//
//   journal::Lines lines;
//   lines.append(*check.entry);
//   const journal::Lines::Sent sent = lines.sending(); // post sent.entries ...
//   lines.removeSent(sent);                            // ... and when posted
//   statusLabel->setText(lines.statusText());

#include "fees/services/journal_posting.h"

#include <QList>
#include <QString>

namespace journal {

class Lines {
public:
    // What a post takes: the lines as they stand and their numbers.
    struct Sent {
        QList<TransferJournalEntry> entries;
        QList<quint64> serials;
    };

    const QList<TransferJournalEntry> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    void append(TransferJournalEntry entry);
    // False (and nothing changes) for a row that is not there.
    bool removeAt(qsizetype index);
    void clear();

    Sent sending() const { return {m_entries, m_serials}; }
    // Takes out the lines that were sent; lines added since stay.
    void removeSent(const Sent &sent);

    // "Total: R 1,250.50".
    QString totalText() const;
    // "Ready for transfer journal entries" or "3 transfer(s) ready to post".
    QString statusText() const;

private:
    QList<TransferJournalEntry> m_entries;
    QList<quint64> m_serials;
    quint64 m_nextSerial = 1;
};

} // namespace journal
