#pragma once

// The business-to-trust journal's explanation: the banner's text and the help dialog
// ("How Transfer Journal works") that the banner and the information button open.

#include <QString>

class QWidget;

namespace journal_help {

QString bannerText();
// The dialog's body, line breaks as shown.
QString helpText();
// Opens the help dialog over the parent (modal, "Got it" closes it); returns at once.
void open(QWidget *parent);

} // namespace journal_help
