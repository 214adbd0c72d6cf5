// The shell's navigation column (sidebar and drawer), profile card and mobile menu.

#include "core/shell/lumora_shell.h"
#include "core/ui/launch.h"

#include "core/shell/shell_icons.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/elided_label.h"
#include "core/ui/icons.h"
#include "core/ui/overlay_route.h"
#include "core/ui/shortcut_hint.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The side drawer of the narrow layout.
class SideDrawer : public ui::OverlayRoute {
public:
    explicit SideDrawer(QWidget *anchor) : OverlayRoute(anchor)
    {
        setObjectName(QStringLiteral("drawer"));
        m_panel = new QFrame(this);
        m_panel->setObjectName(QStringLiteral("drawerPanel"));
        auto *l = new QVBoxLayout(m_panel);
        // No margins, so the content fills the panel.
        l->setContentsMargins(0, 0, 0, 0);
    }
    // Each call appends to the panel's layout, so a second call stacks below the first.
    void setContent(QWidget *w) { m_panel->layout()->addWidget(w); }

protected:
    // The panel is pinned left at full height and is 85% of the overlay's width, capped at 304: a
    // 300 pixel overlay gives 255, a 400 pixel one gives 304 instead of 340.
    void layoutPanel() override { m_panel->setGeometry(0, 0, std::min(304, int(width() * 0.85)), height()); }
    // Reports the panel's area to OverlayRoute, as laid out by layoutPanel.
    QRect panelGeometry() const override { return m_panel->geometry(); }

private:
    QFrame *m_panel;
};

// A label with the look of the role (none: the plain text look).
QLabel *textLabel(const QString &text, QWidget *parent, const char *role = nullptr)
{
    auto *l = new QLabel(text, parent);
    // Labels never take text selection or clicks of their own.
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    if (role)
        ui::setRole(l, role);
    return l;
}

// A symbol (or picture) of size x size pixels in a label.
QLabel *iconLabel(const QIcon &icon, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setFixedSize(size, size);
    // Rendered at the label's device pixel ratio, so the icon stays sharp on high-density screens.
    l->setPixmap(icon.pixmap(QSize(size, size), l->devicePixelRatioF()));
    return l;
}

// One section entry: icon, label, badge; the selected one highlighted.
QPushButton *sectionEntry(int index, bool selected, bool withBadge, bool withCheck, QWidget *parent)
{
    auto *entry = new QPushButton(parent);
    entry->setObjectName(QStringLiteral("sectionEntry%1").arg(index));
    entry->setCheckable(true);
    entry->setChecked(selected);
    entry->setFlat(true);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setMinimumHeight(44);
    // index must be a valid position in sectionLabels(); both callers pass only 0 to 4.
    entry->setAccessibleName(LumoraShell::sectionLabels()[index]);
    ui::setRole(entry, "nav");
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);
    row->addWidget(
        iconLabel(shell_icons::section(index, selected ? ui::IconTone::Primary : ui::IconTone::Muted), 20, entry));
    auto *label = textLabel(LumoraShell::sectionLabels()[index], entry, "navLabel");
    label->setProperty("selected", selected);
    label->setObjectName(QStringLiteral("sectionLabel"));
    row->addWidget(label, 1);
    if (withBadge)
        row->addWidget(new ShortcutHint(shortcutKeyLabel(LumoraShell::sectionLabels()[index]), entry));
    // The check mark appears only where withCheck is asked for, and then only on the selected
    // entry.
    if (withCheck && selected)
        row->addWidget(iconLabel(ui::icon("check", ui::IconTone::Primary), 18, entry));
    // This must come after every child is added: each child is made transparent to the mouse, so a
    // click anywhere on the row reaches the button, and a child added later would catch clicks.
    for (QWidget *w : entry->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return entry;
}

} // namespace

QWidget *LumoraShell::_buildNavColumn(bool inDrawer, std::function<void()> afterTap)
{
    auto *column = new QWidget;
    column->setObjectName(inDrawer ? QStringLiteral("drawerColumn") : QStringLiteral("navColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(12, 16, 12, 12);
    layout->setSpacing(4);

    // The brand header.
    auto *brand = new QHBoxLayout;
    auto *logo = new QLabel(column);
    logo->setObjectName(QStringLiteral("brandLogo"));
    const QIcon image = ui::icon("kestova_logo");
    logo->setFixedSize(41, 41);
    // Falls back to the bank symbol when the logo picture is null.
    logo->setPixmap((image.isNull() ? ui::icon("bank", ui::IconTone::Primary) : image)
                        .pixmap(QSize(41, 41), logo->devicePixelRatioF()));
    brand->addWidget(logo);
    auto *name = textLabel(QStringLiteral("Kestova"), column);
    name->setObjectName(QStringLiteral("brandName"));
    // The Ignored width lets the name shrink below its text, so a long name cannot widen the
    // column.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    brand->addWidget(name, 1);
    layout->addLayout(brand);
    layout->addSpacing(12);

    // One entry per section; the highlight follows m_selected at build time.
    for (int i = 0; i < 5; ++i) {
        QPushButton *entry = sectionEntry(i, i == m_selected, true, false, column);
        // afterTap runs first, so the drawer closes before the section changes; the sidebar passes
        // an empty function, which is skipped.
        connect(entry, &QPushButton::clicked, this, [this, i, afterTap] {
            if (afterTap)
                afterTap();
            setSelectedSection(i);
        });
        layout->addWidget(entry);
    }
    layout->addSpacing(8);
    layout->addWidget(ui::divider(column));
    layout->addWidget(_buildProfileCard());
    layout->addStretch(1);

    auto *logOut = new QPushButton(column);
    logOut->setObjectName(QStringLiteral("logOutButton"));
    logOut->setFlat(true);
    logOut->setCursor(Qt::PointingHandCursor);
    logOut->setMinimumHeight(44);
    logOut->setAccessibleName(QStringLiteral("Log Out"));
    ui::setRole(logOut, "danger");
    auto *row = new QHBoxLayout(logOut);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);
    row->addWidget(iconLabel(ui::icon("log-out", ui::IconTone::Danger), 20, logOut));
    row->addWidget(textLabel(QStringLiteral("Log Out"), logOut, "dangerLabel"), 1);
    // Same reason as in sectionEntry: clicks on the icon or label must reach the button.
    for (QWidget *w : logOut->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(logOut, &QPushButton::clicked, this, [this, afterTap] {
        if (afterTap)
            afterTap(); // the drawer makes way for the shell's "Signing out..."
        _logOut();
    });
    layout->addWidget(logOut);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(inDrawer ? QStringLiteral("drawerScroll") : QStringLiteral("sidebarScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The column takes the scroll area's width, and with the horizontal bar off it scrolls only
    // vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    return scroll;
}

QWidget *LumoraShell::_buildProfileCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("profileCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 8, 12);
    layout->setSpacing(6);

    // The firm name is preferred, then the user name, both trimmed. Example: firm "  " and user
    // "ann" give "ann", and the avatar shows "A".
    QString shown = m_profile.lawFirm.trimmed();
    if (shown.isEmpty())
        shown = m_profile.userName.trimmed();
    auto *top = new QHBoxLayout;
    auto *avatar = textLabel(shown.isEmpty() ? QStringLiteral("K") : shown.left(1).toUpper(), card);
    avatar->setObjectName(QStringLiteral("profileAvatar"));
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(40, 40);
    top->addWidget(avatar);
    // The firm's name on at most two lines, in full in its tooltip when cut.
    auto *name = new ui::ElidedLabel(2, card);
    name->setObjectName(QStringLiteral("profileName"));
    ui::setRole(name, "strong");
    name->setFullText(shown.isEmpty() ? QStringLiteral("Your Law Firm") : shown);
    top->addWidget(name, 1);
    QToolButton *settings = ui::iconButton(card, QStringLiteral("editFirmDetailsButton"), "settings",
                                           QStringLiteral("Edit firm details"), 20, ui::IconTone::Muted);
    connect(settings, &QToolButton::clicked, this, [this] { ui::launch(_editFirmDetails()); });
    top->addWidget(settings, 0, Qt::AlignTop);
    layout->addLayout(top);

    // The lambda captures card and layout by reference and is used only before this function
    // returns. A value that is empty or only spaces adds no line, so a missing director adds no
    // bare "Director: ".
    auto detail = [&](const QString &value, const QString &text, const QString &objectName,
                      const char *icon = nullptr) {
        if (value.trimmed().isEmpty())
            return;
        auto *line = new ui::WrapLabel(text, card);
        line->setObjectName(objectName);
        ui::setRole(line, "detail");
        if (!icon) {
            layout->addWidget(line);
            return;
        }
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        // Aligned to the top, so the icon stays beside the first line when the text wraps.
        row->addWidget(iconLabel(ui::icon(icon), 14, card), 0, Qt::AlignTop);
        row->addWidget(line, 1);
        layout->addLayout(row);
    };
    detail(m_profile.email, m_profile.email, QStringLiteral("profileEmail"), "mail");
    detail(m_profile.directorsName, QStringLiteral("Director: ") + m_profile.directorsName,
           QStringLiteral("profileDirector"));
    detail(m_profile.lpcFirmName, QStringLiteral("LPC firm: ") + m_profile.lpcFirmName,
           QStringLiteral("profileLpcFirm"));
    detail(m_profile.lpcMemberNumber, QStringLiteral("LPC no.: ") + m_profile.lpcMemberNumber,
           QStringLiteral("profileLpcNumber"));
    detail(m_profile.firmPhone, m_profile.firmPhone, QStringLiteral("profilePhone"), "phone");
    return card;
}

QWidget *LumoraShell::_buildMobileMenu(std::function<void()> close)
{
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("mobileMenu"));
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(16, 4, 16, 16);
    layout->setSpacing(4);
    layout->addWidget(textLabel(QStringLiteral("Menu"), menu, "title"));
    for (int i = 0; i < 5; ++i) {
        // Unlike the sidebar, no shortcut badges, and a check mark on the selected entry.
        QPushButton *entry = sectionEntry(i, i == m_selected, false, true, menu);
        connect(entry, &QPushButton::clicked, this, [this, i, close] {
            // The sheet closes before the section changes.
            close();
            setSelectedSection(i);
        });
        layout->addWidget(entry);
    }
    layout->addWidget(ui::divider(menu));
    layout->addWidget(_buildProfileCard());
    layout->addWidget(ui::divider(menu));
    return menu;
}

void LumoraShell::_openMobileMenu()
{
    // Neither menu opens while signing out.
    if (isSigningOut())
        return;
    auto *sheet = new ui::BottomSheet(this);
    // The close function can outlive the sheet; through the QPointer, a call after the sheet is
    // gone does nothing.
    QPointer<ui::BottomSheet> guard(sheet);
    sheet->setContent(_buildMobileMenu([guard] {
        if (guard)
            guard->close();
    }));
    sheet->open();
}

void LumoraShell::_openDrawer()
{
    if (isSigningOut())
        return;
    auto *drawer = new SideDrawer(this);
    QPointer<SideDrawer> guard(drawer);
    // The column's afterTap closes the drawer through the same kind of guard.
    drawer->setContent(_buildNavColumn(true, [guard] {
        if (guard)
            guard->close();
    }));
    drawer->open();
}
