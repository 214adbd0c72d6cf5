/*
 * Builds the modal frame that the kit's dialogs share. The constructor lays out a padded vertical
 * column: the title comes first, with an optional warning pixmap before it, and the button row
 * comes last, made of a left group, a stretch and a right group. addToBody always inserts directly
 * above that row, so body parts keep their call order between title and buttons. placeButton
 * records every button it makes so that button() can find it again. Each dialog also joins a
 * static list of guarded pointers when it is built.
 */
#include "core/ui/framed_dialog.h"

#include "core/ui/button_text.h"
#include "core/ui/icons.h"
#include "core/ui/wrap_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

QList<QPointer<FramedDialog>> &FramedDialog::openDialogs()
{
    static QList<QPointer<FramedDialog>> list;
    // Entries turn null once their dialog is destroyed, so each access prunes them and the list
    // holds only live dialogs, oldest first.
    list.removeAll(nullptr);
    return list;
}

FramedDialog::FramedDialog(QWidget *parent, const QString &objectName, const QString &title, bool warningSign)
    : QDialog(parent), m_title(title)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 20, 24, 16);
    m_column->setSpacing(14);
    auto *heading = new ui::WrapLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    if (warningSign) {
        auto *titleRow = new QHBoxLayout;
        auto *sign = new QLabel(this);
        sign->setObjectName(QStringLiteral("dialogWarning"));
        sign->setPixmap(ui::iconPixmap("warning", 22, sign, ui::IconTone::Danger));
        titleRow->addWidget(sign);
        titleRow->addWidget(heading, 1);
        m_column->addLayout(titleRow);
    } else {
        m_column->addWidget(heading);
    }
    auto *row = new QHBoxLayout;
    m_left = new QHBoxLayout;
    m_right = new QHBoxLayout;
    row->addLayout(m_left);
    row->addStretch(1);
    row->addLayout(m_right);
    m_column->addLayout(row);
    openDialogs().append(this);
}

void FramedDialog::addToBody(QWidget *widget)
{
    // The button row is always the column's last item, so count() - 1 lands just above it. With
    // only the title and the row, count is 2 and the widget goes to index 1.
    m_column->insertWidget(m_column->count() - 1, widget);
}

void FramedDialog::addToBody(QLayout *layout, int stretch)
{
    m_column->insertLayout(m_column->count() - 1, layout, stretch);
}

void FramedDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Wrapped texts take more lines in a narrower dialog (one narrower than it asked to be, to
    // fit the screen): the dialog is as tall as its content needs at its width.
    const int needed = m_column->totalHeightForWidth(width());
    // Only ever grows the dialog: the resize raises another resizeEvent in which needed equals
    // height, so it stops there.
    if (needed > height())
        resize(width(), needed);
}

QPushButton *FramedDialog::placeButton(const QString &label, Side side)
{
    auto *b = new QPushButton(buttonText(label), this);
    (side == Left ? m_left : m_right)->addWidget(b);
    m_buttons << b;
    return b;
}

QPushButton *FramedDialog::button(const QString &label) const
{
    // Compares with the label after the same buttonText transform that placeButton applied, so
    // callers pass the label exactly as they gave it.
    for (QPushButton *b : m_buttons)
        if (b->text() == buttonText(label))
            return b;
    return nullptr;
}

} // namespace ui
