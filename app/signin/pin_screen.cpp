#include "signin/pin_screen.h"

#include <QLabel>
#include <QVBoxLayout>

PinScreen::PinScreen(QString lawFirm, QString userId, QString email, QWidget *parent)
    : QWidget(parent), m_lawFirm(std::move(lawFirm)), m_userId(std::move(userId)), m_email(std::move(email))
{
    setObjectName(QStringLiteral("pinScreen"));
    setWindowTitle(QStringLiteral("Enter PIN"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Enter PIN"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}
