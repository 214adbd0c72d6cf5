/*
 * Builds the frame shared by modal pickers: a title label, the picker at layout index 1, and
 * Cancel and Select buttons wired to reject() and accept(). Each dialog adds itself to a static
 * list of QPointers; entries of destroyed dialogs turn null. latestShowing() scans that list from
 * its newest end.
 */
#include "core/ui/picker_dialog.h"

#include "core/ui/button_text.h"
#include "core/ui/style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

PickerDialog::PickerDialog(QWidget *parent, const char *objectName, const QString &title, const QString &cancelText,
                           const QString &selectText)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    m_layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Title"));
    m_layout->addWidget(heading);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_cancel = new QPushButton(buttonText(cancelText), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_select = new QPushButton(buttonText(selectText), this);
    m_select->setObjectName(QStringLiteral("selectButton"));
    m_select->setDefault(true);
    setRole(m_select, "primary");
    row->addWidget(m_cancel);
    row->addWidget(m_select);
    m_layout->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_select, &QPushButton::clicked, this, &QDialog::accept);
    // Prunes entries of dialogs already destroyed, so the list holds only live dialogs plus any
    // destroyed since the last construction.
    opened().removeAll(nullptr);
    opened().append(this);
}

QList<QPointer<PickerDialog>> &PickerDialog::opened()
{
    static QList<QPointer<PickerDialog>> list;
    return list;
}

void PickerDialog::setPicker(QWidget *picker)
{
    // Index 1 falls after the heading and before the button row.
    m_layout->insertWidget(1, picker);
    picker->setFocus();
}

QPushButton *PickerDialog::button(const QString &label) const
{
    // Both sides go through buttonText(), so callers pass the plain label; Cancel is checked
    // first, so it wins if both buttons have the same text.
    if (buttonText(label) == m_cancel->text())
        return m_cancel;
    if (buttonText(label) == m_select->text())
        return m_select;
    return nullptr;
}

} // namespace ui
