#pragma once

// The fee screens' custom descriptions: texts the user added with "Add New Description", kept in
// the preferences store under one key for every user and both fee screens, in the order they
// were added. They follow the standard descriptions in the screens' description lists.
//
//   QStringList choices = fee_descriptions::withStored(standard, UserSession::preferences());
//   if (fee_descriptions::add(choices, typed, UserSession::preferences()))
//       showMessage("Fee description saved.");
//   select(typed.trimmed());

#include <QString>
#include <QStringList>

class Preferences;

namespace fee_descriptions {

// "fees_screen_custom_descriptions"
QString key();

// The stored texts as the store holds them (a list of texts; anything else reads as none).
QStringList stored(const Preferences *store);

// The list followed by the stored texts, each trimmed, leaving out empty ones and ones the list
// already holds (exact comparison). A missing store adds nothing.
QStringList withStored(QStringList list, const Preferences *store);

// Adds the trimmed text to the list unless it is blank or already there. A new text is also
// appended to the stored list as it is now (texts stored meanwhile by the other fee screen stay)
// unless it holds it already; a missing store stores nothing. True when the text was new (the
// screen then says "Fee description saved."), false when it was blank or already listed.
bool add(QStringList &list, const QString &text, Preferences *store);

} // namespace fee_descriptions
