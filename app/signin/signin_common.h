#pragma once

// What the sign-in, registration and reset pages share: the JSON request road with its time
// limits, reply decoding, the sign-in marker, the page column and small widgets.

#include "core/net/http_types.h"
#include "core/ui/busy_button.h"
#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <chrono>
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

// Time limits of the pages (tests shorten them).
struct Limits {
    std::chrono::milliseconds signIn{60'000};        // each request of the e-mail and Google sign-in
    std::chrono::milliseconds passwordReset{60'000}; // each request of the reset pages
    std::chrono::milliseconds emailCode{30'000};     // e-mail verification requests
    std::chrono::milliseconds registration{30'000};  // completing the registration
    std::chrono::milliseconds pinCheck{20'000};      // the PIN screen's own check
    std::chrono::milliseconds pinReset{20'000};      // resetting the PIN
    std::chrono::milliseconds profileLoad{20'000};
    std::chrono::milliseconds profileSave{25'000};
    std::chrono::milliseconds logoutWait{15'000}; // the PIN screen's sign-out
    int confirmDelayMs = 250;                     // before comparing a new PIN
};
Limits &limits();

// The page's own user id when it was given, else the remembered user id as decimal text.
std::optional<QString> derivedUserId(const std::optional<QString> &given);
// The user id text as a value for UserSession (none stays none).
ordered_json userIdValue(const std::optional<QString> &userId);
// UserSession::firmName for a page.
QString pageFirmName(const std::optional<QString> &lawFirm, const QString &tag, const std::optional<QString> &userId);

// The sign-in pages' time-limited requests (api::send): a JSON POST to <api base>/<file> with
// "Content-Type: application/json; charset=UTF-8" and "Accept: application/json", and a form POST.
QCoro::Task<HttpResponse> postJson(QString file, ordered_json body, std::chrono::milliseconds limit);
// POSTs the fields as a URL-encoded form, the road of app_http::post, with the time limit
// around it (failures::TimeoutFailure when it runs out).
QCoro::Task<HttpResponse> postForm(QUrl address, FormFields fields, std::chrono::milliseconds limit);

// The body as text in its declared character set: UTF-8 for JSON without one, Latin-1 for
// any other type without one.
QString bodyText(const HttpResponse &response);
// Decodes JSON; throws failures::FormatError (json::decode) when it is not JSON.
ordered_json decodeJson(const QString &text);
ordered_json decodeJson(const QByteArray &bytes);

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
