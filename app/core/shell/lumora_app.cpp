#include "core/shell/lumora_app.h"

#include <QLabel>
#include <QVBoxLayout>

LumoraApp::LumoraApp(QString lawFirm, QString userId, QString email, QWidget *parent)
    : QWidget(parent), m_lawFirm(std::move(lawFirm)), m_userId(std::move(userId)), m_email(std::move(email))
{
    setObjectName(QStringLiteral("lumoraApp"));
    setWindowTitle(QStringLiteral("Kestova"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Kestova"), this));
}
