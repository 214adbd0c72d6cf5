#pragma once

// Parts of a PostingScreen, each a small widget with signals; PostingScreenState holds the data
// and composes them.
//
// - PostingNavRow: the screens a posting screen leads to, as a row of buttons that scrolls
//   sideways when it does not fit.
// - PostingQueueCard: the queued entries: title, count and total, the table (or the empty note),
//   Clear Items and Post. Enter or a click on a row asks for that entry.

#include "posting/services/posting_entry.h"

#include <QFrame>
#include <QList>
#include <QScrollArea>

class QLabel;
class QPushButton;

namespace ui {
class BusyButton;
class RecordTable;
} // namespace ui

class PostingNavRow : public QScrollArea {
    Q_OBJECT
public:
    explicit PostingNavRow(const QStringList &labels, QWidget *parent = nullptr);

    QPushButton *button(qsizetype index) const { return m_buttons.at(index); }
    qsizetype count() const { return m_buttons.size(); }

signals:
    void chosen(qsizetype index);

private:
    QList<QPushButton *> m_buttons;
};

class PostingQueueCard : public QFrame {
    Q_OBJECT
public:
    PostingQueueCard(const QString &title, const QString &emptyNote, QWidget *parent = nullptr);

    // The table's rows after the queue changed.
    void showEntries(const QList<posting::Entry> &queue);
    // Count, total, the table or the note, and the buttons' states.
    void refresh(const QList<posting::Entry> &queue, bool posting);
    ui::RecordTable *table() const { return m_table; }

signals:
    void entryActivated(int index);
    void clearRequested();
    void postRequested();

private:
    QLabel *m_count;
    QLabel *m_total;
    QLabel *m_emptyNote;
    ui::RecordTable *m_table;
    QPushButton *m_clearItems;
    ui::BusyButton *m_post;
};
