#pragma once

// DiaryScreen: the Diary section of the shell. The signed-in user's diary items as cards under
// date headings, filtered by six chips ("Upcoming" first), a placeholder while they load (at
// least 850 ms), the item page for a card and the diary wizard to add one. The screen owns the
// records it loaded: the item page changes them in place and the wizard hands a saved item back,
// so the list is only loaded again when the user asks (the refresh button or Ctrl+R).

#include "clients/services/diary_entry.h"
#include "core/ui/user_page.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>

class DiaryScreenState;

class DiaryScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    DiaryScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
    ~DiaryScreen() override;

    // The loaded records, in the order of the reply (items added by the wizard at the end).
    const DiaryEntries &entries() const;
    // The text of each row as listed: a heading ("TODAY") or a card ("title | file name").
    QStringList rowTexts() const;

    // Loads the items again; the chosen chip stays.
    void reload();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> _loadDiary();
    void _redraw();
    void _openEntry(const std::shared_ptr<DiaryEntry> &entry);
    void _openWizard();
    void _added(const DiaryEntry &entry);

    std::unique_ptr<DiaryScreenState> d;
};
