#pragma once

// The state of a PostingScreen (private to the posting component's sources): what the screen
// holds and edits, and its operations. Its parts are widgets of their own: the entry card
// (posting_entry_card.h), the navigation row and the queue card (posting_parts.h).
// posting_screen.cpp holds the operations, posting_card.cpp the presets and enabled states,
// posting_queue.cpp the queue's rows and edit dialog, posting_leave.cpp the leave rules.

#include "core/clients/account_search.h"
#include "posting/posting_screen.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <optional>

class PostingEntryCard;
class PostingNavRow;
class PostingQueueCard;
class PreviousPageGuard;
class QScrollArea;

namespace ui {
class BusyAction;
} // namespace ui

class PostingScreenState : public QObject {
    Q_OBJECT
public:
    PostingScreenState(PostingScreen *screen, PostingScreenConfig config);

    PostingScreen *q; // its UserPage holds the user id and the firm name
    PostingScreenConfig config;

    // ---- What the screen holds ----
    QList<posting::Entry> queue;
    std::optional<Client> selectedClient;
    QDate postingDate;
    QDate openedOn;
    QString paymentMethod = QStringLiteral("EFT");
    QString bankNumber;
    QString incomeAccount;
    // The user's own descriptions (config.customDescriptions only), read when the screen opens.
    QStringList ownDescriptions;
    bool isPosting = false;
    bool typedWhilePosting = false; // the user went on typing during the post
    bool leaving = false;

    // ---- Operations ----
    void start();
    void onAccountEdited(const QString &text);
    void selectClient(Client client); // the account field's pick (a copy)
    void changeAccount();
    void saveReceipt();
    void clearForm(bool showMessage = true);
    void onPostClicked();
    QCoro::Task<void> post();
    // After a post: the cursor where the user goes on (unless he is already typing somewhere).
    void placeCursorAfterPost(bool posted);
    void clearItems();
    void openEditReceipt(int index);
    void viewAccount();
    void openPage(const QString &page, const QString &ledger = {});
    void openNav(qsizetype index);
    // A message bar for 3 s; a failure stays until closed, replaced or the next post.
    void showMessage(const QString &text, bool failure = false);
    QString userId() const { return q->userId(); }
    QString lawFirm() const { return q->lawFirm(); }

    // ---- Leaving (posting_leave.cpp) ----
    void handleBack(QVariant result);
    bool hasUnpostedWork() const;    // the guard's "unsaved" answer
    bool hasUnfinishedEntry() const; // AskFirst: the form holds something
    bool hasPendingWork() const;     // AskFirst: unfinished entry or queued entries
    QCoro::Task<bool> confirmLeavePage();
    QCoro::Task<void> leave(QVariant result);
    QCoro::Task<void> openAfterAsking(QString page, QString ledger);

    // ---- The parts (posting_card.cpp, posting_queue.cpp) ----
    void connectParts();
    void refresh(); // enabled states, labels and lists from the state
    void refreshQueue();
    void showQueue(); // the table's rows after the queue changed
    void refreshPresets();
    QStringList presets() const; // the popup's descriptions for the account now typed
    void choosePreset();
    QCoro::Task<void> addNewDescription();

    // ---- Parts ----
    PreviousPageGuard *guard = nullptr;
    QScrollArea *scroll = nullptr;
    AccountSearch *search = nullptr;
    PostingNavRow *navRow = nullptr; // buttons in the order of config.navButtons
    PostingEntryCard *card = nullptr;
    PostingQueueCard *queueCard = nullptr;
    ui::BusyAction *postAction = nullptr;
};
