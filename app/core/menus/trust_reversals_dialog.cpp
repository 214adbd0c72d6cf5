/*
 * Shows the trust reversals overlay with two option rows. Choosing a row closes the dialog and
 * then pushes that row's registered reversal screen onto the navigator of the page that opened the
 * dialog. The dialog keeps the page, the user id and the firm name only to build the chosen
 * screen.
 */
#include "core/menus/trust_reversals_dialog.h"

#include "core/ui/navigator.h"
#include "core/ui/option_card.h"
#include "core/ui/page_registry.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TrustReversalsDialog::TrustReversalsDialog(QWidget *page, QString userId, QString lawFirm)
    : ui::OverlayDialog(page, QStringLiteral("Trust Reversals"), 500), m_page(page), m_userId(std::move(userId)),
      m_lawFirm(std::move(lawFirm))
{
    setObjectName(QStringLiteral("trustReversalsDialog"));
    panel()->setObjectName(QStringLiteral("trustReversalsPanel"));
    panel()->layout()->setContentsMargins(20, 18, 20, 20); // no action row at the foot
    setTitleIcon(cardIconBox(CardIcon::Undo, 42, panel()));
    setSubtitle(QStringLiteral("Select the type of reversal"));
    addCloseButton();

    auto *options = new QWidget;
    auto *column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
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
        auto *tile = new OptionCard(choice.icon, choice.title, choice.subtitle, OptionCard::Style::Row, options);
        tile->setHoverStyle(0, 0, 0, 150);
        // The factory is copied into the handler, so it outlives the local choices list.
        connect(tile, &OptionCard::tapped, this, [this, factory = choice.factory] { choose(factory); });
        column->addWidget(tile);
    }
    setContent(options);
}

OptionCard *TrustReversalsDialog::option(const QString &title) const
{
    // Searches only the panel's descendants and returns the first option whose title matches, or
    // nullptr.
    for (OptionCard *c : panel()->findChildren<OptionCard *>())
        if (c->title() == title)
            return c;
    return nullptr;
}

TrustReversalsDialog *TrustReversalsDialog::current(const QWidget *anyWidgetOfWindow)
{
    // qobject_cast yields nullptr when the window's current overlay is some other dialog, or when
    // there is none.
    return qobject_cast<TrustReversalsDialog *>(ui::OverlayDialog::current(anyWidgetOfWindow));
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
    // With no navigator above the page, the choice only closes the dialog.
    if (Navigator *nav = Navigator::of(page))
        nav->push(factory(userId, lawFirm));
}
