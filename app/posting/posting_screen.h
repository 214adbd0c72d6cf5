#pragma once

// PostingScreen: the one component behind every screen that keys entries into a queue and posts
// the queue in one batch (trust and business receipts and cheques, their reversals, the fee
// screens). What differs between them is a PostingScreenConfig (posting/posting_config.h); a
// screen class is its constructor:
//
//   class TrustReceiptsScreen : public PostingScreen {
//   public:
//       TrustReceiptsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
//   };
//
// From top to bottom: the app bar, the navigation row, the entry card (account search, posting
// date, payment method, Bank, description, receipt number, amount, Total Posted, four flags,
// View Account / Clear / Save / End) and the queue card (table, Clear Items, Post). A row of the
// table opens the edit dialog. Leaving goes through the screen's leave rule (config.leave).
// The objectNames of the controls are the field names ("account", "postingDate",
// "paymentMethod", "bank", "description", "receiptNo", "amount", "totalPosted", "saveButton",
// "postButton", "queueTable" ...), so tests and accessibility tools find them.

#include "core/ui/navigator.h"
#include "core/ui/user_page.h"
#include "posting/posting_config.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <memory>

class PostingScreenState;

class PostingScreen : public QWidget, public UserPage, public ui::BackHandler {
    Q_OBJECT
public:
    PostingScreen(PostingScreenConfig config, QString userId, QString firmName, QWidget *parent = nullptr);
    ~PostingScreen() override;

    // userId(), firmNameGiven() and lawFirm() (UserSession::firmName with config().className as
    // the caller tag) come from UserPage.
    const PostingScreenConfig &config() const;

    // What the screen holds (tests and the leave rules).
    const QList<posting::Entry> &queue() const;
    bool isPosting() const;
    // A leave question is open or being answered.
    bool isLeaving() const;
    // The bank code that the next saved entry takes.
    QString bankNumber() const;

    // The back action (app bar, Escape, End): the leave rule of the config decides.
    void handleBack(QVariant result) override;

private:
    friend class PostingScreenState;
    std::unique_ptr<PostingScreenState> d;
};
