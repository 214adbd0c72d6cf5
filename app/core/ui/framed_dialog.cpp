#include "core/ui/framed_dialog.h"

#include "core/ui/button_text.h"
#include "core/ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

QList<QPointer<FramedDialog>> &FramedDialog::openDialogs()
{
    static QList<QPointer<FramedDialog>> list;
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
    auto *heading = new QLabel(title, this);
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
    m_column->insertWidget(m_column->count() - 1, widget);
}

void FramedDialog::addToBody(QLayout *layout, int stretch)
{
    m_column->insertLayout(m_column->count() - 1, layout, stretch);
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
    for (QPushButton *b : m_buttons)
        if (b->text() == buttonText(label))
            return b;
    return nullptr;
}

} // namespace ui
