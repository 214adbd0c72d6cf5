#pragma once

// File names built from text the program does not control (an account number or a firm name
// from the server, a description typed by a user): always one name inside the folder it is
// offered in, never a path.
//
//   file_names::safe(u"Statement_x/../../Users/Public/owned.pdf") == "Statement_x_____Users_Public_owned.pdf"
//   file_names::safe(u"Statement_A1 2.pdf")                        == "Statement_A1 2.pdf"   // unchanged
//   file_names::safe(u"..")                                        == "document"
//   file_names::safe(u"CON.pdf")                                   == "_CON.pdf"
//
// Every run of two or more dots, every separator ("/" and "\"), every character Windows refuses in a name (: * ? " < >
// |) and every control or format character becomes "_"; blanks and dots at either end are dropped (Windows drops the
// trailing ones itself, and a leading dot hides the file); a name Windows reserves for a device (CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, COM0-9, LPT0-9 and COM or LPT with a superscript 1, 2 or 3; in any case, with any extension and
// with blanks before it: "CON .pdf") gets a leading "_"; a name longer than 150 characters keeps its last extension
// and is cut before it. A name with nothing left is the fallback.
#include <QString>
#include <QStringView>

namespace file_names {

QString safe(QStringView name, const QString &fallback = QStringLiteral("document"));

} // namespace file_names
