#pragma once

// Saving a finished document where the user chooses: the platform's save dialog with one file
// type, the extension made sure of, then an atomic write off the UI thread.
//
//   platform::SaveRequest request(QStringLiteral("Save Excel reconciliation statement"),
//                                 QStringLiteral("bank_reconciliation_trust_2026_03.xlsx"),
//                                 QStringLiteral(".xlsx"), QStringLiteral("Excel workbooks"));
//   const QString path = co_await platform::saveFile(bytes, request);   // "" when cancelled
//
// The suggested name is offered cleaned by file_names::safe (one name, never a path: an account
// number "x/../../owned" from the server cannot point the dialog elsewhere). The dialog offers
// "Excel workbooks (*.xlsx)". A chosen name that does not end in the
// extension (in any letter case) gets it appended: "march" is written as "march.xlsx", while
// "March.XLSX" is written as typed. A failed write throws file_write::WriteFailure, whose
// reason() is the system's text: a screen writes "Report could not be created: " +
// file_write::failureReason(e).
//
// PDF documents keep their own preset in core/pdf/pdf_save.h.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace platform {

// Not an aggregate on purpose: g++ 12 destroys an aggregate temporary inside a co_await
// expression twice, so `co_await saveFile(bytes, {...})` must not compile.
struct SaveRequest {
    SaveRequest(QString title, QString suggestedName, QString extension, QString filterLabel)
        : title(std::move(title)), suggestedName(std::move(suggestedName)), extension(std::move(extension)),
          filterLabel(std::move(filterLabel))
    {
    }

    QString title;         // "Save Excel reconciliation statement"
    QString suggestedName; // "bank_reconciliation_trust_2026_03.xlsx"
    QString extension;     // ".xlsx", ".docx", ".pdf"
    QString filterLabel;   // "Excel workbooks", offered as "Excel workbooks (*.xlsx)"
    // Append the extension when the chosen path does not end in it (in any letter case).
    bool appendExtension = true;
    // When not empty and the extension was appended to a name that already exists, the save
    // fails with this message (failures::StateError) instead of replacing that file: the user
    // confirmed replacing only the name they chose. Empty: the file is replaced.
    QString appendedNameExists{};
};

// Asks platform::fileSelection() for a path and writes the bytes there atomically, off the UI
// thread. Gives the path written, or "" when the user cancelled (nothing is written). Throws
// file_write::WriteFailure when the file cannot be written, failures::StateError with
// `appendedNameExists`, and whatever the dialog throws.
QCoro::Task<QString> saveFile(QByteArray bytes, SaveRequest request);

} // namespace platform
