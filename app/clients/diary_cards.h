#pragma once

// DiaryCards: the diary list's cards under their date headings (a ui::CardList, so only the
// cards in view are painted). Given the items, the chip and the day, it shows the items that
// chip shows, in list order, each group under its heading ("TODAY", "DECEMBER", "JANUARY 2027").
// A card shows the date block in the urgency's colour, the file name, reference, category tag,
// title, urgency bar and days text; a click or Enter opens it.
//
//   auto *cards = new DiaryCards(this);
//   cards->showEntries(entries, diary_list::Filter::Upcoming, app_clock::today());
//   connect(cards, &DiaryCards::entryOpened, this, [this](std::shared_ptr<DiaryEntry> e) { ... });

#include "clients/services/diary_entry.h"
#include "clients/services/diary_list.h"

#include <QDate>
#include <QWidget>
#include <memory>

class DiaryCardRows;
namespace ui {
class CardList;
class CardModel;
} // namespace ui

class DiaryCards : public QWidget {
    Q_OBJECT
public:
    explicit DiaryCards(QWidget *parent = nullptr);
    ~DiaryCards() override;

    void showEntries(const DiaryEntries &entries, diary_list::Filter filter, QDate today);
    bool isEmpty() const;
    // The day the rows were worked out for.
    QDate today() const;
    // The item of a card (none for a heading).
    std::shared_ptr<DiaryEntry> entryAt(int row) const;
    // Each row as text: a heading ("TODAY") or a card ("title | file name").
    QStringList rowTexts() const;
    ui::CardList *list() const { return m_list; }
    // How many rows have been painted since the last reset (only those in view are).
    qint64 paintedRows() const;
    void resetPaintedRows();

signals:
    void entryOpened(std::shared_ptr<DiaryEntry> entry);

private:
    std::unique_ptr<DiaryCardRows> m_rows;
    ui::CardModel *m_model;
    ui::CardList *m_list;
};
