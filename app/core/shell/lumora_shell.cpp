/*
 * Builds the signed-in window content: an app bar, a scrolling slot for the current section page,
 * and either a sidebar (wide) or a bottom tab bar with a left-edge drawer strip (narrow). The
 * constructor builds these parts, wires the function keys and sign-out, then shows the section and
 * applies the layout. m_profile, m_selected and m_wide drive _showSection, _refreshChrome and
 * _applyLayout. The F3 button, the shortcuts menu, the function keys and the search all open pages
 * through _openTarget, which does nothing while sign-out runs.
 */
#include "core/shell/lumora_shell.h"

#include "core/prefs/user_session.h"
#include "core/search/global_search.h"
#include "core/shell/section_pages.h"
#include "core/shell/selected_date.h"
#include "core/shell/shell_function_keys.h"
#include "core/shell/shell_icons.h"
#include "core/shell/shell_sign_out.h"
#include "core/ui/button_text.h"
#include "core/ui/date_picker.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/navigator.h"
#include "core/ui/shortcut_hint.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/util/debug_log.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// _openTarget and _editFirmDetails pick out the firm profile editor by comparing page target
// titles with this exact text.
QString editFirmDetailsTitle()
{
    return QStringLiteral("Edit Firm Details");
}

// The app bar's title: cut with an ellipsis when the bar leaves it little room.
class ElidedTitle : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Draws the text itself, elided to the width of contentsRect. Together with the Ignored
    // horizontal size policy set in _buildAppBar, this lets the label shrink below the width of
    // its text.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

// A 36-pixel icon button of the app bar.
QToolButton *barButton(QWidget *parent, const char *name, const QIcon &icon, const char *tooltip, int iconPx)
{
    // The tooltip text also serves as the accessible name. Callers choose the icon size (28, 22 or
    // 20 pixels) inside the fixed 36-pixel square.
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(icon);
    button->setIconSize(QSize(iconPx, iconPx));
    button->setToolTip(QString::fromUtf8(tooltip));
    button->setAccessibleName(QString::fromUtf8(tooltip));
    button->setAutoRaise(true);
    button->setFixedSize(36, 36);
    ui::setRole(button, "icon");
    return button;
}

// The wide layout's "Account Enquiry" text button with its "F3" badge.
QPushButton *makeAccountEnquiryButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("accountEnquiryButton"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(QStringLiteral("Account Enquiry"));
    ui::setRole(button, "action");
    auto *l = new QHBoxLayout(button);
    l->setContentsMargins(10, 0, 6, 0);
    auto *text = new QLabel(QStringLiteral("Account Enquiry"), button);
    ui::setRole(text, "action");
    // The label and the badge let mouse events pass through, so a click anywhere on them reaches
    // the button's clicked signal.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(text);
    auto *hint = new ShortcutHint(QStringLiteral("F3"), button);
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(hint);
    // The minimum size is taken from the inner layout's size hint plus 8 pixels, with a height of
    // 34, so the flat button is at least as wide as its label and badge.
    button->setMinimumSize(l->sizeHint().width() + 8, 34);
    return button;
}

// The bottom bar's icon: the selected section's fully opaque, the others dimmed (the two images
// to 35 %, the symbols to 60 %).
QIcon bottomIcon(int index, bool selected, qreal ratio)
{
    // Every tab starts from the same primary-tone icon; the dimming comes from painting at lower
    // opacity, not from a different tone.
    const QIcon base = shell_icons::section(index, ui::IconTone::Primary, true);
    if (selected)
        return base;
    // The pixmap is sized in device pixels. At ratio 2 it is 48x48, and setting the device pixel
    // ratio afterwards makes it display at 24x24 logical pixels.
    QPixmap out(QSize(24, 24) * ratio);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setOpacity(index < 2 ? 0.35 : 0.6);
    p.drawPixmap(0, 0, base.pixmap(out.size()));
    p.end();
    out.setDevicePixelRatio(ratio);
    return QIcon(out);
}
} // namespace

// The order matches m_selected and the switch in _showSection. The app bar title uses these
// labels, while the bottom tabs use the shorter bottomLabels.
const QStringList &LumoraShell::sectionLabels()
{
    static const QStringList labels = {QStringLiteral("Trust Account"), QStringLiteral("Business Account"),
                                       QStringLiteral("Clients"), QStringLiteral("Diary"), QStringLiteral("Other")};
    return labels;
}

const QStringList &LumoraShell::bottomLabels()
{
    static const QStringList labels = {QStringLiteral("Trust"), QStringLiteral("Business"), QStringLiteral("Clients"),
                                       QStringLiteral("Diary"), QStringLiteral("Other")};
    return labels;
}

// The order of steps matters: _buildAppBar creates m_search before m_keys is connected to it, and
// _applyLayout runs only after the sidebar, the enquiry button, the bottom bar and the drawer edge
// all exist.
LumoraShell::LumoraShell(FirmProfile profile, Refresh refresh, QWidget *parent)
    : QWidget(parent), m_profile(std::move(profile)), m_refresh(std::move(refresh)), m_signOut(new ShellSignOut(this))
{
    setObjectName(QStringLiteral("lumoraShell"));
    ui::fillBackground(this, theme::greyPage());

    // The app bar runs across the window; below it the sidebar (wide) stands left of the page.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(_buildAppBar());
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_sidebar = new QFrame(this);
    m_sidebar->setObjectName(QStringLiteral("sidebar"));
    m_sidebar->setFixedWidth(260);
    auto *sideLayout = new QVBoxLayout(m_sidebar);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_sidebar);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildPageArea(), 1);
    column->addWidget(_buildBottomBar());
    body->addLayout(column, 1);
    outer->addLayout(body, 1);
    _buildDrawerEdge();

    // The keys are given a callable rather than a list, so the targets are rebuilt from the
    // profile current at each key press.
    m_keys = new ShellFunctionKeys(this, [this] { return pageTargets(m_profile.userId, m_profile.lawFirm); });
    connect(m_keys, &ShellFunctionKeys::searchRequested, m_search, &GlobalSearch::openSearch);
    connect(m_keys, &ShellFunctionKeys::targetChosen, this, &LumoraShell::_openTarget);
    connect(m_signOut, &ShellSignOut::started, this, [this] { _showSigningOut(true); });
    connect(m_signOut, &ShellSignOut::returned, this, [this] { _showSigningOut(false); });

    _showSection();
    _applyLayout();
    _traceLawFirm();
}

LumoraShell::~LumoraShell()
{
    delete m_keys; // no key reaches a shell that is being taken apart
}

QWidget *LumoraShell::_buildAppBar()
{
    m_appBar = new QFrame(this);
    m_appBar->setObjectName(QStringLiteral("shellAppBar"));
    m_appBar->setFixedHeight(60);
    auto *bar = new QHBoxLayout(m_appBar);
    bar->setContentsMargins(8, 6, 0, 6);
    bar->setSpacing(4);
    m_accountButton = barButton(m_appBar, "mobileMenuButton", ui::icon("account", ui::IconTone::Primary), "Menu", 28);
    connect(m_accountButton, &QToolButton::clicked, this, &LumoraShell::_openMobileMenu);
    bar->addWidget(m_accountButton);
    m_title = new ElidedTitle(m_appBar);
    m_title->setObjectName(QStringLiteral("shellTitle"));
    ui::setRole(m_title, "title");
    // With the Ignored policy the title gives its width up to the search and the buttons. The
    // minimum of 24 pixels keeps part of it visible.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setMinimumWidth(24);
    bar->addWidget(m_title, 1);
    // The search starts with the profile as it is now; setProfile passes later changes on through
    // setUser.
    m_search = new GlobalSearch(
        m_profile.userId, m_profile.lawFirm, [this](PageTarget t) { _openTarget(std::move(t)); }, m_appBar);
    bar->addWidget(m_search);
    m_enquiry = makeAccountEnquiryButton(m_appBar);
    connect(m_enquiry, &QPushButton::clicked, this, [this] {
        // The targets are rebuilt on each click and the first one bound to F3 is opened. If there
        // is no F3 target, the click does nothing.
        for (PageTarget &t : pageTargets(m_profile.userId, m_profile.lawFirm)) {
            if (t.key == Qt::Key_F3) {
                _openTarget(std::move(t));
                return;
            }
        }
    });
    bar->addWidget(m_enquiry);
    m_shortcuts = barButton(m_appBar, "shortcutsButton", ui::icon("keyboard"), "Windows keyboard shortcuts", 22);
    connect(m_shortcuts, &QToolButton::clicked, this, &LumoraShell::_openShortcutsMenu);
    bar->addWidget(m_shortcuts);
    m_dateButton = barButton(m_appBar, "workingDateButton", ui::icon("calendar"), "Select working date", 20);
    // The date picker runs as a launched coroutine; the click handler does not wait for it.
    connect(m_dateButton, &QToolButton::clicked, this, [this] { ui::launch(_pickWorkingDate()); });
    bar->addWidget(m_dateButton);
    bar->addSpacing(8);
    return m_appBar;
}

QWidget *LumoraShell::_buildPageArea()
{
    // The section page scrolls when the window is narrower than the page can be.
    auto *pageScroll = new QScrollArea(this);
    pageScroll->setObjectName(QStringLiteral("sectionScroll"));
    pageScroll->setFrameShape(QFrame::NoFrame);
    pageScroll->setWidgetResizable(true);
    auto *pageHolder = new QWidget;
    m_pageSlot = new QVBoxLayout(pageHolder);
    m_pageSlot->setContentsMargins(0, 0, 0, 0);
    pageScroll->setWidget(pageHolder);
    return pageScroll;
}

QWidget *LumoraShell::_buildBottomBar()
{
    m_bottomBar = new QFrame(this);
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    m_bottomBar->setFixedHeight(64);
    auto *bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(0, 7, 0, 7);
    bottom->setSpacing(0);
    // The object names bottomTab0 to bottomTab4 are how _refreshChrome finds the tabs again; it
    // also sets their icons, which are left unset here.
    for (int i = 0; i < 5; ++i) {
        auto *tab = new QToolButton(m_bottomBar);
        tab->setObjectName(QStringLiteral("bottomTab%1").arg(i));
        tab->setText(ui::buttonText(bottomLabels()[i]));
        tab->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tab->setAutoRaise(true);
        ui::setRole(tab, "tab");
        tab->setFixedHeight(50);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tab->setIconSize(QSize(24, 24));
        connect(tab, &QToolButton::clicked, this, [this, i] { setSelectedSection(i); });
        bottom->addWidget(tab);
    }
    return m_bottomBar;
}

void LumoraShell::_buildDrawerEdge()
{
    // The drawer of the narrow layout opens from the left edge (click or drag there, or Ctrl+M).
    m_drawerEdge = new QWidget(this);
    m_drawerEdge->setObjectName(QStringLiteral("drawerEdge"));
    m_drawerEdge->setCursor(Qt::SizeHorCursor);
    m_drawerEdge->setToolTip(QStringLiteral("Open navigation"));
    // eventFilter turns a mouse press on this strip into _openDrawer.
    m_drawerEdge->installEventFilter(this);
    auto *drawerKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    // Ctrl+M fires only while focus is inside the shell, and the handler ignores it in the wide
    // layout.
    drawerKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(drawerKey, &QShortcut::activated, this, [this] {
        if (!m_wide)
            _openDrawer();
    });
}

void LumoraShell::_traceLawFirm() const
{
    if (!UserSession::debugLawFirmEnabled)
        return;
    debug_log::line(QStringLiteral("[LAW FIRM] LumoraShell userId=%1 lawFirm=\"%2\" userName=\"%3\"")
                        .arg(m_profile.userId, m_profile.lawFirm, m_profile.userName));
}

void LumoraShell::setProfile(const FirmProfile &profile)
{
    // An identical profile changes nothing. The section page is rebuilt only when the user id
    // differs; otherwise only the search and the chrome are updated.
    if (profile == m_profile)
        return;
    const bool userChanged = profile.userId != m_profile.userId;
    m_profile = profile;
    m_search->setUser(m_profile.userId, m_profile.lawFirm);
    if (userChanged)
        _showSection();
    _refreshChrome();
    _traceLawFirm();
}

QString LumoraShell::title() const
{
    return sectionLabels().value(m_selected);
}

void LumoraShell::setSelectedSection(int index)
{
    // Indices outside 0 to 4 are ignored, for example -1 or 5.
    if (index < 0 || index > 4)
        return;
    const bool changed = index != m_selected;
    if (changed) {
        m_selected = index;
        _showSection();
    }
    // The section opens on its start control, as a page pushed on the stack does; chosen again
    // while it shows, it goes back there (F4 on the register: its search).
    ui::focusStart(m_page);
    // The signal is emitted only on a real change, but the chrome is refreshed on every call.
    if (changed)
        emit sectionChanged(index);
    _refreshChrome();
}

void LumoraShell::_showSection()
{
    // The old page is deleted later rather than at once, so a page whose own handler caused the
    // switch is not destroyed while that handler runs. m_page is a QPointer, so it becomes null if
    // the page is deleted elsewhere.
    if (m_page) {
        m_pageSlot->removeWidget(m_page);
        m_page->deleteLater();
    }
    const QString &u = m_profile.userId;
    const QString &f = m_profile.lawFirm;
    section_pages::Builder build;
    // setSelectedSection keeps m_selected within 0 to 4, so default handles only 4, the Other
    // section, which shows the accounting menu.
    switch (m_selected) {
    case 0:
        build = section_pages::trustDashboard(u, f);
        break;
    case 1:
        build = section_pages::businessDashboard(u, f);
        break;
    case 2:
        build = section_pages::clients(u, f);
        break;
    case 3:
        build = section_pages::diary(u, f);
        break;
    default:
        build = section_pages::accounting(u, f);
        break;
    }
    // Each call of the builder creates a new page widget.
    m_page = build();
    m_pageSlot->addWidget(m_page);
}

void LumoraShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _applyLayout();
}

void LumoraShell::_showSigningOut(bool signingOut)
{
    m_keys->setHeld(signingOut);
    // The cover is created on the first sign-out and then kept and reused, both when sign-out
    // returns and when it starts again.
    if (signingOut && !m_signingOutCover)
        m_signingOutCover = new SigningOutCover(this);
    // Everything beneath stays visible but takes no clicks, keys or focus.
    for (QWidget *part :
         {static_cast<QWidget *>(m_sidebar), static_cast<QWidget *>(m_appBar),
          findChild<QWidget *>(QStringLiteral("sectionScroll")), static_cast<QWidget *>(m_bottomBar), m_drawerEdge})
        if (part)
            part->setEnabled(!signingOut);
    if (m_signingOutCover)
        m_signingOutCover->cover(signingOut);
}

void LumoraShell::_applyLayout()
{
    // With kWideFrom at 1000, a width of 999 gives the narrow layout and 1000 gives the wide one.
    const bool wide = width() >= kWideFrom;
    // m_layoutKnown forces the visibility changes on the first call, even though m_wide already
    // starts as true.
    const bool changed = !m_layoutKnown || wide != m_wide;
    m_wide = wide;
    m_layoutKnown = true;
    // The search is 380 wide in the wide layout. In the narrow layout it is 280 from 450 pixels up
    // and 190 below; a width of 600 gives 280 and 400 gives 190.
    m_search->setPreferredWidth(wide ? 380 : (width() >= 450 ? 280 : 190));
    if (changed) {
        m_sidebar->setVisible(wide);
        m_enquiry->setVisible(wide);
        m_accountButton->setVisible(!wide);
        m_bottomBar->setVisible(!wide);
        m_drawerEdge->setVisible(!wide);
        _refreshChrome();
    }
    // The strip is 8 pixels wide and runs from below the app bar to 64 pixels above the bottom,
    // the bottom bar's height, with the height clamped at 0. Its geometry is recomputed on every
    // resize, and raise keeps it above the page area.
    m_drawerEdge->setGeometry(0, m_appBar->height(), 8, std::max(0, height() - m_appBar->height() - 64));
    m_drawerEdge->raise();
}

void LumoraShell::_refreshChrome()
{
    m_title->setText(title());
    // The sidebar is rebuilt with the current section and profile.
    if (m_wide) {
        QLayout *side = m_sidebar->layout();
        while (QLayoutItem *item = side->takeAt(0)) {
            // Widgets are deleted later rather than at once, so a navigation button whose click
            // led here is not destroyed inside its own handler.
            if (QWidget *w = item->widget())
                w->deleteLater();
            delete item;
        }
        side->addWidget(_buildNavColumn(false));
    }
    for (int i = 0; i < 5; ++i) {
        auto *tab = m_bottomBar->findChild<QToolButton *>(QStringLiteral("bottomTab%1").arg(i));
        const bool selected = i == m_selected;
        // Each icon uses the tab's current device pixel ratio, so it stays sharp on the screen the
        // tab is on.
        tab->setIcon(bottomIcon(i, selected, tab->devicePixelRatioF()));
        ui::setStyleProperty(tab, "selected", selected);
    }
}

bool LumoraShell::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse presses on the strip are consumed; all other events go to the base class.
    if (watched == m_drawerEdge && (event->type() == QEvent::MouseButtonPress)) {
        _openDrawer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LumoraShell::_openTarget(PageTarget target)
{
    if (isSigningOut())
        return;
    // A title listed in sectionTargetTitles switches the section; its position in that list is the
    // section index.
    const qsizetype section = sectionTargetTitles().indexOf(target.title);
    if (section >= 0) {
        setSelectedSection(int(section));
        return;
    }
    Navigator *nav = Navigator::of(this);
    if (!nav || !target.builder)
        return;
    QWidget *page = target.builder();
    // Pages other than the firm profile editor are pushed without waiting for them to close.
    if (target.title != editFirmDetailsTitle()) {
        nav->push(page);
        return;
    }
    // The firm profile editor: when it closes, the profile is fetched again (not awaited).
    ui::launch([](QPointer<LumoraShell> self, QPointer<Navigator> nav, QWidget *page) -> QCoro::Task<void> {
        co_await nav->pushForResult(page);
        if (self && self->m_refresh)
            ui::launch(self->m_refresh());
    }(this, nav, page));
}

QMenu *LumoraShell::_buildShortcutsMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("shortcutsMenu"));
    // The menu is built fresh on each open and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (PageTarget &t : pageTargets(m_profile.userId, m_profile.lawFirm)) {
        // Targets without a key are skipped. Each action captures its own copy of the target.
        if (!t.key)
            continue;
        QAction *action = menu->addAction(ui::buttonText(t.keyLabel() + QStringLiteral(" — ") + t.title));
        connect(action, &QAction::triggered, this, [this, t] { _openTarget(t); });
    }
    return menu;
}

void LumoraShell::_openShortcutsMenu()
{
    QMenu *menu = _buildShortcutsMenu();
    // The menu pops up just below the button, aligned to its left edge.
    menu->popup(m_shortcuts->mapToGlobal(QPoint(0, m_shortcuts->height())));
}

QCoro::Task<void> LumoraShell::_pickWorkingDate()
{
    QPointer<LumoraShell> self(this);
    SelectedDateController *controller = SelectedDateScope::maybeOf(this);
    if (!controller)
        co_return;
    QPointer<SelectedDateController> guard(controller);
    const std::optional<QDate> chosen =
        co_await ui::pickDate(this, controller->date().date(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    // If the shell or the controller is gone, or no date was chosen, the working date stays as it
    // was.
    if (!self || !guard || !chosen)
        co_return;
    guard->setDate(*chosen);
}

QCoro::Task<void> LumoraShell::_editFirmDetails()
{
    if (isSigningOut())
        co_return;
    QPointer<LumoraShell> self(this);
    QPointer<Navigator> nav = Navigator::of(this);
    if (!nav)
        co_return;
    PageTarget editor;
    // The loop keeps the last target with the editor title. If there is none, the builder stays
    // empty and the function returns.
    for (PageTarget &t : pageTargets(m_profile.userId, m_profile.lawFirm))
        if (t.title == editFirmDetailsTitle())
            editor = std::move(t);
    if (!editor.builder)
        co_return;
    co_await nav->pushForResult(editor.builder());
    if (!self || !m_refresh)
        co_return;
    // Unlike _openTarget, this awaits the refresh, so the task ends only after the profile fetch
    // is done.
    co_await m_refresh();
}

bool LumoraShell::isSigningOut() const
{
    return m_signOut->isRunning();
}

void LumoraShell::_logOut()
{
    // The started and returned signals, connected in the constructor, turn the cover and the
    // disabled state on and off.
    m_signOut->start();
}
