#pragma once

// The state of a PostingScreen (private to the posting component's sources): what the screen
// shows and edits, and its operations. posting_screen.cpp holds the operations, posting_card.cpp
// builds and arranges the entry card, posting_queue.cpp the queue card, posting_leave.cpp the
// leave rules.

#include "core/clients/account_search.h"
#include "posting/posting_screen.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <optional>

class BankAccountField;
class PreviousPageGuard;
class QAbstractTableModel;
class QBoxLayout;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QueueModel;

namespace ui {
class AccountField;
class AmountField;
class BusyAction;
class BusyButton;
class DateField;
class DropDown;
class FieldBox;
} // namespace ui

class PostingScreenState : public QObject {
    Q_OBJECT
public:
    PostingScreenState(PostingScreen *screen, PostingScreenConfig config, QString userId, QString firmName);

    PostingScreen *q;
    PostingScreenConfig config;
    QString userId;
    QString firmName;

    // ---- What the screen holds ----
    QList<posting::Entry> queue;
    std::optional<Client> selectedClient;
    QDate postingDate;
    QDate openedOn;
    QString paymentMethod = QStringLiteral("EFT");
    QString bankNumber;
    QString incomeAccount;
    // The popup's descriptions with the user's own texts (config.customDescriptions only).
    QStringList descriptionList;
    bool isPosting = false;
    bool leaving = false;
    bool wide = false;

    // ---- Operations ----
    void start();
    void onAccountEdited(const QString &text);
    void selectClient(Client client); // a copy: the search's list is emptied on the way
    void changeAccount();
    void calculateTotal();
    void saveReceipt();
    void clearForm(bool showMessage = true);
    void onPostClicked();
    QCoro::Task<void> post();
    void clearItems();
    void openEditReceipt(int index);
    void viewAccount();
    void openPage(const QString &page, const QString &ledger = {});
    void openNav(const PostingScreenConfig::NavButton &button);
    // A message bar for 3 s; a failure stays until closed, replaced or the next post.
    void showMessage(const QString &text, bool failure = false);
    QString lawFirm() const;

    // ---- Leaving (posting_leave.cpp) ----
    void handleBack(QVariant result);
    bool hasUnpostedWork() const;    // the guard's "unsaved" answer
    bool hasUnfinishedEntry() const; // AskFirst: the form holds something
    bool hasPendingWork() const;     // AskFirst: unfinished entry or queued entries
    QCoro::Task<bool> confirmLeavePage();
    QCoro::Task<void> leave(QVariant result);
    QCoro::Task<void> openAfterAsking(QString page, QString ledger);

    // ---- Building (posting_card.cpp, posting_queue.cpp) ----
    QWidget *buildNavRow();
    QWidget *buildCard();
    QWidget *buildQueueCard();
    void arrange(bool wide);
    void refresh(); // enabled states, labels and lists from the state
    void refreshResults();
    void refreshQueue();
    void refreshPresets();
    QStringList presets() const; // the popup's descriptions for the account now typed
    void choosePreset();
    QCoro::Task<void> addNewDescription();

    // ---- Widgets ----
    PreviousPageGuard *guard = nullptr;
    QScrollArea *scroll = nullptr;
    AccountSearch *search = nullptr;
    ui::AccountField *accountColumn = nullptr; // the account field with its results and picked panel
    QLineEdit *account = nullptr;              // its edit
    ui::DateField *date = nullptr;
    ui::DropDown *payment = nullptr;
    BankAccountField *bankField = nullptr;
    ui::DropDown *bankCodes = nullptr;
    QWidget *bankBox = nullptr;
    QLineEdit *description = nullptr;
    QToolButton *presetButton = nullptr;
    ui::DropDown *income = nullptr;
    QLineEdit *receiptNo = nullptr;
    ui::AmountField *amount = nullptr;
    QLineEdit *totalPosted = nullptr;
    QList<QCheckBox *> flags;
    QPushButton *viewAccountButton = nullptr;
    QPushButton *clearButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *endButton = nullptr;
    QList<QPair<QPushButton *, PostingScreenConfig::NavButton>> navButtons;
    QWidget *fields = nullptr;
    QList<ui::FieldBox *> boxes; // account, date, payment, bank, description, income, receipt, amount, total
    QLabel *queueCount = nullptr;
    QLabel *queueTotal = nullptr;
    QLabel *emptyNote = nullptr;
    QTableView *table = nullptr;
    QueueModel *queueModel = nullptr;
    QPushButton *clearItemsButton = nullptr;
    ui::BusyButton *postButton = nullptr;
    ui::BusyAction *postAction = nullptr;
};
