/*
 * Gives the sign-in pages their shared pieces: the user id and firm name resolved through
 * UserSession, the move into the main app through the page's Navigator, and builders for page
 * layouts, labels, link buttons, symbol tiles and a show/hide toggle for secret fields. The
 * builders create widgets owned by the parent they are given, and mark them with object names and
 * role or tone properties for styling. The navigation helpers do nothing when the widget has no
 * Navigator.
 */
#include "signin/signin_common.h"

#include "core/prefs/user_session.h"
#include "core/shell/lumora_app.h"
#include "core/ui/app_bar.h"
#include "core/ui/button_text.h"
#include "core/ui/icons.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/settings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace signin {

std::optional<QString> derivedUserId(const std::optional<QString> &given)
{
    // A given id wins even when it is empty. Only an absent one falls back to the remembered id,
    // then to none.
    if (given)
        return given;
    if (auto id = UserSession::rememberedUserId())
        return QString::number(*id);
    return std::nullopt;
}

ordered_json userIdValue(const std::optional<QString> &userId)
{
    // An absent id becomes JSON null instead of an empty string.
    return userId ? json::fromQString(*userId) : ordered_json();
}

QString pageFirmName(const std::optional<QString> &lawFirm, const QString &tag, const std::optional<QString> &userId)
{
    return UserSession::firmName(lawFirm, tag, userIdValue(userId));
}

qint64 drawMarker()
{
    // The result is uniform over 0 to 999999.
    return QRandomGenerator::global()->bounded(1'000'000);
}

void openLumora(QWidget *from, const QString &lawFirm, const QString &userId, const QString &email)
{
    // pushAndRemoveAll drops every page beneath the app, while replaceWithLumora below replaces
    // only the current page. Without a Navigator, no LumoraApp is created.
    if (Navigator *nav = Navigator::of(from))
        nav->pushAndRemoveAll(new LumoraApp(lawFirm, userId, email));
}

void replaceWithLumora(QWidget *from, const QString &lawFirm, const QString &userId, const QString &email)
{
    if (Navigator *nav = Navigator::of(from))
        nav->pushReplacement(new LumoraApp(lawFirm, userId, email));
}

QVBoxLayout *buildPage(QWidget *page, const QString &title, int maxWidth, bool backControl)
{
    // The page becomes an outer column holding an optional app bar, then a frameless scroll area.
    // The scroll area holds a padded row that centres a column capped at maxWidth. Callers fill
    // the returned layout of that column.
    ui::fillBackground(page, theme::pageBackground());

    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // An empty title means no app bar, and backControl then has no effect.
    if (!title.isEmpty())
        outer->addWidget(new ui::AppBar(title, page, backControl));

    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *canvas = new QWidget(scroll);
    canvas->setObjectName(QStringLiteral("pageCanvas"));
    auto *row = new QHBoxLayout(canvas);
    row->setContentsMargins(20, 20, 20, 20);
    auto *column = new QWidget(canvas);
    column->setObjectName(QStringLiteral("pageColumn"));
    column->setMaximumWidth(maxWidth);
    // Stretches of 1 beside a column of 100 let the column take the width up to maxWidth, with the
    // rest split evenly, which centres it. At 1000 wide with a maxWidth of 480, each side gets
    // (1000 - 40 - 480) / 2.
    row->addStretch(1);
    row->addWidget(column, 100);
    row->addStretch(1);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    scroll->setWidget(canvas);
    outer->addWidget(scroll, 1);
    return layout;
}

QLabel *heading(const QString &text, QWidget *parent, int pointSize)
{
    auto *label = new ui::WrapLabel(text, parent);
    QFont f = label->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *bodyLine(const QString &text, QWidget *parent)
{
    auto *label = new ui::WrapLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    ui::setRole(label, "muted");
    return label;
}

QLabel *errorLine(QWidget *parent)
{
    auto *label = new ui::WrapLabel(parent);
    label->setObjectName(QStringLiteral("errorText"));
    ui::setRole(label, "error");
    // The label starts hidden, and callers show it once they set a text.
    label->hide();
    return label;
}

QPushButton *linkButton(const QString &text, QWidget *parent, bool underlined)
{
    auto *button = new QPushButton(ui::buttonText(text), parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    ui::setRole(button, "link");
    button->setProperty("underlined", underlined);
    return button;
}

namespace {
const char *symbolName(Symbol symbol)
{
    switch (symbol) {
    case Symbol::Lock:
        return "lock";
    case Symbol::Shield:
        return "shield";
    case Symbol::Firm:
        return "bank";
    case Symbol::Mail:
        return "mail";
    }
    // This is reached only for a value outside the listed enumerators, which is then drawn as the
    // lock.
    return "lock";
}
} // namespace

QIcon symbolIcon(Symbol symbol)
{
    return ui::icon(symbolName(symbol), ui::IconTone::Brand);
}

QLabel *symbolTile(Symbol symbol, QWidget *parent, TileTone tone)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("symbolTile"));
    label->setFixedSize(64, 64);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(ui::iconPixmap(symbolName(symbol), 32, label, ui::IconTone::OnPrimary));
    // TileTone's integer value indexes this array, so its enumerators must stay three, in the
    // order brand, ink, primary.
    static const char *const tones[] = {"brand", "ink", "primary"};
    label->setProperty("tone", QString::fromLatin1(tones[int(tone)]));
    return label;
}

namespace {
QIcon eyeIcon(bool struck)
{
    return ui::icon(struck ? "eye-off" : "eye");
}
} // namespace

QAction *addVisibilityToggle(QLineEdit *field, bool struckWhileHidden, const QString &what)
{
    // The field starts hidden, so the first trigger shows its text.
    field->setEchoMode(QLineEdit::Password); // shown as "•" (the style sheet's password character)
    auto *eye = field->addAction(eyeIcon(struckWhileHidden), QLineEdit::TrailingPosition);
    eye->setObjectName(field->objectName() + QStringLiteral("Eye"));
    eye->setToolTip(QStringLiteral("Show ") + what);
    // The field is the connection's context, so the lambda is dropped when the field is destroyed.
    QObject::connect(eye, &QAction::triggered, field, [field, eye, struckWhileHidden, what] {
        // The text is hidden again when it was shown. With struckWhileHidden true, the icon is
        // struck while hidden and plain while shown; with false, the other way round.
        const bool hide = field->echoMode() != QLineEdit::Password;
        field->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
        eye->setIcon(eyeIcon(hide == struckWhileHidden));
        eye->setToolTip((hide ? QStringLiteral("Show ") : QStringLiteral("Hide ")) + what);
    });
    return eye;
}

} // namespace signin
