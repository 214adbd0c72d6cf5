#pragma once

// GlobalSearch: the search bar of the main shell. Tapping it (or F1 through openSearch()) opens
// its search view, which lists the pages of the page table whose title, keywords and key label
// contain every typed word, and, 300 ms after typing pauses, the client accounts the server finds
// (AccountSearch, 20 at most). A chosen client becomes the user's last account
// (LastAccount), which the bar shows and keeps in step with the other screens.
//
//   auto *search = new GlobalSearch(userId, lawFirm, [this](PageTarget t) { _openTarget(t); });
//   appBarLayout->addWidget(search);
//   search->openSearch();   // F1

#include "core/clients/client.h"
#include "core/search/page_targets.h"

#include <QFrame>
#include <functional>
#include <optional>

class GlobalSearchState;
class QLabel;
class QListWidget;
class QToolButton;
namespace ui {
class SearchOverlay;
}

class GlobalSearch : public QFrame {
    Q_OBJECT
public:
    using OpenCallback = std::function<void(PageTarget)>;

    GlobalSearch(QString userId, QString lawFirm, OpenCallback open, QWidget *parent = nullptr);
    ~GlobalSearch() override;

    const QString &userId() const { return m_userId; }
    const QString &lawFirm() const { return m_lawFirm; }
    // The shell hands over new values; a different user starts the bar afresh.
    void setUser(QString userId, QString lawFirm);

    // F1: opens the view with the remembered account as its text (nothing when already open).
    void openSearch();
    void closeSearch();
    bool isViewOpen() const;

    // What the bar and its view show (also for tests).
    QString text() const;
    ui::SearchOverlay *view() const;
    QListWidget *resultList() const;
    // The rows of the result list as shown, one text per row.
    QStringList resultRows() const;
    const QList<Client> &clientResults() const;
    bool isLoading() const;
    std::optional<QString> errorText() const;
    // The page targets matching the text (table order).
    QList<PageTarget> matchingPages() const;

    // As if the user had typed the text into the view.
    void typeText(const QString &text);
    // Opens the row of a page target with that title / the client row with that account number
    // (edit: its edit button). False when there is no such row.
    bool chooseRow(const QString &title);
    bool chooseClient(const QString &acno, bool edit = false);

    QToolButton *clearButton() const { return m_clear; }

    // The width the bar asks for (the shell's layout sets it); it shrinks below it only when the
    // window leaves no room.
    void setPreferredWidth(int width);
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class GlobalSearchState;
    void showText();

    QString m_userId;
    QString m_lawFirm;
    OpenCallback m_open;
    QLabel *m_textLabel;
    QToolButton *m_clear;
    int m_preferredWidth = 380;
    GlobalSearchState *d;
};

// The words of a query, lower case; an empty text gives one empty word.
QStringList searchWords(const QString &text);
// Whether every word occurs in the target's title, keywords and key label.
bool pageMatches(const PageTarget &target, const QStringList &words);
