/*
 * Keeps journal lines beside a parallel list of serial numbers, one per line at the same index, so
 * that removeSent can take out exactly the lines a post carried even after others were added or
 * removed.
 */
#include "fees/services/journal_lines.h"

namespace journal {

void Lines::append(TransferJournalEntry entry)
{
    m_entries.append(std::move(entry));
    m_serials.append(m_nextSerial++);
}

bool Lines::removeAt(qsizetype index)
{
    if (index < 0 || index >= m_entries.size())
        return false;
    m_entries.removeAt(index);
    m_serials.removeAt(index);
    return true;
}

void Lines::clear()
{
    m_entries.clear();
    m_serials.clear();
}

void Lines::removeSent(const Sent &sent)
{
    // Walking backwards keeps the indexes still to be visited valid as rows are removed.
    for (qsizetype i = m_serials.size() - 1; i >= 0; --i) {
        if (sent.serials.contains(m_serials[i])) {
            m_serials.removeAt(i);
            m_entries.removeAt(i);
        }
    }
}

QString Lines::totalText() const
{
    return QStringLiteral("Total: ") + total(m_entries).rand();
}

QString Lines::statusText() const
{
    return m_entries.isEmpty() ? QStringLiteral("Ready for transfer journal entries")
                               : QStringLiteral("%1 transfer(s) ready to post").arg(m_entries.size());
}

} // namespace journal
