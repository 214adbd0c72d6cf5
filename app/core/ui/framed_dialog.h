#pragma once

// ui::FramedDialog: the frame the kit's modal dialogs share (ui::ConfirmDialog, ui::FormDialog).
// It is modal and deletes itself when closed; inside, a padded column holds the title (with a
// warning sign before it when asked), the dialog's own body and, at the foot, a row of buttons:
// a left group, a stretch and a right group. It keeps the buttons it placed, for button(label),
// and the dialogs still open, for each kind's current().
//
//   class MyDialog : public ui::FramedDialog {
//       MyDialog(QWidget *parent) : FramedDialog(parent, QStringLiteral("myDialog"), title)
//       {
//           addToBody(new QLabel(text, this));
//           placeButton(QStringLiteral("OK"), Right);
//       }
//       static MyDialog *current() { return latestShowing<MyDialog>(); }
//   };

#include <QDialog>
#include <QList>
#include <QPointer>

class QLayout;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace ui {

class FramedDialog : public QDialog {
    Q_OBJECT
public:
    enum Side { Left, Right };

    QString title() const { return m_title; }
    // The button with that label (as given to it, "&" and all), or nullptr.
    QPushButton *button(const QString &label) const;

protected:
    // warningSign: a warning sign stands before the title.
    FramedDialog(QWidget *parent, const QString &objectName, const QString &title, bool warningSign = false);

    // Adds to the body, below what is there and above the button row.
    void addToBody(QWidget *widget);
    void addToBody(QLayout *layout, int stretch = 0);
    // A new button at the end of that side's group.
    QPushButton *placeButton(const QString &label, Side side);
    const QList<QPushButton *> &buttons() const { return m_buttons; }

    void resizeEvent(QResizeEvent *event) override;

    // The most recently opened dialog of that kind still showing.
    template <class Dialog> static Dialog *latestShowing()
    {
        const QList<QPointer<FramedDialog>> &list = openDialogs();
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            if (auto *dialog = qobject_cast<Dialog *>(list[i].data()); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }

private:
    // The dialogs made and not yet destroyed, oldest first.
    static QList<QPointer<FramedDialog>> &openDialogs();

    QString m_title;
    QVBoxLayout *m_column;
    QHBoxLayout *m_left;
    QHBoxLayout *m_right;
    QList<QPushButton *> m_buttons;
};

} // namespace ui
