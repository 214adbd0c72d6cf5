/*
 * Builds the details dialog of one posting row as an overlay dialog. Its content is a two-column
 * grid: an "Account" link button on the first row, then one label with a selectable value per
 * line, or a full-width divider where the label is empty. An optional muted note sits below the
 * grid, followed by three action buttons. The caller's callbacks are captured by value in the
 * click handlers, and an empty callback makes its button do nothing. Only the account handler
 * closes the dialog. The dialog is opened before it is returned.
 */
#include "enquiries/transaction_details_dialog.h"

#include "core/ui/icons.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ui::OverlayDialog *openTransactionDetails(QWidget *anchor, const TransactionDetails &details,
                                          TransactionDetailsActions actions)
{
    auto *dialog = new ui::OverlayDialog(anchor, QStringLiteral("Transaction Details"), 500);
    dialog->setObjectName(QStringLiteral("transactionDetails"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    auto *accountLabel = new QLabel(QStringLiteral("Account"), content);
    ui::setRole(accountLabel, "fieldLabel");
    // The trimmed account decides whether the button is enabled and is what openAccount receives,
    // while the button shows the account as sent: an account of only spaces shows those spaces but
    // stays disabled.
    const QString account = details.account.trimmed();
    auto *accountButton =
        new ui::WrapButton(ui::icon("open-in-new", ui::IconTone::Primary),
                           details.account.isEmpty() ? QStringLiteral("Not available") : details.account, content);
    accountButton->setObjectName(QStringLiteral("detailsAccount"));
    accountButton->setAutoDefault(false);
    accountButton->setEnabled(!account.isEmpty());
    ui::setRole(accountButton, "link");
    grid->addWidget(accountLabel, 0, 0);
    grid->addWidget(accountButton, 0, 1, Qt::AlignLeft);
    // Row 0 holds the account, so the lines start at row 1; every line, divider or not, takes
    // exactly one grid row.
    int row = 1;
    for (const auto &[label, value] : details.lines) {
        if (label.isEmpty()) {
            auto *line = new QFrame(content);
            ui::setRole(line, "divider");
            line->setFixedHeight(1);
            grid->addWidget(line, row++, 0, 1, 2);
            continue;
        }
        auto *name = new QLabel(label, content);
        ui::setRole(name, "fieldLabel");
        auto *shown = new ui::WrapLabel(value, content);
        // The label without its spaces names the value, so "Balance date" gives
        // "detail_Balancedate". The copy is needed because remove() changes the string in place,
        // and two equal labels give two equal names.
        shown->setObjectName(QStringLiteral("detail_") + QString(label).remove(u' '));
        shown->setSelectable(true, true);
        grid->addWidget(name, row, 0, Qt::AlignTop);
        grid->addWidget(shown, row++, 1);
    }
    column->addLayout(grid);
    if (details.note) {
        auto *note = new ui::WrapLabel(*details.note, content);
        note->setObjectName(QStringLiteral("detailsNote"));
        ui::setRole(note, "muted");
        column->addWidget(note);
    }
    dialog->setContent(content);

    QPushButton *save = dialog->addAction(QStringLiteral("Save PDF"), false, false);
    save->setIcon(ui::icon("pdf", ui::IconTone::Text));
    QPushButton *print = dialog->addAction(QStringLiteral("Print"), false, false);
    print->setIcon(ui::icon("printer", ui::IconTone::Text));
    QPushButton *close = dialog->addAction(QStringLiteral("Close"), true);
    dialog->setInitialFocus(close);

    // The click handler checks this guard before touching the dialog, so a click that arrives
    // after the dialog is gone does nothing.
    QPointer<ui::OverlayDialog> guard(dialog);
    QObject::connect(accountButton, &QPushButton::clicked, dialog, [guard, account, open = actions.openAccount] {
        if (!guard || account.isEmpty())
            return;
        // The dialog closes before openAccount runs, so the account opens with the dialog already
        // shut; an empty openAccount still closes it.
        guard->close();
        if (open)
            open(account);
    });
    QObject::connect(save, &QPushButton::clicked, dialog, [run = actions.savePdf] {
        if (run)
            run();
    });
    QObject::connect(print, &QPushButton::clicked, dialog, [run = actions.print] {
        if (run)
            run();
    });
    dialog->open();
    return dialog;
}
