/*
 * Holds a screen's class name, user id and firm name; lawFirm passes all three to
 * UserSession::firmName, the id through json::fromQString.
 */
#include "core/ui/user_page.h"

#include "core/prefs/user_session.h"

UserPage::UserPage(QString className, QString userId, QString firmName)
    : m_className(std::move(className)), m_userId(std::move(userId)), m_firmName(std::move(firmName))
{
}

QString UserPage::lawFirm() const
{
    return UserSession::firmName(m_firmName, m_className, json::fromQString(m_userId));
}
