#pragma once

// ui::PickerDialog: the frame the kit's pickers share (ui::pickDate, ui::pickTime): a modal
// dialog that deletes itself when closed, with a title line, the picker under it (which takes
// the focus) and the buttons "Cancel" and a default "Select"-like button that accepts. A picker
// awaits its answer with ui::awaitPick.
//
//   class MyPicker : public ui::PickerDialog {
//       MyPicker(QWidget *parent) : PickerDialog(parent, "myPicker", title, cancelText, selectText)
//       {
//           setPicker(m_editor = new QSpinBox(this));
//       }
//   };
//   co_return co_await ui::awaitPick<int>(new MyPicker(parent), [](MyPicker *d) { return d->value(); });

#include "core/ui/dialog_await.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <memory>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace ui {

class PickerDialog : public QDialog {
    Q_OBJECT
public:
    // The button with that text as given ("Cancel" or the accepting one), or nullptr.
    QPushButton *button(const QString &label) const;

protected:
    // objectName: the dialog's; its title line is named objectName + "Title".
    PickerDialog(QWidget *parent, const char *objectName, const QString &title, const QString &cancelText,
                 const QString &selectText);

    // Places the picker between the title and the buttons and gives it the focus.
    void setPicker(QWidget *picker);

    // The most recently opened picker of that kind still showing (each kind's current()).
    template <class Dialog> static Dialog *latestShowing()
    {
        for (qsizetype i = opened().size() - 1; i >= 0; --i)
            if (auto *d = qobject_cast<Dialog *>(opened()[i].data()); d && d->isVisible())
                return d;
        return nullptr;
    }

private:
    // The pickers made and not yet destroyed, oldest first.
    static QList<QPointer<PickerDialog>> &opened();

    QVBoxLayout *m_layout;
    QPushButton *m_cancel;
    QPushButton *m_select;
};

// Opens the dialog and awaits it: what read() gives of the accepted dialog, or none when it was
// cancelled, dismissed or destroyed.
template <typename T, typename Dialog, typename Read> QCoro::Task<std::optional<T>> awaitPick(Dialog *dialog, Read read)
{
    auto chosen = std::make_shared<std::optional<T>>();
    QObject::connect(dialog, &QDialog::finished, dialog, [chosen, dialog, read](int result) {
        if (result == QDialog::Accepted)
            *chosen = read(dialog);
    });
    co_await ui::openAndWait(dialog);
    co_return *chosen;
}

} // namespace ui
