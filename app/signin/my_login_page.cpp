#include "signin/my_login_page.h"

#include <QLabel>
#include <QVBoxLayout>

MyLoginPage99::MyLoginPage99(std::optional<QString> userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm))
{
    setObjectName(QStringLiteral("loginPage"));
    setWindowTitle(QStringLiteral("Login"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Login"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}
