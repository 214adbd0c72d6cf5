#include "signin/edit_user_page.h"

#include "core/prefs/user_session.h"

#include <QLabel>
#include <QVBoxLayout>

class EditUserPageState {};

EditUserPage::EditUserPage(QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm))
{
    setObjectName(QStringLiteral("editUserPage"));
    setWindowTitle(QStringLiteral("Firm Details"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Firm Details"), this);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
}

EditUserPage::~EditUserPage() = default;

QString EditUserPage::lawFirm() const
{
    return UserSession::firmName(m_lawFirm, QStringLiteral("EditUserPage"), json::fromQString(m_userId));
}
