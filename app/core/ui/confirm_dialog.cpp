/*
 * Builds the question dialog and the two coroutines that await its answer. The constructor adds
 * one button per label, and each button stores its own index in m_choice before it accepts. ask()
 * copies that index out on QDialog::finished and then awaits ui::openAndWait, so the copy exists
 * before the waiter resumes. confirm() reduces ask() to whether the second button was chosen.
 */
#include "core/ui/confirm_dialog.h"
#include "core/ui/dialog_await.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"

#include <QLabel>
#include <QPushButton>

namespace ui {

ConfirmDialog::ConfirmDialog(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons,
                             bool warning, int defaultButton)
    : FramedDialog(parent, QStringLiteral("confirmDialog"), title, warning), m_text(text)
{
    auto *body = new ui::WrapLabel(text, this);
    body->setObjectName(QStringLiteral("dialogText"));
    body->setMinimumWidth(320);
    addToBody(body);
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *b = placeButton(buttons[i], Right);
        b->setObjectName(QStringLiteral("dialogButton%1").arg(i));
        b->setAutoDefault(true); // Enter presses the button that has the focus
        // Capturing i by value gives each button its own index, so m_choice is already set when
        // accept() closes the dialog.
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_choice = i;
            accept();
        });
    }
    if (warning && this->buttons().size() > 1)
        ui::setRole(this->buttons().last(), "destructive");
    if (!this->buttons().isEmpty()) {
        // The safe answer has the focus, unless the caller named another default.
        QPushButton *chosen = this->buttons().value(defaultButton, this->buttons().first());
        chosen->setDefault(true);
        chosen->setFocus();
    }
}

ConfirmDialog *ConfirmDialog::current()
{
    return latestShowing<ConfirmDialog>();
}

QCoro::Task<std::optional<int>> ask(QWidget *parent, QString title, QString text, QStringList buttons, bool warning,
                                    int defaultButton)
{
    auto *dialog = new ConfirmDialog(parent, title, text, buttons, warning, defaultButton);
    // Shared, so the value outlives the dialog, which may be deleted before this coroutine
    // resumes. It stays -1 when the dialog finishes or is destroyed without a button press.
    auto choice = std::make_shared<int>(-1);
    QObject::connect(dialog, &QDialog::finished, dialog, [choice, dialog] { *choice = dialog->choice(); });
    co_await ui::openAndWait(dialog);
    co_return *choice >= 0 ? std::optional<int>(*choice) : std::nullopt;
}

QCoro::Task<bool> confirm(QWidget *parent, QString title, QString text, QString cancelLabel, QString confirmLabel,
                          bool warning)
{
    QStringList buttons{cancelLabel, confirmLabel};
    auto asking = ask(parent, title, text, buttons, warning);
    // Index 1 is the confirm label; both nullopt and 0 compare unequal to 1 and give false.
    const std::optional<int> choice = co_await std::move(asking);
    co_return choice == 1;
}

} // namespace ui
