/*
 * Drives the first three registration pages: the firm's details, the address confirmation and the
 * six-digit code check, each pushed on the Navigator found from the page. RegisterPage1 validates
 * its fields and hands a RegistrationDetails value to EmailPage. EmailPage asks in a dialog before
 * requesting a code, then replaces itself with EmailConfirmationPage carrying the confirmed
 * address. That page checks the code at the server and replaces itself with CreatePinScreen. Each
 * server call runs under a BusyAction and keeps a QPointer to its page, so a page closed while
 * waiting returns without touching its widgets.
 */
#include "signin/registration_pages.h"
#include "core/ui/busy_action.h"
#include "core/ui/button_text.h"
#include "core/ui/dialog_await.h"
#include "core/ui/launch.h"

#include "core/ui/form_fields.h"
#include "core/ui/form_inputs.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"
#include "signin/registration_pin.h"
#include "signin/services/registration_api.h"
#include "signin/signin_common.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// One registration field: its wire name, its shown label, an icon name (empty for none) and
// whether it may be left blank.
struct FieldInfo {
    const char *name;
    const char *label;
    const char *icon;
    bool required;
};

// The order here is the order of m_fields and of the fields on screen; _continue reads each value
// by index, so index 0 must stay the firm name and index 5 the email address.
const FieldInfo kFields[] = {
    {"lawFirm", "Law Firm Name *", "", true},
    {"directorsName", "Director / Administrator Name", "", false},
    {"lpcFirmName", "LPC Registered Firm Name", "", false},
    {"lpcMemberNumber", "LPC Membership Number", "", false},
    {"firmPhone", "Firm Contact Number", "phone", false},
    {wire::email, "Email Address", "mail", false},
};

// Writes the two texts as one debug log line; callers pass a prefix ending in a space and the full
// failure text.
void logFailure(const QString &what, const QString &text)
{
    debug_log::line(what + text);
}

} // namespace

// Builds the page top to bottom; the given user id is stored as passed and only resolved when
// userId() is read.
RegisterPage1::RegisterPage1(std::optional<QString> userId, QWidget *parent)
    : QWidget(parent), m_userId(std::move(userId))
{
    setObjectName(QStringLiteral("registerPage"));
    QVBoxLayout *column = signin::buildPage(this, QStringLiteral("Register Law Firm"), 850);

    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("introBox"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(signin::symbolTile(signin::Symbol::Firm, box), 0, Qt::AlignHCenter);
    boxLayout->addWidget(signin::heading(QStringLiteral("Law Firm Registration"), box, 16));
    boxLayout->addWidget(signin::bodyLine(QStringLiteral("Enter your law practice details."), box));
    column->addWidget(box);

    auto *detailsHeading = signin::heading(QStringLiteral("Law Firm Details"), this, 14);
    detailsHeading->setAlignment(Qt::AlignLeft);
    column->addWidget(detailsHeading);
    auto *note = new ui::WrapLabel(
        QStringLiteral("Only the law firm name is compulsory. You may complete the remaining details later."), this);
    column->addWidget(note);

    m_group = new ui::ResponsiveFields(this);
    m_group->setObjectName(QStringLiteral("registrationFields"));
    for (const FieldInfo &info : kFields) {
        auto *field = ui::FieldBox::withLineEdit(QString::fromLatin1(info.name), QString::fromUtf8(info.label),
                                                 QString::fromUtf8(info.icon));
        m_fields << field;
        m_group->addField(field);
        // Enter in a field moves focus to the next one in kFields order; in the last field, the
        // email, it does nothing because i + 1 equals the count.
        connect(field->edit(), &QLineEdit::returnPressed, this, [this, field] {
            const qsizetype i = m_fields.indexOf(field);
            if (i + 1 < m_fields.size())
                m_fields[i + 1]->edit()->setFocus();
        });
    }
    column->addWidget(m_group);

    auto *next = ui::primaryButton(QStringLiteral("Continue  →"), this);
    next->setObjectName(QStringLiteral("continueButton"));
    connect(next, &QPushButton::clicked, this, &RegisterPage1::_continue);
    column->addWidget(next);
    auto *required = new QLabel(QStringLiteral("* Required field"), this);
    required->setAlignment(Qt::AlignCenter);
    column->addWidget(required);
    column->addStretch(1);
}

std::optional<QString> RegisterPage1::userId() const
{
    // Delegates to the shared helper on each call rather than storing its result.
    return signin::derivedUserId(m_userId);
}

bool RegisterPage1::isValidEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(text).hasMatch();
}

void RegisterPage1::_continue()
{
    bool ok = true;
    // Every field is checked without stopping at the first error, so all errors show at once, and
    // a field that is now valid has its old error cleared by setError with an empty text.
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        ui::FieldBox *field = m_fields[i];
        const QString value = field->text().trimmed();
        QString error;
        if (kFields[i].required && value.isEmpty())
            error = field->label() + QStringLiteral(" is required.");
        // Index 5 is the email entry of kFields; an empty email passes because that field is
        // optional.
        if (i == 5 && !value.isEmpty() && !isValidEmail(value))
            error = QStringLiteral("Enter a valid email address");
        field->setError(error);
        ok = ok && error.isEmpty();
    }
    // On any error the page stays and no details are passed on.
    if (!ok) {
        ui::revealFirstError(m_fields);
        return;
    }
    RegistrationDetails details;
    // The values are trimmed again here because the validation loop kept its trimmed copies local.
    details.userId = userId();
    details.lawFirm = m_fields[0]->text().trimmed();
    details.directorsName = m_fields[1]->text().trimmed();
    details.lpcFirmName = m_fields[2]->text().trimmed();
    details.lpcMemberNumber = m_fields[3]->text().trimmed();
    details.firmPhone = m_fields[4]->text().trimmed();
    details.email = m_fields[5]->text().trimmed().toLower();
    // Without a Navigator above this page the click does nothing.
    if (Navigator *nav = Navigator::of(this))
        nav->push(new EmailPage(details));
}

// ---------------------------------------------------------------------------------------------

EmailPage::EmailPage(RegistrationDetails details, QWidget *parent) : QWidget(parent), m_details(std::move(details))
{
    setObjectName(QStringLiteral("emailPage"));
    // Resolves the user id again, so details built anywhere end up in the same form as those from
    // RegisterPage1.
    m_details.userId = signin::derivedUserId(m_details.userId);
    QVBoxLayout *column = signin::buildPage(this, QStringLiteral("Email Verification"), 460);
    column->addWidget(signin::symbolTile(signin::Symbol::Mail, this), 0, Qt::AlignHCenter);
    column->addWidget(signin::heading(QStringLiteral("Confirm Your Email"), this));
    column->addWidget(signin::bodyLine(
        QStringLiteral(
            "Please review your email address below. You can correct it before we send your verification code."),
        this));
    auto *label = new QLabel(QStringLiteral("Email Address *"), this);
    column->addWidget(label);
    // Prefilled with the address from page one, trimmed and lowercased, so the user can correct it
    // here; an empty address leaves the field empty.
    m_email = new QLineEdit(m_details.email.trimmed().toLower(), this);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_email->setMinimumHeight(40);
    column->addWidget(m_email);
    column->addWidget(signin::bodyLine(
        QStringLiteral("A six-digit verification code will be sent only after you confirm your email address."), this));
    m_error = signin::errorLine(this);
    column->addWidget(m_error);
    m_button = new ui::BusyButton(QStringLiteral("Confirm & Send Code"), this);
    m_button->button()->setObjectName(QStringLiteral("sendCodeButton"));
    column->addWidget(m_button);
    column->addWidget(signin::bodyLine(QStringLiteral("Your email address will be verified securely."), this));
    column->addStretch(1);

    // The busy action holds the sending state and is given the button and the address field as its
    // controls. isSending() reads that state, and _confirmEmail relies on it to ignore repeat
    // clicks and Enter presses.
    m_sending = new ui::BusyAction(this);
    m_button->setBusyText(QStringLiteral("Sending Verification Code..."));
    m_sending->addControl(m_button);
    m_sending->addControl(m_email);
    connect(m_button, &ui::BusyButton::clicked, this, &EmailPage::_confirmEmail);
    connect(m_email, &QLineEdit::returnPressed, this, &EmailPage::_confirmEmail);
    // textEdited fires only for user typing, not for setText, so a shown error stays until the
    // user changes the address.
    connect(m_email, &QLineEdit::textEdited, this, [this] {
        if (!m_error->isHidden())
            setError(QString());
    });
}

bool EmailPage::isSending() const
{
    return m_sending->isBusy();
}

QString EmailPage::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void EmailPage::setError(const QString &error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

void EmailPage::_confirmEmail()
{
    // A second click or Enter while a code request runs is ignored.
    if (isSending())
        return;
    // Checks the same normalised form that will be sent; empty input gets its own message before
    // the pattern check runs.
    const QString address = m_email->text().trimmed().toLower();
    if (address.isEmpty()) {
        setError(QStringLiteral("Please enter your email address."));
        return;
    }
    if (!RegisterPage1::isValidEmail(address)) {
        setError(QStringLiteral("Please enter a valid email address."));
        return;
    }
    // Focus is dropped before the confirmation dialog opens; the rest runs as a coroutine, so this
    // slot returns at once.
    m_email->clearFocus();
    ui::launch(confirmAndSend(address));
}

namespace {
// The dialog that asks to confirm the address; true only for "Confirm & Send".
QCoro::Task<bool> askToConfirm(QPointer<QWidget> parent, QString address)
{
    // The dialog deletes itself when closed, so nothing here frees it after the await.
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("confirmEmailDialog"));
    dialog->setWindowTitle(QStringLiteral("Confirm Email Address"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Confirm Email Address"), dialog);
    title->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(title);
    auto *text = new ui::WrapLabel(
        QStringLiteral("Please confirm that the email address below is correct before we send your verification code."),
        dialog);
    layout->addWidget(text);
    auto *addressBox = new ui::WrapLabel(address, dialog);
    addressBox->setObjectName(QStringLiteral("confirmAddress"));
    addressBox->setAlignment(Qt::AlignCenter);
    addressBox->setSelectable(true);
    layout->addWidget(addressBox);
    auto *hint = new ui::WrapLabel(
        QStringLiteral("If the email address is incorrect, select Edit Email to make changes."), dialog);
    layout->addWidget(hint);
    auto *buttons = new QDialogButtonBox(dialog);
    // Edit Email rejects and Confirm & Send accepts; closing the window also rejects, so only
    // Confirm & Send yields true.
    auto *edit = buttons->addButton(ui::buttonText(QStringLiteral("Edit Email")), QDialogButtonBox::RejectRole);
    edit->setObjectName(QStringLiteral("editEmailButton"));
    auto *confirm = buttons->addButton(ui::buttonText(QStringLiteral("Confirm & Send")), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmSendButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    const int result = co_await ui::openAndWait(dialog);
    co_return result == QDialog::Accepted;
}
} // namespace

QCoro::Task<void> EmailPage::confirmAndSend(QString address)
{
    // The dialog wait can outlast the page, so the QPointer is checked before any member is used.
    QPointer<EmailPage> self(this);
    const bool yes = co_await askToConfirm(QPointer<QWidget>(this), address);
    if (!self || !yes)
        co_return;
    // Only the request itself runs under the busy action, so the page does not count as sending
    // while the dialog is open.
    m_sending->start([this, address] { return _sendEmailCode(address); });
}

QCoro::Task<void> EmailPage::_sendEmailCode(QString address)
{
    QPointer<EmailPage> self(this);
    // Clears any earlier error before the new attempt.
    setError(QString());
    auto requesting = registration_api::requestCode(address, QStringLiteral("Unable to send verification code."));
    // The result is read as an Outcome: true on success, otherwise carrying the short and full
    // failure texts used below.
    const ui::Outcome<void> outcome = co_await ui::attempt(std::move(requesting));
    if (!self)
        co_return;
    if (outcome) {
        // Carries the confirmed address, which may differ from the one typed on page one, into the
        // next page; pushReplacement puts the confirmation page in place of this one.
        RegistrationDetails next = m_details;
        next.email = address;
        if (Navigator *nav = Navigator::of(this))
            nav->pushReplacement(new EmailConfirmationPage(next));
        co_return;
    }
    // The short text goes to the inline error and the message bar, the full text only to the log.
    const QString text = outcome.shortFailureText();
    logFailure(QStringLiteral("Send e-mail code failed: "), outcome.failureText());
    setError(text);
    ui::showMessage(this, text, {.tone = ui::MessageTone::Strong, .failure = true});
}

// ---------------------------------------------------------------------------------------------

EmailConfirmationPage::EmailConfirmationPage(RegistrationDetails details, QWidget *parent)
    : QWidget(parent), m_details(std::move(details))
{
    setObjectName(QStringLiteral("emailConfirmationPage"));
    m_details.userId = signin::derivedUserId(m_details.userId);
    QVBoxLayout *column = signin::buildPage(this, QStringLiteral("Email Confirmation"), 450);
    column->addWidget(signin::symbolTile(signin::Symbol::Mail, this), 0, Qt::AlignHCenter);
    column->addWidget(signin::heading(QStringLiteral("Check Your Email"), this));
    auto *sentTo = signin::bodyLine(
        QStringLiteral("Enter the six-digit verification code sent to ") + m_details.email + QStringLiteral("."), this);
    sentTo->setObjectName(QStringLiteral("sentToLine"));
    column->addWidget(sentTo);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("codeField"));
    m_code->setPlaceholderText(QStringLiteral("000000"));
    // The length limit and validator let at most six digits be typed, while _verifyCode still
    // demands exactly six.
    m_code->setMaxLength(6);
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_code));
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    m_code->setMinimumHeight(48);
    column->addWidget(m_code);
    m_error = signin::errorLine(this);
    column->addWidget(m_error);
    m_confirm = new ui::BusyButton(QStringLiteral("Confirm Email"), this);
    m_confirm->button()->setObjectName(QStringLiteral("confirmEmailButton"));
    column->addWidget(m_confirm);
    m_resend = new ui::BusyButton(QStringLiteral("Resend Confirmation Code"), this, false);
    m_resend->button()->setObjectName(QStringLiteral("resendButton"));
    m_resend->button()->setFlat(true);
    column->addWidget(m_resend);
    column->addStretch(1);

    // No resend while the code is being checked.
    m_verifying = new ui::BusyAction(this);
    m_verifying->addControl(m_confirm);
    m_verifying->addControl(m_resend->button());
    // Resending has its own busy action, given only the resend button as its control.
    m_resending = new ui::BusyAction(this);
    m_resending->addControl(m_resend);

    connect(m_confirm, &ui::BusyButton::clicked, this, &EmailConfirmationPage::_verifyCode);
    connect(m_code, &QLineEdit::returnPressed, this, &EmailConfirmationPage::_verifyCode);
    connect(m_resend, &ui::BusyButton::clicked, this, &EmailConfirmationPage::_resendCode);
}

QString EmailConfirmationPage::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void EmailConfirmationPage::setError(const QString &error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

void EmailConfirmationPage::_verifyCode()
{
    if (m_verifying->isBusy())
        return;
    const QString code = m_code->text().trimmed();
    // The pattern is anchored, so a partial code such as "12345" fails and gets the message below.
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    if (!sixDigits.match(code).hasMatch()) {
        setError(QStringLiteral("Please enter the six-digit confirmation code."));
        return;
    }
    m_code->clearFocus();
    // The code is captured by value for the task started under the busy action.
    m_verifying->start([this, code] { return verify(code); });
}

QCoro::Task<void> EmailConfirmationPage::verify(QString code)
{
    QPointer<EmailConfirmationPage> self(this);
    setError(QString());
    // The details are copied before the await, so the next page gets the values as they stood when
    // the check began.
    const RegistrationDetails details = m_details;
    auto confirming = registration_api::confirmCode(details.email, code);
    const ui::Outcome<void> outcome = co_await ui::attempt(std::move(confirming));
    if (!self)
        co_return;
    if (outcome) {
        // On success the PIN creation page takes this page's place with the same details.
        if (Navigator *nav = Navigator::of(this))
            nav->pushReplacement(new CreatePinScreen(details));
        co_return;
    }
    logFailure(QStringLiteral("Confirm e-mail code failed: "), outcome.failureText());
    setError(outcome.shortFailureText());
}

void EmailConfirmationPage::_resendCode()
{
    // Resend is refused while a code is being checked, since the resend button is also a control
    // of m_verifying.
    if (m_verifying->isBusy())
        return;
    m_resending->start([this] { return resend(); });
}

QCoro::Task<void> EmailConfirmationPage::resend()
{
    QPointer<EmailConfirmationPage> self(this);
    setError(QString());
    auto requesting =
        registration_api::requestCode(m_details.email, QStringLiteral("Unable to resend confirmation code."));
    const ui::Outcome<void> outcome = co_await ui::attempt(std::move(requesting));
    if (!self)
        co_return;
    if (outcome) {
        // The old code is cleared because a new one was sent; on failure the typed code stays and
        // the short text is shown inline.
        m_code->clear();
        ui::showMessage(this, QStringLiteral("A new confirmation code has been sent."), 4000, ui::MessageTone::Info);
        co_return;
    }
    logFailure(QStringLiteral("Resend e-mail code failed: "), outcome.failureText());
    setError(outcome.shortFailureText());
}
