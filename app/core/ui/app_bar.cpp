#include "core/ui/app_bar.h"

#include "core/ui/icons.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ui {

QToolButton *makeBackButton(QWidget *parent)
{
    QToolButton *back = iconButton(parent, QStringLiteral("backButton"), "arrow-back", QStringLiteral("Back"), 22);
    QObject::connect(back, &QToolButton::clicked, back, [back] {
        if (Navigator *nav = Navigator::of(back))
            nav->maybePop();
    });
    return back;
}

AppBar::AppBar(const QString &title, QWidget *parent, bool showBack) : QFrame(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setMinimumHeight(56);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    if (showBack) {
        m_back = makeBackButton(this);
        layout->addWidget(m_back);
    }
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    setRole(m_title, "title");
    layout->addWidget(m_title, 1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    layout->addLayout(m_actions);
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}
QString AppBar::title() const
{
    return m_title->text();
}
void AppBar::addAction(QWidget *action)
{
    m_actions->addWidget(action);
}

} // namespace ui
