// Leaving a PostingScreen. Guard screens hand the back action to PreviousPageGuard; AskFirst
// screens (the trust posting screens) ask their own question, whose title and text say what
// would be lost, and clear the form when the user discards it.
#include "posting/posting_screen_p.h"

#include "posting/posting_entry_card.h"

#include "core/ui/confirm_dialog.h"
#include "core/ui/form_inputs.h"
#include "core/ui/launch.h"
#include "core/ui/previous_page_guard.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {
QString waitText()
{
    return QStringLiteral("Please wait until posting has finished.");
}
} // namespace

// Counts only the queue and a typed receipt number or amount; unlike hasUnfinishedEntry, a
// description or a ticked flag alone does not make this true.
bool PostingScreenState::hasUnpostedWork() const
{
    return !queue.isEmpty() || card->holdsReceiptOrAmount();
}

// Passes the screen's automatic description so that a description still equal to it does not count
// as an entry; with an empty automatic text, any description counts.
bool PostingScreenState::hasUnfinishedEntry() const
{
    return card->holdsEntry(config.ask.automaticDescription);
}

bool PostingScreenState::hasPendingWork() const
{
    return hasUnfinishedEntry() || !queue.isEmpty();
}

// Order matters: guard screens hand over the whole back action, a back action while a leave
// question is open is dropped, and during a post the user only gets the wait message.
void PostingScreenState::handleBack(QVariant result)
{
    if (guard) {
        guard->handleBack(std::move(result));
        return;
    }
    if (leaving)
        return;
    if (isPosting) {
        showMessage(waitText());
        return;
    }
    // Set before the coroutine starts so that a second back action arriving while the question is
    // open returns at the check above instead of opening a second dialog.
    leaving = true; // before anything waits: a second back action is ignored
    ui::launch(leave(std::move(result)));
}

// The QPointer tells whether the state was destroyed while the question was open. After the
// answer, the screen pops only if the user agreed, the navigator still shows this route and no
// post has started in the meantime.
QCoro::Task<void> PostingScreenState::leave(QVariant result)
{
    QPointer<PostingScreenState> self(this);
    auto asking = confirmLeavePage();
    const bool yes = co_await std::move(asking);
    if (!self)
        co_return;
    leaving = false;
    Navigator *nav = Navigator::of(q);
    QWidget *route = Navigator::routeOf(q);
    if (yes && nav && route && nav->isCurrent(route) && !isPosting)
        nav->pop(std::move(result));
}

// Takes page and ledger by value so that they stay valid in the coroutine frame across the await;
// leaving blocks back actions until the answer arrives.
QCoro::Task<void> PostingScreenState::openAfterAsking(QString page, QString ledger)
{
    QPointer<PostingScreenState> self(this);
    leaving = true;
    auto asking = confirmLeavePage();
    const bool yes = co_await std::move(asking);
    if (!self)
        co_return;
    leaving = false;
    if (yes)
        openPage(page, ledger);
}

// Returns false at once during a post and true at once when nothing is pending. Otherwise it asks,
// and a true answer clears the form before it is returned as permission to leave.
QCoro::Task<bool> PostingScreenState::confirmLeavePage()
{
    QPointer<PostingScreenState> self(this);
    if (isPosting) {
        showMessage(waitText());
        co_return false;
    }
    if (!hasPendingWork())
        co_return true;
    const qsizetype n = queue.size();
    const bool unfinished = hasUnfinishedEntry();
    const PostingScreenConfig::AskTexts &t = config.ask;
    const QString leaveQuestion = QStringLiteral("\n\nDo you want to leave this screen?");
    QString title;
    QString text;
    // Example: an unfinished form and 2 queued entries give "Unfinished Work"; an unfinished form
    // and an empty queue give "Unfinished Entry". The last branch runs only when the queue holds
    // at least one entry, because hasPendingWork was true.
    if (unfinished && n >= 1) {
        title = QStringLiteral("Unfinished Work");
        text = QStringLiteral("The form contains an unfinished %1 entry, and %2 %1(s) are waiting to be posted.\n\n"
                              "If you leave, the unfinished form will be discarded and the queued %3 will be lost.")
                   .arg(t.entry)
                   .arg(n)
                   .arg(t.entries) +
               leaveQuestion;
    } else if (unfinished) {
        title = QStringLiteral("Unfinished Entry");
        text = QStringLiteral("You have an unfinished %1 entry.\n\nIf you leave, the information entered will be "
                              "discarded.")
                   .arg(t.entry) +
               leaveQuestion;
    } else {
        title = QStringLiteral("Unposted ") + t.entriesTitle;
        // The three-argument arg fills %3, %4 and %5. With n = 1 the text reads "There is 1 …(s) …
        // that has not been posted".
        text = QStringLiteral("There %1 %2 %3(s) in the posting queue that %4 not been posted.\n\n"
                              "If you leave, these %5 will be lost.")
                   .arg(n == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                   .arg(n)
                   .arg(t.entry, n == 1 ? QStringLiteral("has") : QStringLiteral("have"), t.entries) +
               leaveQuestion;
    }
    auto asking =
        ui::confirm(q, title, text, QStringLiteral("Stay on Page"), QStringLiteral("Discard and Leave"), true);
    const bool yes = co_await std::move(asking);
    if (!self)
        co_return false;
    if (yes)
        clearForm(false);
    co_return yes;
}
