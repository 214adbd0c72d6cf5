/*
 * Builds the body that the balances enquiry and trial balance screens share: a title bar above a
 * frameless scroll area that holds the balances listing, with one listing state created here and
 * parented to the screen. The filter panel's Edate button and type chips start coroutine tasks, an
 * activated account row pushes the account enquiry page, and every change of the state calls the
 * virtual refresh so that a subclass's own controls follow it. Print and PDF each hand one job to
 * the document actions. A resize settles the narrow layout before the subclass's applyWidth runs.
 */
#include "enquiries/balances_listing_screen.h"

#include "core/ui/app_bar.h"
#include "core/ui/choice_chips.h"
#include "core/ui/date_picker.h"
#include "core/ui/focus_rules.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/page_registry.h"
#include "enquiries/balances_listing_view.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

BalancesListingScreen::BalancesListingScreen(const QString &className, const BalancesListingSettings &settings,
                                             balances_actions::Kind kind, QString userId, QString lawFirm,
                                             const QString &openedWith, QWidget *parent)
    : QWidget(parent), UserPage(className, std::move(userId), std::move(lawFirm)), m_kind(kind)
{
    setObjectName(className);
    // The user id is read back from UserPage because the constructor's userId argument has already
    // been moved into that base.
    m_state = new BalancesListingState(this->userId(), settings, openedWith, this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_bar = new ui::AppBar(QStringLiteral("Balance of all accounts"), this);
    outer->addWidget(m_bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("balancesPage"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_listing = new BalancesListingView(m_state);
    m_listing->setScrollArea(m_scroll);
    m_scroll->setWidget(m_listing);
    outer->addWidget(m_scroll, 1);
    // The From edit of the filter panel is the screen's start control.
    ui::setStartControl(this, m_listing->filterPanel()->fromEdit());

    BalancesFilterPanel *filters = m_listing->filterPanel();
    connect(filters, &BalancesFilterPanel::edateClicked, this, [this] { ui::launch(_selectEdate()); });
    connect(filters, &BalancesFilterPanel::typeChosen, this,
            [this](const QString &type) { ui::launch(m_state->chooseType(type)); });
    connect(m_listing, &BalancesListingView::accountOpened, this, &BalancesListingScreen::openEnquiry);
    connect(m_state, &BalancesListingState::changed, this, [this] { refresh(); });
    // Started only after every connection is made, so the state's first changed signal already
    // reaches refresh and the listing.
    m_state->start();
}

QCoro::Task<void> BalancesListingScreen::_selectEdate()
{
    // The picker is awaited, so the screen may be destroyed before the coroutine resumes; the
    // QPointer becomes null in that case.
    QPointer<BalancesListingScreen> self(this);
    // No date can be picked while the state is loading or a document job is running.
    if (!m_state->isIdle())
        co_return;
    auto picking = ui::pickDate(this, m_state->edate(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    // Returns if the screen is gone or the picker was dismissed without a date (nullopt).
    if (!self || !picked)
        co_return;
    m_state->setEdate(*picked);
}

balances_actions::Job BalancesListingScreen::job(bool vertical)
{
    // The message callback may run after the job's work has finished, so it captures this guard
    // and not the raw pointer.
    QPointer<BalancesListingScreen> self(this);
    return {.listing = m_state,
            .kind = m_kind,
            .lawFirm = lawFirm(),
            .vertical = vertical,
            .narrow = isNarrow(),
            .message = [self](const QString &text, bool failure) {
                // Once the screen has closed, the message is dropped; otherwise it shows for 4000
                // ms, in the failure tone when failure is set.
                if (self)
                    ui::showMessage(self, text, 4000, failure ? ui::MessageTone::Failure : ui::MessageTone::Neutral);
            }};
}

void BalancesListingScreen::_printTrialBalance(bool vertical)
{
    ui::launch(balances_actions::print(job(vertical)));
}

void BalancesListingScreen::_createAndSaveTrialBalancePdf(bool vertical)
{
    ui::launch(balances_actions::save(job(vertical)));
}

void BalancesListingScreen::openEnquiry(const QString &acno)
{
    // When the screen is not inside a navigator, Navigator::of gives null and no page opens.
    if (Navigator *nav = Navigator::of(this))
        nav->push(pages::build(QStringLiteral("AccountEnquiryScreen"),
                               {.userId = userId(), .lawFirm = lawFirm(), .account = acno}));
}

void BalancesListingScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_listing->setNarrow(isNarrow());
    // A wide page keeps its vertical scroll bar at all times, so the viewport's width does not
    // change when the listing grows taller than the page.
    m_scroll->setVerticalScrollBarPolicy(isNarrow() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
    // Runs last, so the subclass sees the listing already switched to the current narrow or wide
    // form.
    applyWidth();
}
