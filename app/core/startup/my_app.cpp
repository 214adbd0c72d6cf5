/*
 * Builds the application root: a margin-free column holding one Navigator whose first page is a
 * new AuthenticationWrapper, plus a UserProvider owned by the root.
 */
#include "core/startup/my_app.h"

#include "core/startup/authentication_wrapper.h"
#include "core/ui/navigator.h"

#include <QLocale>
#include <QVBoxLayout>

MyApp::MyApp(QWidget *parent) : QWidget(parent), m_userProvider(new UserProvider(this))
{
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(QStringLiteral("quillmark"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(new AuthenticationWrapper, this);
    layout->addWidget(m_navigator);
}

MyApp *MyApp::of(const QWidget *widget)
{
    // Starts at the given widget itself, so passing a MyApp returns that MyApp.
    for (QWidget *w = const_cast<QWidget *>(widget); w; w = w->parentWidget())
        if (auto *app = qobject_cast<MyApp *>(w))
            return app;
    return nullptr;
}
