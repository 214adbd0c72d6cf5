#include "core/ui/confirm_dialog.h"
#include "core/ui/dialog_await.h"
#include "core/ui/icons.h"
#include "core/ui/style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {
QList<QPointer<ConfirmDialog>> &openDialogs()
{
    static QList<QPointer<ConfirmDialog>> list;
    return list;
}
} // namespace

ConfirmDialog::ConfirmDialog(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons,
                             bool warning)
    : QDialog(parent), m_title(title), m_text(text)
{
    setObjectName(QStringLiteral("confirmDialog"));
    setWindowTitle(title);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    if (warning) {
        auto *titleRow = new QHBoxLayout;
        auto *sign = new QLabel(this);
        sign->setObjectName(QStringLiteral("dialogWarning"));
        sign->setPixmap(ui::iconPixmap("warning", 22, sign, ui::IconTone::Danger));
        titleRow->addWidget(sign);
        titleRow->addWidget(heading, 1);
        layout->addLayout(titleRow);
    } else {
        layout->addWidget(heading);
    }
    auto *body = new QLabel(text, this);
    body->setObjectName(QStringLiteral("dialogText"));
    body->setWordWrap(true);
    body->setMinimumWidth(320);
    layout->addWidget(body);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (int i = 0; i < buttons.size(); ++i) {
        auto *b = new QPushButton(buttons[i], this);
        b->setObjectName(QStringLiteral("dialogButton%1").arg(i));
        b->setAutoDefault(true); // Enter presses the button that has the focus
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_choice = i;
            accept();
        });
        m_buttons << b;
        row->addWidget(b);
    }
    if (warning && m_buttons.size() > 1)
        ui::setRole(m_buttons.last(), "destructive");
    if (!m_buttons.isEmpty())
        m_buttons.first()->setFocus(); // the safe answer has the focus
    layout->addLayout(row);
    openDialogs().append(this);
}

QPushButton *ConfirmDialog::button(const QString &label) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == label)
            return b;
    return nullptr;
}

ConfirmDialog *ConfirmDialog::current()
{
    auto &list = openDialogs();
    list.removeAll(nullptr);
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list[i]->isVisible())
            return list[i];
    return nullptr;
}

QCoro::Task<std::optional<int>> ask(QWidget *parent, QString title, QString text, QStringList buttons, bool warning)
{
    auto *dialog = new ConfirmDialog(parent, title, text, buttons, warning);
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
    const std::optional<int> choice = co_await std::move(asking);
    co_return choice == 1;
}

} // namespace ui
