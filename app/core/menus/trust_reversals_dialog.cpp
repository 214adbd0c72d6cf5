#include "core/menus/trust_reversals_dialog.h"

#include "core/ui/icons.h"
#include "core/ui/navigator.h"
#include "core/ui/option_card.h"
#include "core/ui/page_registry.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TrustReversalsDialog::TrustReversalsDialog(QWidget *page, QString userId, QString lawFirm)
    : ui::OverlayRoute(page), m_page(page), m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm))
{
    setObjectName(QStringLiteral("trustReversalsDialog"));
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("trustReversalsPanel"));
    auto *shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(theme::shadow());
    m_panel->setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(cardIconBox(CardIcon::Undo, 42, m_panel));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("Trust Reversals"), m_panel);
    title->setObjectName(QStringLiteral("dialogTitle"));
    auto *subtitle = new QLabel(QStringLiteral("Select the type of reversal"), m_panel);
    ui::setRole(subtitle, "subtle");
    titles->addWidget(title);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto *closeButton = new QToolButton(m_panel);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setIcon(ui::icon("close", ui::IconTone::Text));
    closeButton->setIconSize(QSize(20, 20));
    closeButton->setToolTip(QStringLiteral("Close"));
    closeButton->setAccessibleName(QStringLiteral("Close"));
    closeButton->setAutoRaise(true);
    ui::setRole(closeButton, "icon");
    connect(closeButton, &QToolButton::clicked, this, &TrustReversalsDialog::close);
    header->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(header);

    struct Choice {
        QString title;
        QString subtitle;
        CardIcon icon;
        ScreenFactory factory;
    };
    const QList<Choice> choices{
        {QStringLiteral("Trust Receipt Reversal"), QStringLiteral("Reverse a trust receipt transaction"),
         CardIcon::Receipt, pages::factory(QStringLiteral("TrustReceiptReversalScreen"))},
        {QStringLiteral("Cheques Trust Reversal"), QStringLiteral("Reverse a trust cheque transaction"),
         CardIcon::Banknote, pages::factory(QStringLiteral("TrustChequeReversalScreen"))}};
    for (const Choice &choice : choices) {
        auto *tile = new OptionCard(choice.icon, choice.title, choice.subtitle, OptionCard::Style::Row, m_panel);
        tile->setHoverStyle(0, 0, 0, 150);
        connect(tile, &OptionCard::tapped, this, [this, factory = choice.factory] { choose(factory); });
        column->addWidget(tile);
    }
}

OptionCard *TrustReversalsDialog::option(const QString &title) const
{
    for (OptionCard *c : m_panel->findChildren<OptionCard *>())
        if (c->title() == title)
            return c;
    return nullptr;
}

TrustReversalsDialog *TrustReversalsDialog::current(const QWidget *anyWidgetOfWindow)
{
    const QWidget *window = anyWidgetOfWindow ? anyWidgetOfWindow->window() : nullptr;
    if (!window)
        return nullptr;
    for (auto *dialog : window->findChildren<TrustReversalsDialog *>())
        if (dialog->isOpen())
            return dialog;
    return nullptr;
}

void TrustReversalsDialog::layoutPanel()
{
    const int w = std::min(500, width() - 32);
    const int h = m_panel->sizeHint().height();
    m_panel->setGeometry((width() - w) / 2, std::max(16, (height() - h) / 2), w, h);
}

QRect TrustReversalsDialog::panelGeometry() const
{
    return m_panel->geometry();
}

void TrustReversalsDialog::choose(const ScreenFactory &factory)
{
    // The dialog goes first; the screen then lands on the page's navigator, above the page.
    QPointer<QWidget> page = m_page;
    const QString userId = m_userId;
    const QString lawFirm = m_lawFirm;
    close();
    if (!page)
        return;
    if (Navigator *nav = Navigator::of(page))
        nav->push(factory(userId, lawFirm));
}
