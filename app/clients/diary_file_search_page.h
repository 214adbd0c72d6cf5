#pragma once

// DiaryFileSearchPage: the diary wizard's first page, "Select File". The user's last account
// fills the search field when the page opens; typing searches the client files after a 400 ms
// pause (the first 50, highest id first), and a placeholder stays at least 650 ms per search.
// Picking a file remembers its account number and opens the type page with it.

#include "clients/diary_wizard_parts.h"

#include <QCoro/QCoroTask>

class AccountSearch;
class QAction;
class QLineEdit;
namespace ui {
class CardList;
class CardModel;
class StatePanel;
} // namespace ui

class DiaryFileSearchPage : public DiaryWizardPage {
    Q_OBJECT
public:
    DiaryFileSearchPage(QString userId, QString lawFirm, std::function<void(const DiaryEntry &)> onSaved,
                        QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_field; }
    ui::StatePanel *results() const { return m_panel; }
    ui::CardList *list() const { return m_list; }
    const QList<DiaryFile> &files() const { return m_files; }
    // Empties the field and lists the first files at once (the clear button).
    void clearSearch();

private:
    QCoro::Task<void> _fillLastAccount();
    void _showResults();
    void _selectFile(int row);

    AccountSearch *m_search;
    QLineEdit *m_field;
    QAction *m_clear;
    ui::StatePanel *m_panel;
    ui::CardModel *m_model;
    ui::CardList *m_list;
    QList<DiaryFile> m_files;
    bool m_started = false; // the first search has been asked for
};
