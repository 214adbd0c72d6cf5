/*
 * Supplies the business-to-trust journal's short banner text and its longer help text, and builds
 * the dialog that shows the longer one. open() creates a modal dialog with an info mark, a
 * wrapping title, the help text in a frameless scroll area and a Got it button, then returns
 * without waiting for it to close.
 */
#include "fees/journal_help.h"

#include "core/ui/button_text.h"
#include "core/ui/icons.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace journal_help {

QString bannerText()
{
    return QStringLiteral("Transfer Journal: Correct client funds paid into Business instead of Trust. Posting "
                          "records a journal entry, not a bank transfer. Tap for details.");
}

QString helpText()
{
    // Paragraphs are separated by blank lines ("\n\n"); the numbered steps are plain text inside
    // one label.
    return QStringLiteral(
        "Use this page when a client incorrectly pays money into the Business bank account instead of the Trust "
        "bank account.\n"
        "\n"
        "1. Select the account to be debited and the account to be credited.\n"
        "2. Enter the amount, transaction date and reference.\n"
        "3. Tap Add to include the entry in the journal. You can add more than one entry before posting.\n"
        "4. Review the entries, then tap Post Journal to submit them for recording.\n"
        "\n"
        "Important: Posting a journal is an accounting entry; it does not itself move money between bank "
        "accounts. The actual Business-to-Trust bank transfer must be completed separately and supported by the "
        "bank records. Confirm that the selected debit and credit accounts and the server posting rules reflect "
        "the intended correction before posting.");
}

void open(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("transferJournalInfo"));
    dialog->setWindowTitle(QStringLiteral("How Transfer Journal works"));
    // The dialog deletes itself when closed, since no pointer to it is kept once open() returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->resize(520, 420);
    auto *layout = new QVBoxLayout(dialog);
    auto *head = new QHBoxLayout;
    auto *mark = new QLabel(dialog);
    mark->setPixmap(ui::iconPixmap("info", 22, mark, ui::IconTone::Primary));
    head->addWidget(mark);
    auto *title = new ui::WrapLabel(QStringLiteral("How Transfer Journal works"), dialog);
    title->setObjectName(QStringLiteral("dialogTitle"));
    head->addWidget(title, 1);
    layout->addLayout(head);
    auto *scroll = new QScrollArea(dialog);
    // A resizable widget lets the label take the scroll area's width, so it wraps and long help
    // scrolls vertically instead of sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *text = new ui::WrapLabel(helpText());
    text->setObjectName(QStringLiteral("helpText"));
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    text->setSelectable(true);
    scroll->setWidget(text);
    layout->addWidget(scroll, 1);
    auto *gotIt = new QPushButton(ui::buttonText(QStringLiteral("Got it")), dialog);
    gotIt->setObjectName(QStringLiteral("gotItButton"));
    // As the default button, Got it also responds to Enter.
    gotIt->setDefault(true);
    ui::setRole(gotIt, "primary");
    layout->addWidget(gotIt, 0, Qt::AlignRight);
    QObject::connect(gotIt, &QPushButton::clicked, dialog, &QDialog::accept);
    // QDialog::open() shows the dialog window-modal and returns at once, unlike exec().
    dialog->open();
    // Focus is set after the dialog is shown, so the keyboard starts on Got it.
    gotIt->setFocus();
}

} // namespace journal_help
