/*
 * Shows and edits the user's personal and firm details. The fields come from
 * FirmProfile::editorKeys() paired by index with kLooks; they are filled first from stored
 * preferences, then from the profile service, and saved back after a PIN dialog. EditUserPageState
 * holds the widgets and the load and save state. Its update() recomputes the panel, the thin bar,
 * the error line and the header from that state, and runs on every busy change and on edits of the
 * firm or full name. Loading and saving each run as a BusyAction coroutine. Both check a QPointer
 * after awaiting, since the page may close in the meantime.
 */
#include "signin/edit_user_page.h"
#include "core/ui/busy_action.h"
#include "core/ui/button_text.h"
#include "core/ui/dialog_await.h"
#include "core/ui/launch.h"

#include "core/net/api_call.h"
#include "core/prefs/firm_profile.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/ui/app_bar.h"
#include "core/ui/form_fields.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"
#include "signin/services/profile_api.h"
#include "signin/signin_common.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One form field: its wire key, label, whether it belongs to the personal or the firm section, and
// whether a save sends it.
struct ProfileField {
    const char *key;
    const char *label;
    bool personal;
    bool sent;
};

// The form's labels in the order of FirmProfile::editorKeys(), which is the order of the form,
// of the requests and of the preference writes.
struct FieldLook {
    const char *label;
    bool personal;
    bool sent;
};
// Entry i describes editorKeys()[i]. Email is the only entry with sent false, so it is loaded and
// shown but never posted.
const FieldLook kLooks[] = {
    {"Full Name", true, true},
    {"Username", true, true},
    {"Email Address (verified)", true, false},
    {"Phone Number", true, true},
    {"Law Firm Name", false, true},
    {"Director / Administrator Name", false, true},
    {"LPC Registered Firm Name", false, true},
    {"LPC Membership Number", false, true},
    {"Firm Telephone Number", false, true},
    {"Law Firm Address", false, true},
    {"LPC Number (legacy)", false, true},
    {"VAT Number", false, true},
};

const QList<ProfileField> &profileFields()
{
    // Built once, on the first call. The loop stops at the shorter of the keys and kLooks, so a
    // key without a look gets no field.
    static const QList<ProfileField> fields = [] {
        QList<ProfileField> out;
        const auto &keys = FirmProfile::editorKeys();
        for (qsizetype i = 0; i < keys.size() && i < qsizetype(std::size(kLooks)); ++i)
            out.append({keys[i], kLooks[i].label, kLooks[i].personal, kLooks[i].sent});
        return out;
    }();
    return fields;
}

// The field's wire key as text; it keys the field hash and the preference reads and writes.
QString key(const ProfileField &f)
{
    return QString::fromLatin1(f.key);
}
// Asks for the PIN in "Confirm changes"; none when the user cancels or dismisses the dialog.
QCoro::Task<std::optional<QString>> askForPin(QPointer<QWidget> parent)
{
    // WA_DeleteOnClose makes the dialog delete itself after accept or reject, so nothing here
    // frees it.
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("confirmChangesDialog"));
    dialog->setWindowTitle(QStringLiteral("Confirm changes"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Confirm changes"), dialog);
    title->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Enter your 5-digit PIN"), dialog));
    auto *pin = new QLineEdit(dialog);
    pin->setObjectName(QStringLiteral("pinField"));
    pin->setEchoMode(QLineEdit::Password);
    // The length limit and digits hint only shape typing; the Save handler still checks the text.
    pin->setMaxLength(5);
    pin->setInputMethodHints(Qt::ImhDigitsOnly);
    layout->addWidget(pin);
    auto *buttons = new QDialogButtonBox(dialog);
    auto *cancel = buttons->addButton(ui::buttonText(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *save = buttons->addButton(ui::buttonText(QStringLiteral("Save")), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("saveButton"));
    layout->addWidget(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Shared so that both the Save handler and this coroutine hold the answer, whatever happens to
    // the dialog.
    auto answer = std::make_shared<std::optional<QString>>();
    QObject::connect(save, &QPushButton::clicked, dialog, [dialog, pin, answer] {
        // Example: "1234" or "12a45" fails, a message shows and the dialog stays open.
        static const QRegularExpression fiveDigits(QStringLiteral("^\\d{5}$"));
        if (!fiveDigits.match(pin->text()).hasMatch()) {
            ui::showMessage(dialog, QStringLiteral("Enter a valid 5-digit PIN."), 4000, ui::MessageTone::Failure);
            return;
        }
        *answer = pin->text();
        dialog->accept();
    });
    auto waiting = ui::openAndWait(dialog);
    pin->setFocus();
    const int result = co_await std::move(waiting);
    // Cancel, closing the window or Escape all give Rejected, so no PIN is returned.
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return *answer;
}

} // namespace

class EditUserPageState {
public:
    QHash<QString, ui::FieldBox *> fields;
    ui::BusyAction *loading = nullptr;
    ui::BusyAction *saving = nullptr;
    bool hasDetails = false;
    // Set only by loadUser, after requireUser succeeds; a save stops without it.
    std::optional<qint64> userId;
    // Set by a failed load and cleared at the start of each load and save. Before details exist it
    // is shown as the panel's failure; after that, in the line under the thin bar.
    std::optional<QString> error;

    ui::AppBar *bar = nullptr;
    QToolButton *refresh = nullptr;
    ui::StatePanel *views = nullptr; // the form, or the first load's ring or failure
    QLabel *headerTitle = nullptr;
    QLabel *headerUserId = nullptr;
    QProgressBar *thinBar = nullptr;
    QLabel *refreshError = nullptr;
    ui::BusyButton *save = nullptr;

    QString text(const char *k) const { return fields.value(QString::fromLatin1(k))->text(); }

    bool busy() const { return loading->isBusy() || saving->isBusy(); }

    void update()
    {
        // Once details are shown, a reload keeps the form (the thin bar and the line under it).
        views->setState(loading->isBusy() && !hasDetails, hasDetails ? std::nullopt : error, true);
        thinBar->setVisible(loading->isBusy());
        refreshError->setVisible(error.has_value());
        refreshError->setText(QStringLiteral("Could not refresh details: ") + error.value_or(QString()));
        // The header falls back from the law firm to the full name, then to a fixed title.
        // Example: with an empty firm name and the full name "A B", it shows "A B".
        QString title = text("law_firm").trimmed();
        if (title.isEmpty())
            title = text("fullname").trimmed();
        if (title.isEmpty())
            title = QStringLiteral("Kestova User Profile");
        headerTitle->setText(title);
        // Only "User ID: " until a load has resolved the id.
        headerUserId->setText(QStringLiteral("User ID: ") + (userId ? QString::number(*userId) : QString()));
    }
};

EditUserPage::EditUserPage(QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm)), d(new EditUserPageState)
{
    setObjectName(QStringLiteral("editUserPage"));
    setWindowTitle(QStringLiteral("Firm Details"));
    ui::fillBackground(this, theme::pageBackground());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    d->bar = new ui::AppBar(QStringLiteral("Firm Details"), this);
    d->refresh = ui::iconButton(d->bar, QStringLiteral("refreshButton"), "refresh", QStringLiteral("Refresh"));
    d->bar->addAction(d->refresh);
    outer->addWidget(d->bar);

    d->views = new ui::StatePanel(nullptr, this);
    d->views->setFailureMessage({.icon = QStringLiteral("warning"), .button = QStringLiteral("Retry")});
    outer->addWidget(d->views, 1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("formView"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    d->views->setContent(scroll);
    auto *canvas = new QWidget(scroll);
    auto *row = new QHBoxLayout(canvas);
    auto *column = new QWidget(canvas);
    column->setMaximumWidth(1050);
    row->addStretch(1);
    row->addWidget(column, 100);
    row->addStretch(1);
    auto *form = new QVBoxLayout(column);
    form->setSpacing(12);

    auto *header = new QFrame(column);
    header->setObjectName(QStringLiteral("headerCard"));
    auto *hl = new QHBoxLayout(header);
    hl->addWidget(signin::symbolTile(signin::Symbol::Firm, header, signin::TileTone::Primary));
    auto *hv = new QVBoxLayout;
    d->headerTitle = new QLabel(header);
    d->headerTitle->setObjectName(QStringLiteral("headerTitle"));
    ui::setRole(d->headerTitle, "title");
    d->headerUserId = new QLabel(header);
    d->headerUserId->setObjectName(QStringLiteral("headerUserId"));
    hv->addWidget(d->headerTitle);
    hv->addWidget(d->headerUserId);
    hl->addLayout(hv, 1);
    form->addWidget(header);

    d->thinBar = new QProgressBar(column);
    d->thinBar->setObjectName(QStringLiteral("thinProgress"));
    d->thinBar->setRange(0, 0);
    d->thinBar->setTextVisible(false);
    d->thinBar->setFixedHeight(3);
    form->addWidget(d->thinBar);
    d->refreshError = new ui::WrapLabel(column);
    d->refreshError->setObjectName(QStringLiteral("refreshError"));
    ui::setRole(d->refreshError, "error");
    form->addWidget(d->refreshError);

    // Two passes, personal then firm, so each group keeps the editorKeys order.
    for (bool personal : {true, false}) {
        form->addWidget(signin::heading(
            personal ? QStringLiteral("Personal Information") : QStringLiteral("Law Firm Information"), column, 14));
        auto *group = new ui::ResponsiveFields(column);
        group->setObjectName(personal ? QStringLiteral("personalFields") : QStringLiteral("firmFields"));
        for (const ProfileField &f : profileFields()) {
            if (f.personal != personal)
                continue;
            auto *field = ui::FieldBox::withLineEdit(key(f), QString::fromLatin1(f.label));
            d->fields.insert(key(f), field);
            group->addField(field);
        }
        form->addWidget(group);
    }
    // The email field is read-only, in line with its sent flag being false.
    d->fields.value(QStringLiteral("email"))->edit()->setReadOnly(true);
    d->save = new ui::BusyButton(QStringLiteral("Save Changes"), column);
    d->save->button()->setObjectName(QStringLiteral("saveChangesButton"));
    form->addWidget(d->save);
    form->addStretch(1);
    scroll->setWidget(canvas);

    // Editing either name reruns update() so the header title follows.
    for (const char *k : {wire::law_firm, "fullname"})
        connect(d->fields.value(QString::fromLatin1(k))->edit(), &QLineEdit::textChanged, this,
                [this] { d->update(); });
    // A load and a save never run together: each holds the other's button.
    d->save->setBusyText(QStringLiteral("Saving..."));
    d->loading = new ui::BusyAction(this);
    d->loading->addControl(d->refresh);
    d->loading->addControl(d->save->button());
    d->saving = new ui::BusyAction(this);
    d->saving->addControl(d->save);
    d->saving->addControl(d->refresh);
    for (auto *f : std::as_const(d->fields))
        d->saving->addControl(f);
    // Every start or end of a load or save reruns update(), which moves the panel and the thin
    // bar.
    for (ui::BusyAction *work : {d->loading, d->saving})
        connect(work, &ui::BusyAction::busyChanged, this, [this] { d->update(); });

    connect(d->refresh, &QToolButton::clicked, this, &EditUserPage::_loadUser);
    // The failure panel's Retry runs the same guarded load as the refresh button.
    connect(d->views, &ui::StatePanel::retryRequested, this, &EditUserPage::_loadUser);
    // Runs _saveUser's checks and the PIN dialog before any save starts.
    connect(d->save, &ui::BusyButton::clicked, this, [this] { ui::launch(_saveUser()); });
    d->update();
    // The first load starts at construction.
    _loadUser();
}

EditUserPage::~EditUserPage()
{
    delete d;
}

QString EditUserPage::lawFirm() const
{
    return UserSession::firmName(m_lawFirm, QStringLiteral("EditUserPage"), json::fromQString(m_userId));
}

QLineEdit *EditUserPage::field(const QString &k) const
{
    auto *f = d->fields.value(k);
    return f ? f->edit() : nullptr;
}
bool EditUserPage::isLoading() const
{
    return d->loading->isBusy();
}
bool EditUserPage::isSaving() const
{
    return d->saving->isBusy();
}
bool EditUserPage::hasDetails() const
{
    return d->hasDetails;
}
// Empty and Content both count as the form.
QString EditUserPage::currentView() const
{
    switch (d->views->state()) {
    case ui::StatePanel::State::Loading:
        return QStringLiteral("progress");
    case ui::StatePanel::State::Failure:
        return QStringLiteral("error");
    case ui::StatePanel::State::Empty:
    case ui::StatePanel::State::Content:
        break;
    }
    return QStringLiteral("form");
}
QString EditUserPage::errorText() const
{
    return d->error.value_or(QString());
}
QString EditUserPage::headerTitle() const
{
    return d->headerTitle->text();
}
QString EditUserPage::headerUserId() const
{
    return d->headerUserId->text();
}
QToolButton *EditUserPage::refreshButton() const
{
    return d->refresh;
}
QPushButton *EditUserPage::saveButton() const
{
    return d->save->button();
}

void EditUserPage::_loadUser()
{
    // A click while a load or save runs is ignored.
    if (d->busy())
        return;
    d->loading->start([this] { return loadUser(); });
}

QCoro::Task<void> EditUserPage::loadUser()
{
    QPointer<EditUserPage> self(this);
    d->error.reset();
    d->update();
    // The exception is kept and handled after the try block, so that self is checked before d is
    // touched.
    std::exception_ptr failure;
    try {
        Preferences *store = UserSession::preferences();
        // Throws with this text when no user id is available; the catch below turns it into the
        // error.
        const qint64 id = api::requireUser(m_userId, {QStringLiteral("User ID not found. Please log in again.")});
        d->userId = id;
        // Stored values show while the request runs; without a preference store every field is
        // cleared.
        for (const ProfileField &f : profileFields())
            d->fields.value(key(f))->setText(store ? json::toText(store->value(key(f))) : QString());
        // Any stored firm name, username or email lets the form show during the fetch instead of
        // the loading ring. Example: with only a phone stored, the ring shows.
        d->hasDetails = !d->text("law_firm").trimmed().isEmpty() || !d->text("username").trimmed().isEmpty() ||
                        !d->text("email").trimmed().isEmpty();
        d->update();

        auto loading = profile_api::load(id);
        const ordered_json reply = co_await std::move(loading);
        if (self) {
            QStringList received;
            for (const ProfileField &f : profileFields()) {
                const ordered_json &v = json::member(reply, f.key);
                // A missing or null member keeps the field's stored value. Only the members
                // received are written back to the preferences.
                if (v.is_null())
                    continue;
                d->fields.value(key(f))->setText(json::toText(v));
                received << key(f);
            }
            // A reply that arrives shows the form, even if all its members were null.
            d->hasDetails = true;
            if (Preferences *writable = UserSession::preferences())
                for (const QString &k : std::as_const(received))
                    writable->setString(k, d->fields.value(k)->text());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // If the page closed during the request, any failure is dropped.
    if (!self)
        co_return;
    if (failure) {
        const QString text = ui::shortFailureText(failure);
        debug_log::line(QStringLiteral("Firm details load failed: ") + ui::failureText(failure));
        // The short text goes to the page, the full text to the debug log.
        d->error = text;
    }
}

QCoro::Task<void> EditUserPage::_saveUser()
{
    if (d->busy())
        co_return;
    QPointer<EditUserPage> self(this);
    // Only a load sets the id, so a save before any load has resolved it stops here.
    if (!d->userId || *d->userId < 1) {
        ui::showMessage(this, QStringLiteral("User ID not found. Please log in again."), 4000,
                        ui::MessageTone::Failure);
        co_return;
    }
    const QString lawFirmSent = d->text("law_firm").trimmed();
    if (lawFirmSent.isEmpty()) {
        ui::showMessage(this, QStringLiteral("Law Firm Name is required."), 4000, ui::MessageTone::Failure);
        ui::FieldBox *lawFirm = d->fields.value(QStringLiteral("law_firm"));
        ui::revealAndFocus(lawFirm->edit(), lawFirm);
        co_return;
    }
    // The page may close, or a load may start, while the PIN dialog is open, so the line below
    // checks again.
    const auto pin = co_await askForPin(QPointer<QWidget>(this));
    if (!pin || !self || d->busy())
        co_return;
    // The firm name and PIN are copied into the lambda that starts the save.
    d->saving->start([this, lawFirmSent, code = *pin] { return saveUser(lawFirmSent, code); });
}

QCoro::Task<void> EditUserPage::saveUser(QString lawFirmSent, QString pin)
{
    QPointer<EditUserPage> self(this);
    // _saveUser has already checked that the id is set.
    const qint64 userId = *d->userId;
    d->error.reset();
    d->update();
    QList<QPair<QString, QString>> sent;
    // The trimmed text of every field whose sent flag is true, in editorKeys order; email is left
    // out.
    for (const ProfileField &f : profileFields())
        if (f.sent)
            sent.append({key(f), d->text(f.key).trimmed()});

    std::exception_ptr failure;
    try {
        // The local writes happen also when the page has closed meanwhile.
        auto saving = profile_api::save(userId, pin, sent, lawFirmSent);
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    // On a closed page no message is shown and saved() is not emitted.
    if (!self)
        co_return;
    if (failure) {
        debug_log::line(QStringLiteral("Firm details save failed: ") + ui::failureText(failure));
        ui::showMessage(this, ui::shortFailureText(failure), 4000, ui::MessageTone::Failure);
        co_return;
    }
    emit saved();
    // Said on the page the user lands on when this one closes.
    QWidget *anchor = this;
    // When this page is on top of its navigator, it is popped with a true result and the success
    // message goes to the page now on top; otherwise the message shows here.
    if (Navigator *nav = Navigator::of(this); nav && nav->top() == this) {
        nav->pop(QVariant(true));
        anchor = nav->top();
    }
    ui::showMessage(anchor, QStringLiteral("Firm details saved successfully."));
}
