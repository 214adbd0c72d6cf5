#pragma once

// PreviousPageGuard: wraps a screen that collects entries before posting them in one batch. It
// takes over the back action of that screen's route (the app bar's back arrow, Escape,
// Alt+Left): while a post runs the user cannot leave ("Please wait until posting has
// finished."), and while unposted entries exist the "Unfinished work" dialog asks first.
//
//   // inside the screen's constructor, around its content:
//   auto *guard = new PreviousPageGuard(content, [this] { return _isPosting; },
//                                       [this] { return !_receipts.isEmpty(); }, this);
//   layout->addWidget(guard);
//
// The guard may also be pushed itself (navigator->push(new PreviousPageGuard(screen, ...))).
// It never discards entries; it only pops the route. A screen whose work is not a batch of
// entries says what would be lost in its own words (guard->setUnfinishedText(...)).

#include "core/ui/navigator.h"

#include <QCoro/QCoroTask>
#include <QVariant>
#include <QWidget>
#include <functional>

class PreviousPageGuard : public QWidget, public ui::BackHandler {
    Q_OBJECT
public:
    PreviousPageGuard(QWidget *screen, std::function<bool()> isPosting, std::function<bool()> hasUnpostedEntries,
                      QWidget *parent = nullptr);

    QWidget *screen() const { return m_screen; }
    bool leaving() const { return m_leaving; }
    // The "Unfinished work" question; by default "Unposted entries will be discarded. Return to
    // the previous page?".
    void setUnfinishedText(const QString &text) { m_unfinishedText = text; }

    // A back action refused by the route: leave after the checks. didPop: the route has already
    // gone (then nothing happens).
    void _back(bool didPop, QVariant result);
    void handleBack(QVariant result) override { _back(false, std::move(result)); }

private:
    QCoro::Task<void> _leave(QVariant result);

    QWidget *m_screen;
    std::function<bool()> m_isPosting;
    std::function<bool()> m_hasUnpostedEntries;
    QString m_unfinishedText;
    bool m_leaving = false;
};
