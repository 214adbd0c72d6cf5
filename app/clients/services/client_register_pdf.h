#pragma once

// The client register as a PDF: every client that matches the register's search, in its order,
// gathered page by page from the server and set as one landscape A4 table headed "CLIENT
// REGISTER". The clients screen prints it or shares it (printRegister / shareRegister); nothing
// is written to disk but the file handed to the platform's sharing.
//
//   const std::optional<Notice> notice = co_await client_register_pdf::printRegister(list, firm);
//   if (notice) ui::showMessage(this, notice->text, notice->durationMs, ...);

#include "core/clients/client.h"
#include "core/pdf/pdf_document.h"
#include "core/util/notice.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class ClientRegister;

namespace client_register_pdf {

// What the document is made of: the firm, the search and order of the register at the moment
// the gathering started, and the clients gathered.
struct Register {
    QString firm;
    QString search; // trimmed
    QString sortKey;
    QString direction;
    QList<Client> clients;
};

// The firm name with every run of characters other than A-Z, a-z, 0-9, "_" and "-" as one "_",
// then "_Clients.pdf" ("A & B." -> "A_B__Clients.pdf"). Also the print job's name.
QString documentName(const QString &firm);
// ad1, ad2, ad3 that are not blank, as stored, joined by ", ".
QString _fullAddress(const Client &client);
// The header's right-hand lines: "Search: ..." (only with a search), "Total clients: n",
// "Sorted by Account Number (ASC)".
QStringList headerLines(const Register &reg);

// What the gathering tells and asks as it goes: after each page how many clients it has read of
// how many the first reply counts, and before each further page whether the user has cancelled.
struct Gathering {
    std::function<void(qint64 read, qint64 total)> progress;
    std::function<bool()> cancelled;
};
// The gathering the user cancelled ends with this (it is no failure and is not shown).
struct Cancelled {};

// "Reading clients 100 of 300...".
QString progressText(qint64 read, qint64 total);

// Every client that matches: page 1, then pages 2 to the first reply's total pages, one after
// the other. The pages asked for are no more than the first reply's total can fill (50 a page),
// a page that brings no clients ends the gathering, and a page that repeats the clients of one
// already read ends it with a failure (a server that ignores the page number). The first
// failure ends it all; a cancel ends it with Cancelled.
QCoro::Task<QList<Client>> _getAllSearchResults(QString userId, QString search, QString sortKey, QString direction,
                                                Gathering gathering = {});
// The document of the gathered register (fonts loaded on the UI thread).
pdf::Document document(const Register &reg, const pdf::FontSet &fonts);
// Gathers the register of the list's current search and order and renders it (off the UI thread).
QCoro::Task<QByteArray> _generateClientsPdf(QString userId, Register heading, Gathering gathering = {});

// "Print all results" and "PDF all results": nothing when the list is busy; otherwise the list's
// export run begins (its load failure cleared, its progress told page by page), the document is
// built, then printed under its name or shared as a file of that name. The answer is the message
// to show: a failure ("Unable to print clients: " / "Unable to generate PDF: " and the failure's
// text, 4 seconds), or, for a shared file that nothing took, where it was saved ("PDF saved to "
// and its path, 8 seconds); none after a print or a share that went through, when the user
// cancelled (the list's cancelExport) or the list has gone.
QCoro::Task<std::optional<Notice>> printRegister(ClientRegister *list, QString firm);
QCoro::Task<std::optional<Notice>> shareRegister(ClientRegister *list, QString firm);

} // namespace client_register_pdf
