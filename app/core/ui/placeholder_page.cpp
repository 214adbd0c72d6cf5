/*
 * Builds a page from an app bar with the title, a fixed "not available yet" note, and a label
 * listing the values the page was opened with. Each value is shown as a "name: value" line made by
 * lines(). The back arrow's visibility is worked out again each time the page is shown, from its
 * place in the navigator's routes. UserScreenPlaceholder puts the user id and firm name ahead of
 * any extra values and takes the given class name as its object name.
 */
#include "core/ui/placeholder_page.h"

#include "core/prefs/user_session.h"
#include "core/ui/app_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(QString title, Values values, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_values(std::move(values))
{
    setObjectName(QStringLiteral("placeholderPage"));
    ui::fillBackground(this, theme::pageBackground());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(10);

    m_bar = new ui::AppBar(m_title, this);
    layout->addWidget(m_bar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 0, 16, 0);
    auto *note = new QLabel(tr("This screen is not available yet."), this);
    note->setObjectName(QStringLiteral("note"));
    body->addWidget(note);

    // Plain text format shows markup inside a value literally, and mouse selection lets the shown
    // values be copied.
    auto *valuesLabel = new QLabel(lines().join(QLatin1Char('\n')), this);
    valuesLabel->setObjectName(QStringLiteral("values"));
    valuesLabel->setTextFormat(Qt::PlainText);
    valuesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(valuesLabel);
    layout->addLayout(body);
    layout->addStretch(1);
}

QStringList PlaceholderPage::lines() const
{
    QStringList out;
    for (const auto &[name, value] : m_values)
        out << name + QStringLiteral(": ") + value;
    return out;
}

PlaceholderPage::Values PlaceholderPage::accountLine(const std::optional<QString> &accountNumber)
{
    // A blank or whitespace-only number counts as not given; for example "  42 " gives "42", while
    // "   " or nullopt gives the fallback text.
    const bool given = accountNumber && !accountNumber->trimmed().isEmpty();
    return {{QStringLiteral("Account number"),
             given ? accountNumber->trimmed() : QStringLiteral("none (the remembered last account)")}};
}

void PlaceholderPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The arrow is worked out on every show rather than in the constructor, so it follows the
    // routes as they are when the page appears.
    updateBackArrow();
}

void PlaceholderPage::updateBackArrow()
{
    const Navigator *nav = Navigator::of(this);
    // With no navigator the list is empty, so indexOf gives -1 and the arrow hides; as the first
    // route (index 0) it also hides, and as the second (index 1) it shows.
    const auto routes = nav ? nav->routes() : QList<QWidget *>();
    if (QToolButton *back = m_bar->backButton())
        back->setVisible(routes.indexOf(const_cast<PlaceholderPage *>(this)) > 0);
}

namespace {
PlaceholderPage::Values userValues(const QString &userId, const QString &firmName, PlaceholderPage::Values extra)
{
    // User ID and Law firm always come first, followed by the extra values in their given order.
    PlaceholderPage::Values values{{QStringLiteral("User ID"), userId}, {QStringLiteral("Law firm"), firmName}};
    values += extra;
    return values;
}
} // namespace

UserScreenPlaceholder::UserScreenPlaceholder(QString className, QString title, QString userId, QString firmName,
                                             Values extra, QWidget *parent)
    : PlaceholderPage(std::move(title), userValues(userId, firmName, std::move(extra)), parent),
      UserPage(className, userId, firmName)
{
    // This replaces the "placeholderPage" object name that the base constructor set.
    setObjectName(className);
}
