#pragma once

// The document actions of the balances enquiry and the trial balance, without widgets: "PRINT"
// (the document handed to the print dialog) and "PDF" (saved through the save dialog, or
// printed in a narrow window). Both build the document of the report on show, set the listing's
// document flag while they run (so one job runs at a time and no load starts meanwhile) and
// clear it at the end; a listing that goes meanwhile stops the job at its next step.
//
//   balances_actions::Job job{.listing = &state, .kind = balances_actions::Kind::TrialBalance,
//                             .lawFirm = firm, .vertical = chooser.isVertical(), .narrow = width() < 700,
//                             .message = [this](QString text, bool failure) { ... }};
//   ui::launch(balances_actions::print(std::move(job)));
//
// Messages, through the job's hook (the screen's message bar, red when `failure`):
//   print: "Load the trial balance first." without a report; "Could not print Trial Balance: "
//          and the failure's text (also set as the listing's error);
//   save:  "PDF saved successfully."; "Unable to save PDF: " and the failure's text; a
//          cancelled save dialog is silent.
// File and print job names carry the date the report was loaded with.

#include "enquiries/services/balances_listing_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>

namespace balances_actions {

enum class Kind {
    Balances,     // the balances enquiry's document
    TrialBalance, // the trial balance's document
};

struct Job {
    QPointer<BalancesListingState> listing;
    Kind kind = Kind::TrialBalance;
    QString lawFirm;
    bool vertical = false; // the orientation chooser shows "Vertical"
    bool narrow = false;   // a window narrower than 700 logical pixels
    std::function<void(const QString &text, bool failure)> message;
};

// Landscape pages for the chooser's word: "Horizontal" is landscape and "Vertical" portrait, on
// both screens.
bool landscape(Kind kind, bool vertical);
// "Vertical" or "Horizontal".
QString orientationWord(bool vertical);

// "PRINT".
QCoro::Task<void> print(Job job);
// "PDF".
QCoro::Task<void> save(Job job);

} // namespace balances_actions
