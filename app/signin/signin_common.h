#pragma once

// What the sign-in, registration and reset pages share: the sign-in marker, the page column and
// small widgets. Their requests, time limits and reply reading are services
// (signin/services/signin_requests.h and the files beside it).

#include "core/ui/busy_button.h"
#include "core/util/json.h"
#include "signin/services/signin_requests.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <exception>
#include <optional>

class QAction;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QTimer;

namespace signin {

// The page's own user id when it was given, else the remembered user id as decimal text.
std::optional<QString> derivedUserId(const std::optional<QString> &given);
// The user id text as a value for UserSession (none stays none).
ordered_json userIdValue(const std::optional<QString> &userId);
// UserSession::firmName for a page.
QString pageFirmName(const std::optional<QString> &lawFirm, const QString &tag, const std::optional<QString> &userId);

// The sign-in marker start-up looks for: a random whole number from 0 to 999999.
qint64 drawMarker();

// Replaces every route of the page's navigator with the signed-in application root.
void openLumora(QWidget *from, const QString &lawFirm, const QString &userId, const QString &email);
// Replaces only the page's own route with the signed-in application root.
void replaceWithLumora(QWidget *from, const QString &lawFirm, const QString &userId, const QString &email);

// A white page with an optional title bar and a centred, scrollable column at most maxWidth
// wide; returns the column's layout.
QVBoxLayout *buildPage(QWidget *page, const QString &title, int maxWidth, bool backControl = true);

QLabel *heading(const QString &text, QWidget *parent, int pointSize = 20);
QLabel *bodyLine(const QString &text, QWidget *parent);
QLabel *errorLine(QWidget *parent);
using ui::primaryButton;
// A text link ("Sign up", "Forgotten PIN?"): flat, a pointing hand, a frame while it has focus.
QPushButton *linkButton(const QString &text, QWidget *parent, bool underlined = false);
enum class Symbol { Lock, Shield, Firm, Mail };
// The square's colour: the brand blue, the dark ink or the signed-in application's indigo.
enum class TileTone { Brand, Ink, Primary };
// A white symbol on a 64 x 64 rounded square.
QLabel *symbolTile(Symbol symbol, QWidget *parent, TileTone tone = TileTone::Brand);
// The symbol's icon in the brand blue.
QIcon symbolIcon(Symbol symbol);

// Hides the field's text behind "•" and adds an eye button at its end that shows it. The eye
// is struck out while the text is hidden when struckWhileHidden, else while it is shown.
QAction *addVisibilityToggle(QLineEdit *field, bool struckWhileHidden, const QString &what);

} // namespace signin
