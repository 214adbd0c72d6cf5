#include "core/shell/lumora_shell.h"
#include "core/auth/sign_out.h"
#include "core/ui/busy_action.h"
#include "core/ui/launch.h"

#include "core/auth/server_auth.h"
#include "core/auth/server_session.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/search/global_search.h"
#include "core/shell/section_pages.h"
#include "core/shell/selected_date.h"
#include "core/shell/shell_icons.h"
#include "core/startup/my_app.h"
#include "core/startup/splashscreen.h"
#include "core/ui/date_picker.h"
#include "core/ui/icons.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay_route.h"
#include "core/ui/shortcut_hint.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

std::chrono::milliseconds LumoraShell::logoutTimeout = 40s;

namespace {

// Sees every key event of the application first, while the shell exists.
class FunctionKeyFilter : public QObject {
public:
    explicit FunctionKeyFilter(LumoraShell *shell) : QObject(shell), m_shell(shell) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && m_shell)
            return m_shell->_handleFunctionKey(watched, static_cast<QKeyEvent *>(event));
        return false;
    }

private:
    QPointer<LumoraShell> m_shell;
};

QString editFirmDetailsTitle()
{
    return QStringLiteral("Edit Firm Details");
}

// The app bar's title: cut with an ellipsis when the bar leaves it little room.
class ElidedTitle : public QLabel {
public:
    using QLabel::QLabel;

protected:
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

// The bottom bar's icon: the selected section's fully opaque, the others dimmed (the two images
// to 35 %, the symbols to 60 %).
QIcon bottomIcon(int index, bool selected, qreal ratio)
{
    const QIcon base = shell_icons::section(index, ui::IconTone::Primary, true);
    if (selected)
        return base;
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

LumoraShell::LumoraShell(FirmProfile profile, Refresh refresh, QWidget *parent)
    : QWidget(parent), m_profile(std::move(profile)), m_refresh(std::move(refresh)),
      m_loggingOut(new ui::BusyAction(this))
{
    setObjectName(QStringLiteral("lumoraShell"));
    ui::fillBackground(this, theme::greyPage());

    // The app bar runs across the window; below it the sidebar (wide) stands left of the page.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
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
    body->addLayout(column, 1);

    // The app bar.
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
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setMinimumWidth(24);
    bar->addWidget(m_title, 1);
    m_search = new GlobalSearch(
        m_profile.userId, m_profile.lawFirm, [this](PageTarget t) { _openTarget(std::move(t)); }, m_appBar);
    bar->addWidget(m_search);
    m_enquiry = new QPushButton(m_appBar);
    m_enquiry->setObjectName(QStringLiteral("accountEnquiryButton"));
    m_enquiry->setFlat(true);
    m_enquiry->setCursor(Qt::PointingHandCursor);
    m_enquiry->setAccessibleName(QStringLiteral("Account Enquiry"));
    ui::setRole(m_enquiry, "action");
    {
        auto *l = new QHBoxLayout(m_enquiry);
        l->setContentsMargins(10, 0, 6, 0);
        auto *text = new QLabel(QStringLiteral("Account Enquiry"), m_enquiry);
        ui::setRole(text, "action");
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(text);
        auto *hint = new ShortcutHint(QStringLiteral("F3"), m_enquiry);
        hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(hint);
        m_enquiry->setMinimumSize(l->sizeHint().width() + 8, 34);
    }
    connect(m_enquiry, &QPushButton::clicked, this, [this] {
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
    connect(m_dateButton, &QToolButton::clicked, this, [this] { ui::launch(_pickWorkingDate()); });
    bar->addWidget(m_dateButton);
    bar->addSpacing(8);
    outer->addWidget(m_appBar);
    outer->addLayout(body, 1);

    // The section page scrolls when the window is narrower than the page can be.
    auto *pageScroll = new QScrollArea(this);
    pageScroll->setObjectName(QStringLiteral("sectionScroll"));
    pageScroll->setFrameShape(QFrame::NoFrame);
    pageScroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own: Tab goes to the page's controls
    pageScroll->setWidgetResizable(true);
    auto *pageHolder = new QWidget;
    m_pageSlot = new QVBoxLayout(pageHolder);
    m_pageSlot->setContentsMargins(0, 0, 0, 0);
    pageScroll->setWidget(pageHolder);
    column->addWidget(pageScroll, 1);

    m_bottomBar = new QFrame(this);
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    m_bottomBar->setFixedHeight(64);
    auto *bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(0, 7, 0, 7);
    bottom->setSpacing(0);
    for (int i = 0; i < 5; ++i) {
        auto *tab = new QToolButton(m_bottomBar);
        tab->setObjectName(QStringLiteral("bottomTab%1").arg(i));
        tab->setText(bottomLabels()[i]);
        tab->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tab->setAutoRaise(true);
        ui::setRole(tab, "tab");
        tab->setFixedHeight(50);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tab->setIconSize(QSize(24, 24));
        connect(tab, &QToolButton::clicked, this, [this, i] { setSelectedSection(i); });
        bottom->addWidget(tab);
    }
    column->addWidget(m_bottomBar);

    // The drawer of the narrow layout opens from the left edge (click or drag there, or Ctrl+M).
    m_drawerEdge = new QWidget(this);
    m_drawerEdge->setObjectName(QStringLiteral("drawerEdge"));
    m_drawerEdge->setCursor(Qt::SizeHorCursor);
    m_drawerEdge->setToolTip(QStringLiteral("Open navigation"));
    m_drawerEdge->installEventFilter(this);
    auto *drawerKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    drawerKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(drawerKey, &QShortcut::activated, this, [this] {
        if (!m_wide)
            _openDrawer();
    });

    m_keyFilter = new FunctionKeyFilter(this);
    qApp->installEventFilter(m_keyFilter);

    _showSection();
    _applyLayout();
    _traceLawFirm();
}

void LumoraShell::_traceLawFirm() const
{
    if (!UserSession::debugLawFirmEnabled)
        return;
    debug_log::line(QStringLiteral("[LAW FIRM] LumoraShell userId=%1 lawFirm=\"%2\" userName=\"%3\"")
                        .arg(m_profile.userId, m_profile.lawFirm, m_profile.userName));
}

LumoraShell::~LumoraShell()
{
    if (m_keyFilter)
        qApp->removeEventFilter(m_keyFilter);
}

void LumoraShell::setProfile(const FirmProfile &profile)
{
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
    if (index < 0 || index > 4)
        return;
    if (index != m_selected) {
        m_selected = index;
        _showSection();
        emit sectionChanged(index);
    }
    _refreshChrome();
}

void LumoraShell::_showSection()
{
    if (m_page) {
        m_pageSlot->removeWidget(m_page);
        m_page->deleteLater();
    }
    const QString &u = m_profile.userId;
    const QString &f = m_profile.lawFirm;
    section_pages::Builder build;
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
    m_page = build();
    m_pageSlot->addWidget(m_page);
}

void LumoraShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _applyLayout();
    if (m_signingOutCover)
        m_signingOutCover->setGeometry(rect());
}

void LumoraShell::_showSigningOut(bool signingOut)
{
    if (signingOut && !m_signingOutCover) {
        m_signingOutCover = new QFrame(this);
        m_signingOutCover->setObjectName(QStringLiteral("signingOutCover"));
        m_signingOutCover->setFocusPolicy(Qt::StrongFocus);
        auto *layout = new QVBoxLayout(m_signingOutCover);
        layout->addStretch(1);
        auto *text = new QLabel(QStringLiteral("Signing out..."), m_signingOutCover);
        text->setObjectName(QStringLiteral("signingOutText"));
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text);
        auto *busy = new QProgressBar(m_signingOutCover);
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedSize(180, 4);
        layout->addWidget(busy, 0, Qt::AlignHCenter);
        layout->addStretch(1);
    }
    // Everything beneath stays visible but takes no clicks, keys or focus.
    for (QWidget *part :
         {static_cast<QWidget *>(m_sidebar), static_cast<QWidget *>(m_appBar),
          findChild<QWidget *>(QStringLiteral("sectionScroll")), static_cast<QWidget *>(m_bottomBar), m_drawerEdge})
        if (part)
            part->setEnabled(!signingOut);
    if (!m_signingOutCover)
        return;
    m_signingOutCover->setGeometry(rect());
    m_signingOutCover->setVisible(signingOut);
    if (signingOut) {
        m_signingOutCover->raise();
        m_signingOutCover->setFocus();
    }
}

void LumoraShell::_applyLayout()
{
    const bool wide = width() >= kWideFrom;
    const bool changed = !m_layoutKnown || wide != m_wide;
    m_wide = wide;
    m_layoutKnown = true;
    m_search->setPreferredWidth(wide ? 380 : (width() >= 450 ? 280 : 190));
    if (changed) {
        m_sidebar->setVisible(wide);
        m_enquiry->setVisible(wide);
        m_accountButton->setVisible(!wide);
        m_bottomBar->setVisible(!wide);
        m_drawerEdge->setVisible(!wide);
        _refreshChrome();
    }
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
            if (QWidget *w = item->widget())
                w->deleteLater();
            delete item;
        }
        side->addWidget(_buildNavColumn(false));
    }
    for (int i = 0; i < 5; ++i) {
        auto *tab = m_bottomBar->findChild<QToolButton *>(QStringLiteral("bottomTab%1").arg(i));
        const bool selected = i == m_selected;
        tab->setIcon(bottomIcon(i, selected, tab->devicePixelRatioF()));
        ui::setStyleProperty(tab, "selected", selected);
    }
}

bool LumoraShell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_drawerEdge && (event->type() == QEvent::MouseButtonPress)) {
        _openDrawer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool LumoraShell::isOnTop() const
{
    if (!isVisible())
        return false;
    // Every navigator above the shell must show the shell's route on top.
    const QWidget *w = this;
    bool enclosed = false;
    while (Navigator *nav = Navigator::of(w)) {
        QWidget *route = Navigator::routeOf(w);
        if (!route || !nav->isCurrent(route))
            return false;
        enclosed = true;
        w = nav->parentWidget();
        if (!w)
            break;
    }
    if (!enclosed)
        return false;
    // Dialogs, menus and overlays (search view, sheets, drawer) are routes above the shell.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    return !ui::OverlayRoute::anyOpen(this);
}

bool LumoraShell::_handleFunctionKey(QObject *receiver, QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;
    const int key = event->key();
    if (key < Qt::Key_F1 || key > Qt::Key_F12)
        return false; // cheap exit for ordinary typing
    if (auto *w = qobject_cast<QWidget *>(receiver); w && w->window() != window())
        return false;
    if (isSigningOut() && isVisible())
        return true; // signing out: the keys do nothing
    if (!isOnTop())
        return false;
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (held != Qt::NoModifier)
        return false;
    if (key == Qt::Key_F1) {
        if (m_search)
            m_search->openSearch();
        return true;
    }
    for (PageTarget &t : pageTargets(m_profile.userId, m_profile.lawFirm)) {
        if (t.key && *t.key == key) {
            _openTarget(std::move(t));
            return true;
        }
    }
    return false;
}

void LumoraShell::_openTarget(PageTarget target)
{
    if (isSigningOut())
        return;
    const qsizetype section = sectionTargetTitles().indexOf(target.title);
    if (section >= 0) {
        setSelectedSection(int(section));
        return;
    }
    Navigator *nav = Navigator::of(this);
    if (!nav || !target.builder)
        return;
    QWidget *page = target.builder();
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
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (PageTarget &t : pageTargets(m_profile.userId, m_profile.lawFirm)) {
        if (!t.key)
            continue;
        QAction *action = menu->addAction(t.keyLabel() + QStringLiteral(" — ") + t.title);
        connect(action, &QAction::triggered, this, [this, t] { _openTarget(t); });
    }
    return menu;
}

void LumoraShell::_openShortcutsMenu()
{
    QMenu *menu = _buildShortcutsMenu();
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
    for (PageTarget &t : pageTargets(m_profile.userId, m_profile.lawFirm))
        if (t.title == editFirmDetailsTitle())
            editor = std::move(t);
    if (!editor.builder)
        co_return;
    co_await nav->pushForResult(editor.builder());
    if (!self || !m_refresh)
        co_return;
    co_await m_refresh();
}

bool LumoraShell::isSigningOut() const
{
    return m_loggingOut->isBusy();
}

void LumoraShell::_logOut()
{
    m_loggingOut->start([this] { return signOut(); });
}

QCoro::Task<void> LumoraShell::signOut()
{
    _showSigningOut(true);
    QPointer<LumoraShell> self(this);
    // The outermost stack: the application's first root.
    QPointer<Navigator> outer;
    if (MyApp *app = MyApp::of(this))
        outer = app->navigator();
    for (const QWidget *w = this; !outer && w; w = w->parentWidget())
        if (auto *nav = qobject_cast<Navigator *>(const_cast<QWidget *>(w)); nav && !Navigator::of(nav->parentWidget()))
            outer = nav;

    try {
        auto signingOut =
            sign_out::run({.wait = logoutTimeout,
                           .revokeFailed = QStringLiteral("Sign-out could not revoke the session: "),
                           .withReason = true,
                           .preferencesFailed = QStringLiteral(
                               "Could not clear saved preferences: the preferences file could not be written")});
        co_await std::move(signingOut);
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("Sign-out could not forget the session: ") + failures::displayText(e));
    }
    if (!self) // the clearing above always runs; what is shown is the shell's business only
        co_return;
    if (outer)
        outer->pushAndRemoveAll(new Splashscreen());
    else
        _showSigningOut(false);
}
