/*
 * Builds the three password-reset pages and the shared step page behind the first two. A
 * ResetFieldPage checks its field, runs the derived class's submit through a BusyAction, and calls
 * succeeded when there is no refusal. succeeded pushes the next page onto the Navigator:
 * EmailPage2 leads to ResetCodePage, which leads to NewPasswordPage with the address and the code.
 * NewPasswordPage recomputes its strength meter and rule rows from m_copy on every keystroke. Once
 * the server accepts the new password, it unwinds the navigator to its first page and returns to
 * the login page when EmailPage2 sits there. The kRules table drives both the rule rows and the
 * overall validity check.
 */
#include "signin/reset_pages.h"
#include "core/ui/busy_action.h"

#include "core/ui/message_bar.h"
#include "core/ui/page_registry.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "signin/signin_common.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------

ResetFieldPage::ResetFieldPage(const Look &look, QWidget *parent) : QWidget(parent), m_emptyMessage(look.emptyMessage)
{
    QVBoxLayout *column = signin::buildPage(this, look.title, 460);
    auto *intro = signin::bodyLine(look.intro, this);
    intro->setObjectName(QStringLiteral("introLine"));
    column->addWidget(intro);
    m_field = new QLineEdit(this);
    m_field->setObjectName(look.fieldName);
    m_field->setPlaceholderText(look.hint);
    // The digits flag only picks the input-method hint: digits for the reset code, e-mail
    // characters for the address. It does not limit what can be typed.
    m_field->setInputMethodHints(look.digits ? Qt::ImhDigitsOnly : Qt::ImhEmailCharactersOnly);
    m_field->setMinimumHeight(40);
    column->addWidget(m_field);
    m_button = new ui::BusyButton(QStringLiteral("Continue"), this);
    m_button->button()->setObjectName(QStringLiteral("continueButton"));
    column->addWidget(m_button);
    column->addStretch(1);
    // The button is registered as the BusyAction's control, and isBusy and _continue both read
    // this same action.
    m_sending = new ui::BusyAction(this);
    m_sending->addControl(m_button);
    connect(m_button, &ui::BusyButton::clicked, this, &ResetFieldPage::_continue);
}

bool ResetFieldPage::isBusy() const
{
    return m_sending->isBusy();
}

void ResetFieldPage::_continue()
{
    // A second click while a request runs is ignored, so each page has at most one send in flight.
    if (isBusy())
        return;
    const QString value = m_field->text().trimmed();
    if (value.isEmpty()) {
        ui::showMessage(this, m_emptyMessage, 4000, ui::MessageTone::Failure);
        return;
    }
    // The value is captured by copy, so edits made to the field after the click do not change what
    // is sent.
    m_sending->start([this, value] { return send(value); });
}

QCoro::Task<void> ResetFieldPage::send(QString value)
{
    // The page can be destroyed while the request is awaited. The QPointer then turns null and the
    // step stops before touching this.
    QPointer<ResetFieldPage> self(this);
    auto submitting = submit(value);
    const ui::Outcome<std::optional<QString>> outcome = co_await ui::attempt(std::move(submitting));
    if (!self)
        co_return;
    // There are three outcomes. If the attempt itself failed, its failure text is shown. If submit
    // returned a message, that refusal is shown as a failure. If submit returned none, the derived
    // succeeded moves on.
    if (!outcome)
        ui::showMessage(this, outcome.failureText(), 4000, ui::MessageTone::Failure);
    else if (*outcome.value)
        ui::showMessage(this, **outcome.value, 4000, ui::MessageTone::Failure);
    else
        succeeded(value);
}

ResetEmailPageBase::ResetEmailPageBase(std::optional<QString> userId, std::optional<QString> lawFirm, QWidget *parent)
    : ResetFieldPage({QStringLiteral("Forgot Password"), QStringLiteral("Enter your email to receive a reset code"),
                      QStringLiteral("Enter your email"), QStringLiteral("emailField"),
                      QStringLiteral("Please enter your email"), false},
                     parent),
      m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm))
{
}

QCoro::Task<std::optional<QString>> ResetEmailPageBase::submit(QString value)
{
    // Any reply that does not throw counts as sent, so this step never returns a refusal of its
    // own.
    co_await reset_api::sendResetEmail(value);
    co_return std::nullopt;
}

void ResetEmailPageBase::succeeded(const QString &value)
{
    // Said on the page the user goes on with.
    Navigator *nav = Navigator::of(this);
    // Without a navigator no next page is built, and the confirmation falls back to this page.
    QWidget *next = nav ? nextPage(value) : nullptr;
    if (nav)
        nav->push(next);
    // The confirmation is attached to the page that was just pushed, which is the one now on
    // screen.
    ui::showMessage(next ? next : this, QStringLiteral("Reset code sent! Check your email"));
}

ResetCodePageBase::ResetCodePageBase(QString email, std::optional<QString> userId, std::optional<QString> lawFirm,
                                     QWidget *parent)
    : ResetFieldPage({QStringLiteral("Enter Reset Code"), QStringLiteral("Enter the reset code sent to ") + email,
                      QStringLiteral("Enter reset code"), QStringLiteral("codeField"),
                      QStringLiteral("Please enter the reset code"), true},
                     parent),
      m_email(std::move(email)), m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm))
{
}

QCoro::Task<std::optional<QString>> ResetCodePageBase::submit(QString value)
{
    const QString refusal = QStringLiteral("Invalid reset code");
    // A true answer from validateResetCode accepts the code. Anything else yields the fixed
    // "Invalid reset code", which the base shows as a failure.
    if (co_await reset_api::validateResetCode(m_email, value))
        co_return std::nullopt;
    co_return refusal;
}

void ResetCodePageBase::succeeded(const QString &value)
{
    // Without a navigator, a valid code leads nowhere.
    if (Navigator *nav = Navigator::of(this))
        nav->push(nextPage(value));
}

// ---------------------------------------------------------------------------------------------

EmailPage2::EmailPage2(std::optional<QString> userId, std::optional<QString> lawFirm, QWidget *parent)
    : ResetEmailPageBase(std::move(userId), std::move(lawFirm), parent)
{
    setObjectName(QStringLiteral("emailPage2"));
}

std::optional<QString> EmailPage2::userId() const
{
    return signin::derivedUserId(givenUserId());
}

QString EmailPage2::lawFirm() const
{
    return signin::pageFirmName(givenLawFirm(), QStringLiteral("EmailPage2"), userId());
}

void EmailPage2::handleBack(QVariant result)
{
    Navigator *nav = Navigator::of(this);
    // When this page is on top and nothing can be popped, it replaced the login page, so back
    // rebuilds the login page instead. Otherwise an ordinary pop passes result on. With no
    // navigator, nothing happens.
    if (nav && nav->top() == this && !nav->canPop())
        backToLogin();
    else if (nav)
        nav->pop(std::move(result));
}

void EmailPage2::backToLogin()
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    // After the unwind, if this page is the bottom one, the login page is built from the registry
    // under "MyLoginPage99" and takes its place. The given user id and firm are passed, with empty
    // strings standing for none. If another page is at the bottom, popToFirst alone leaves it
    // showing.
    nav->popToFirst();
    if (nav->top() == this)
        nav->pushReplacement(
            pages::build(QStringLiteral("MyLoginPage99"),
                         {.userId = givenUserId().value_or(QString()), .lawFirm = givenLawFirm().value_or(QString())}));
}

QWidget *EmailPage2::nextPage(const QString &address)
{
    // Passes on this page's userId() and lawFirm() accessors rather than the raw given values.
    return new ResetCodePage(address, userId(), lawFirm());
}

ResetCodePage::ResetCodePage(QString email, std::optional<QString> userId, std::optional<QString> lawFirm,
                             QWidget *parent)
    : ResetCodePageBase(std::move(email), std::move(userId), std::move(lawFirm), parent)
{
    setObjectName(QStringLiteral("resetCodePage"));
}

std::optional<QString> ResetCodePage::userId() const
{
    return signin::derivedUserId(givenUserId());
}

QString ResetCodePage::lawFirm() const
{
    return signin::pageFirmName(givenLawFirm(), QStringLiteral("ResetCodePage"), userId());
}

QWidget *ResetCodePage::nextPage(const QString &code)
{
    // The new-password page receives only the address and the code; the user id and firm are not
    // carried further.
    return new NewPasswordPage(email(), code);
}

// ---------------------------------------------------------------------------------------------

namespace {
struct Rule {
    const char *text;
    bool (*holds)(const QString &);
};

// refresh pairs row i of m_rules with kRules[i], and both were built in the same loop. The order
// here is therefore the order on screen. _hasNoSpaces is a rule for validity but is not part of
// _strengthScore.
const Rule kRules[] = {
    {"At least 8 characters", &NewPasswordPage::hasLength},
    {"At least one uppercase letter (A-Z)", &NewPasswordPage::_hasUppercase},
    {"At least one lowercase letter (a-z)", &NewPasswordPage::_hasLowercase},
    {"At least one number (0-9)", &NewPasswordPage::_hasNumber},
    {"At least one special character (!@#$...)", &NewPasswordPage::_hasSpecialChar},
    {"No spaces allowed", &NewPasswordPage::_hasNoSpaces},
};

bool hasMatch(const QString &text, const char *pattern)
{
    // The pattern is not anchored, so a single matching character anywhere is enough: "abcD"
    // matches "[A-Z]". The expression is compiled anew on every call.
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

// The meter's look for the score: red, orange or green (the style sheet's level="...").
QString strengthLevel(int score)
{
    // These are the same bands as _strengthLabel: 0–1 is weak, 2–3 is medium and 4–5 is strong.
    if (score <= 1)
        return QStringLiteral("weak");
    if (score <= 3)
        return QStringLiteral("medium");
    return QStringLiteral("strong");
}

// A password field whose text hides behind "•" until its eye button is pressed.
QLineEdit *makePasswordField(const QString &name, const QString &hint, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setMinimumHeight(40);
    signin::addVisibilityToggle(field, false, QStringLiteral("password"));
    return field;
}
} // namespace

// The character classes are ASCII only, as in the server's rules.
bool NewPasswordPage::_hasUppercase(const QString &p)
{
    return hasMatch(p, "[A-Z]");
}
bool NewPasswordPage::_hasLowercase(const QString &p)
{
    return hasMatch(p, "[a-z]");
}
bool NewPasswordPage::_hasNumber(const QString &p)
{
    return hasMatch(p, "[0-9]");
}
bool NewPasswordPage::_hasSpecialChar(const QString &p)
{
    // Anything outside ASCII letters and digits counts, including a space or "é". So "abc def"
    // passes this rule while failing _hasNoSpaces.
    return hasMatch(p, "[^A-Za-z0-9]");
}
bool NewPasswordPage::_hasNoSpaces(const QString &p)
{
    // QChar::isSpace covers Unicode white space but not U+FEFF, the zero-width no-break space, so
    // that character is rejected by a separate check.
    for (QChar c : p)
        if (c.isSpace() || c == QChar(0xFEFF))
            return false;
    return true;
}

bool NewPasswordPage::_allValid(const QString &p)
{
    // Valid means all six kRules rules hold. An empty password already fails at the length rule.
    for (const Rule &r : kRules)
        if (!r.holds(p))
            return false;
    return true;
}

int NewPasswordPage::_strengthScore(const QString &p)
{
    // Five checks give one point each, so the score runs from 0 to 5. For example, "Abcdefg1"
    // scores 4 (length, upper, lower, digit) and reads "Strong", yet it is not valid because it
    // has no special character.
    return int(hasLength(p)) + int(_hasUppercase(p)) + int(_hasLowercase(p)) + int(_hasNumber(p)) +
           int(_hasSpecialChar(p));
}

QString NewPasswordPage::_strengthLabel(int score)
{
    // For example, "abc" scores 1 and reads "Weak", while "abcdefgh" scores 2 (length and
    // lowercase) and reads "Medium".
    if (score <= 1)
        return QStringLiteral("Weak");
    if (score <= 3)
        return QStringLiteral("Medium");
    return QStringLiteral("Strong");
}

NewPasswordPage::NewPasswordPage(QString email, QString code, QWidget *parent)
    : QWidget(parent), m_email(std::move(email)), m_code(std::move(code))
{
    setObjectName(QStringLiteral("newPasswordPage"));
    QVBoxLayout *column = signin::buildPage(this, QStringLiteral("Set New Password"), 460);
    m_password = makePasswordField(QStringLiteral("newPassword"), QStringLiteral("New password"), this);
    column->addWidget(m_password);

    m_meter = new QWidget(this);
    m_meter->setObjectName(QStringLiteral("strengthMeter"));
    auto *meterLayout = new QVBoxLayout(m_meter);
    meterLayout->setContentsMargins(0, 0, 0, 0);
    auto *barRow = new QHBoxLayout;
    m_bar = new QProgressBar(m_meter);
    m_bar->setObjectName(QStringLiteral("strengthBar"));
    // The range 0–5 matches the highest score, so a full bar means all five scored checks hold.
    m_bar->setRange(0, 5);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    m_strength = new QLabel(m_meter);
    m_strength->setObjectName(QStringLiteral("strengthLabel"));
    barRow->addWidget(m_bar, 1);
    barRow->addWidget(m_strength);
    meterLayout->addLayout(barRow);
    // Each rule gets one label. Its ruleText property keeps the bare rule text, while refresh
    // rewrites the shown text with a tick or a cross in front.
    for (const Rule &r : kRules) {
        auto *row = new QLabel(m_meter);
        row->setObjectName(QStringLiteral("ruleRow"));
        row->setProperty("ruleText", QString::fromLatin1(r.text));
        m_rules << row;
        meterLayout->addWidget(row);
    }
    column->addWidget(m_meter);

    m_confirm = makePasswordField(QStringLiteral("confirmPassword"), QStringLiteral("Confirm password"), this);
    column->addWidget(m_confirm);
    m_button = new ui::BusyButton(QStringLiteral("Reset Password"), this);
    m_button->button()->setObjectName(QStringLiteral("resetPasswordButton"));
    column->addWidget(m_button);
    column->addStretch(1);

    // m_copy mirrors the password field on every change, and it is what refresh and _resetPassword
    // check.
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_copy = text;
        refresh();
    });
    m_updating = new ui::BusyAction(this);
    m_updating->addControl(m_button);
    connect(m_button, &ui::BusyButton::clicked, this, &NewPasswordPage::_resetPassword);
    // This call must come after m_updating exists, because refresh reads it. With empty text the
    // meter starts hidden, the label reads "Weak" (score 0) and the button starts dimmed.
    refresh();
}

bool NewPasswordPage::meterVisible() const
{
    return !m_meter->isHidden();
}
QString NewPasswordPage::strengthText() const
{
    return m_strength->text();
}

void NewPasswordPage::refresh()
{
    // The meter appears once anything is typed, and clearing the field hides it again.
    m_meter->setVisible(!m_copy.isEmpty());
    const int score = _strengthScore(m_copy);
    m_bar->setValue(score);
    ui::setStyleProperty(m_bar, "level", strengthLevel(score));
    m_strength->setText(_strengthLabel(score));
    ui::setStyleProperty(m_strength, "level", strengthLevel(score));
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        const bool ok = kRules[i].holds(m_copy);
        ui::setStyleProperty(m_rules[i], "holds", ok);
        m_rules[i]->setText((ok ? QStringLiteral("✓  ") : QStringLiteral("✗  ")) + QString::fromLatin1(kRules[i].text));
    }
    // Dimmed until every rule holds; the button still answers with the checks.
    const bool valid = _allValid(m_copy);
    // While a request runs, the button's effect is left as it is. Qt deletes the previously
    // installed effect on each setGraphicsEffect, so creating a new effect per keystroke does not
    // pile them up.
    if (!m_updating->isBusy()) {
        if (valid) {
            auto *shadow = new QGraphicsDropShadowEffect(m_button);
            shadow->setBlurRadius(12);
            shadow->setOffset(0, 3);
            shadow->setColor(theme::shadow());
            m_button->setGraphicsEffect(shadow);
        } else {
            auto *dim = new QGraphicsOpacityEffect(m_button);
            dim->setOpacity(0.4);
            m_button->setGraphicsEffect(dim);
        }
    }
}

void NewPasswordPage::_resetPassword()
{
    if (m_updating->isBusy())
        return;
    const QString password = m_password->text();
    const QString confirm = m_confirm->text();
    // The checks run in this order, so an empty confirm field reports "Please fill all fields"
    // even when the password also breaks the rules.
    if (password.isEmpty() || confirm.isEmpty()) {
        ui::showMessage(this, QStringLiteral("Please fill all fields"), 4000, ui::MessageTone::Failure);
        return;
    }
    // Here m_copy equals the password field's text, because textChanged keeps it in step.
    if (!_allValid(m_copy)) {
        ui::showMessage(this, QStringLiteral("Password does not meet all requirements"), 4000,
                        ui::MessageTone::Failure);
        return;
    }
    // The two fields are compared exactly with no trimming, so a trailing space in only one of
    // them is a mismatch.
    if (password != confirm) {
        ui::showMessage(this, QStringLiteral("Passwords do not match"), 4000, ui::MessageTone::Failure);
        return;
    }
    // Only the password is sent; the confirm field has served its purpose in the check above.
    m_updating->start([this, password] { return sendPassword(password); });
}

QCoro::Task<void> NewPasswordPage::sendPassword(QString password)
{
    // As in ResetFieldPage::send, this guards against the page being destroyed during the await.
    QPointer<NewPasswordPage> self(this);
    auto updating = reset_api::updatePassword(m_email, m_code, password);
    const ui::Outcome<void> outcome = co_await ui::attempt(std::move(updating));
    if (!self)
        co_return;
    if (!outcome) {
        ui::showMessage(this, outcome.failureText(), 4000, ui::MessageTone::Failure);
        co_return;
    }
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    // On success the stack unwinds to its first page. If that page is EmailPage2, it had replaced
    // the login page, and backToLogin swaps the login page back in. The confirmation is then shown
    // on whichever page ends up on top.
    nav->popToFirst();
    // Back to the login page when the flow replaced it.
    if (auto *first = qobject_cast<EmailPage2 *>(nav->top()))
        first->backToLogin();
    // Said on the page the user lands on.
    ui::showMessage(nav->top(), QStringLiteral("Password updated successfully!"));
}
