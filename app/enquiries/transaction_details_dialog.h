#pragma once

// The details dialog of one posting row, shared by the account enquiry and all postings: the
// "Account" button (the row's account, or "Not available"; enabled when the account is not
// blank, it closes the dialog and opens the account), label and value lines (values can be
// selected and copied), an optional closing note, and the actions "Save PDF" and "Print", which
// leave the dialog open, and "Close".
//
//   TransactionDetails details{.account = row.account, .lines = {{"Date", ...}, {}, {"Balance", ...}}};
//   auto *dialog = openTransactionDetails(this, details, {.openAccount = ..., .savePdf = ..., .print = ...});

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace ui {
class OverlayDialog;
}

struct TransactionDetails {
    QString account; // as sent
    // Label and value; an empty label draws a divider.
    QList<QPair<QString, QString>> lines;
    std::optional<QString> note;
};

struct TransactionDetailsActions {
    std::function<void(const QString &account)> openAccount; // the account trimmed
    std::function<void()> savePdf;
    std::function<void()> print;
};

// Opens the dialog over the anchor's window (500 px wide, narrower in a narrow window).
ui::OverlayDialog *openTransactionDetails(QWidget *anchor, const TransactionDetails &details,
                                          TransactionDetailsActions actions);
