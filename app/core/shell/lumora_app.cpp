/*
 * LumoraApp is the signed-in root window: it holds the firm profile, the shell built from it and
 * the navigator that shows the shell. The constructor shows the profile saved in preferences,
 * starts a server fetch, and has a timer repeat that fetch every refreshInterval. Each fetch runs
 * through a BusyAction, so isFetching reports it. A fetch checks that the server answered for the
 * requested user id, merges the non-blank fields and writes them back to preferences. Every later
 * profile change goes through _setProfile, which updates the shell and emits profileChanged only
 * when a field differs.
 */
#include "core/shell/lumora_app.h"
#include "core/ui/busy_action.h"
#include "core/ui/launch.h"

#include "core/prefs/firm_profile.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/shell/lumora_shell.h"
#include "core/shell/selected_date.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/settings.h"
#include "core/util/wire_keys.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

// These are non-const statics, so they can be changed before an app is built. The interval is read
// once in the constructor and the timeout on every fetch.
std::chrono::milliseconds LumoraApp::refreshInterval = std::chrono::seconds(300);
std::chrono::milliseconds LumoraApp::fetchTimeout = std::chrono::seconds(20);

namespace {
QString banner()
{
    return QString(60, QLatin1Char('='));
}

std::optional<QString> storedText(Preferences *store, const char *key)
{
    // A missing store and a read that throws both count as no value, so callers fall back with
    // value_or.
    if (!store)
        return std::nullopt;
    try {
        return store->getString(QString::fromLatin1(key));
    } catch (const std::exception &) {
        return std::nullopt; // a value of another kind counts as none
    }
}

QString memberText(const ordered_json &reply, const char *key)
{
    return json::memberText(reply, key).trimmed();
}
} // namespace

LumoraApp::LumoraApp(QString lawFirm, QString userId, QString email, QWidget *parent)
    : QWidget(parent), m_lawFirm(std::move(lawFirm)), m_userId(std::move(userId)), m_email(std::move(email))
{
    setObjectName(QStringLiteral("lumoraApp"));
    setWindowTitle(QStringLiteral("Kestova"));
    ui::fillBackground(this, theme::greyPage());

    // The profile must hold these values before the shell is created from it below.
    m_profile.userId = m_userId.trimmed();
    m_profile.lawFirm = this->lawFirm();
    UserSession::rememberApiUser(json::fromQString(m_userId), m_profile.lawFirm);

    m_fetching = new ui::BusyAction(this);
    m_selectedDate = new SelectedDateController(this);
    // The refresh callback holds a QPointer, so once the app is gone the shell gets an already
    // finished task instead of a call on a deleted object.
    m_shell = new LumoraShell(m_profile, [self = QPointer<LumoraApp>(this)]() -> QCoro::Task<void> {
        return self ? self->fetchUserDetails() : []() -> QCoro::Task<void> { co_return; }();
    });
    auto *scope = new SelectedDateScope(m_selectedDate, m_shell);
    m_navigator = new Navigator(scope, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    // The working date is read when the shell's date picker opens; a change needs no rebuild
    // beyond telling the shell.
    connect(m_selectedDate, &SelectedDateController::changed, m_shell, [this] { m_shell->update(); });

    // The saved profile is on screen before anything is fetched.
    _loadSavedFirmDetails();
    // Starts the first fetch now instead of waiting for the timer, whose first tick comes one
    // refreshInterval later (300 s by default).
    ui::launch(_initProfile());

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(refreshInterval);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { ui::launch(fetchUserDetails()); });
    m_refreshTimer->start();
}

LumoraApp::~LumoraApp()
{
    m_refreshTimer->stop();
}

QString LumoraApp::lawFirm() const
{
    // Worked out on every call from the constructor's firm, a caller tag and the user id, and
    // never cached.
    return UserSession::firmName(m_lawFirm, QStringLiteral("LumoraApp"), json::fromQString(m_userId));
}

void LumoraApp::_setProfile(const FirmProfile &profile)
{
    // Compares all eight fields through the defaulted operator==, so a fetch that returns the same
    // data neither updates the shell nor emits profileChanged.
    if (profile == m_profile)
        return;
    m_profile = profile;
    m_shell->setProfile(m_profile);
    emit profileChanged();
}

QCoro::Task<void> LumoraApp::_initProfile()
{
    // Loading the saved profile happened synchronously in the constructor; the first fetch
    // follows it.
    co_await fetchUserDetails();
}

void LumoraApp::_loadSavedFirmDetails()
{
    try {
        Preferences *store = UserSession::preferences();
        const std::optional<qint64> id = UserSession::readUserId(store, json::fromQString(m_userId));
        const std::optional<qint64> pageId = json::toInt(m_userId.trimmed());
        // A positive page id that differs from the stored id, or finds no stored id, means the
        // saved data belongs to someone else. For example, page id 42 with stored id 7 returns
        // here, and the profile keeps its constructor values. A non-numeric or non-positive page
        // id skips this check.
        if (pageId && *pageId > 0 && pageId != id)
            return; // the saved profile belongs to another account
        const QString firm =
            UserSession::firstLawFirm({lawFirm(), storedText(store, wire::law_firm), m_profile.lawFirm});
        UserSession::rememberApiUser(id ? ordered_json(*id) : ordered_json(nullptr), firm);
        FirmProfile p = m_profile;
        p.userId = id ? QString::number(*id) : m_userId;
        p.userName = storedText(store, "username").value_or(QString());
        p.email = storedText(store, wire::email).value_or(m_email);
        // The four firm fields are blanked first, so only stored values fill them. A key missing
        // from the store leaves its field empty rather than keeping the old value.
        p.directorsName = p.lpcFirmName = p.lpcMemberNumber = p.firmPhone = QString();
        p.applyFirmValues([store](const char *key) { return storedText(store, key).value_or(QString()); });
        // Set after applyFirmValues, so the firm chosen above is the one the profile keeps.
        p.lawFirm = firm;
        _setProfile(p);
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("Could not load saved firm details: ") + failures::displayText(e));
    }
}

bool LumoraApp::isFetching() const
{
    return m_fetching->isBusy();
}

QCoro::Task<void> LumoraApp::fetchUserDetails()
{
    auto fetching = m_fetching->run([this] { return fetchOnce(); });
    co_await std::move(fetching);
}

QCoro::Task<void> LumoraApp::fetchOnce()
{
    // Page values are copied before the first co_await. self is checked after the request, so the
    // merge is skipped if the app was destroyed in the meantime.
    QPointer<LumoraApp> self(this);
    const QString pageUserId = m_userId;
    const QString pageEmail = m_email.trimmed();
    const QString pageFirm = lawFirm();
    std::exception_ptr failure;
    try {
        debug_log::line(banner());
        debug_log::line(QStringLiteral("FETCHING LUMORA USER DETAILS"));
        debug_log::line(banner());
        Preferences *store = UserSession::preferences();
        const std::optional<qint64> id = UserSession::readUserId(store, json::fromQString(pageUserId));
        // A missing id, or one below 1, ends the fetch with nothing changed.
        if (!id || *id < 1) {
            debug_log::line(QStringLiteral("ERROR: No valid userId available."));
            co_return;
        }
        {
            // Before the request, the profile already shows the resolved id and, when one is
            // given, the page email.
            FirmProfile p = m_profile;
            p.userId = QString::number(*id);
            if (!pageEmail.isEmpty())
                p.email = pageEmail;
            _setProfile(p);
        }
        auto fetching = FirmProfile::fetchDetails(*id, fetchTimeout);
        const api::Outcome result = co_await std::move(fetching);
        debug_log::line(QStringLiteral("HTTP STATUS: ") + QString::number(result.status));
        // A refusal is only logged, and the profile and preferences stay as they were.
        if (!result) {
            debug_log::line(result.refusal->message);
        } else {
            const std::optional<ordered_json> reply = result.reply;
            const QString firm = UserSession::firstLawFirm(
                {json::memberText(*reply, wire::law_firm), json::memberText(*reply, "lawFirm")});
            std::optional<qint64> returnedId;
            // The first key whose value is not null decides the id. Later keys are not consulted,
            // even if that value fails to parse.
            for (const char *key : {"id", wire::userId, wire::user_id}) {
                const ordered_json &v = json::member(*reply, key);
                if (!v.is_null()) {
                    returnedId = UserSession::parseUserId(v);
                    break;
                }
            }
            const QString userName = memberText(*reply, "username");
            const QString email = memberText(*reply, wire::email);
            // A reply for another user is logged and not applied. Requested 7 with reply id 8 logs
            // "Requested: 7, Received: 8", and a reply with no id logs null.
            if (returnedId != id) {
                debug_log::line(QStringLiteral("User ID mismatch. Requested: %1, Received: %2")
                                    .arg(*id)
                                    .arg(returnedId ? QString::number(*returnedId) : QStringLiteral("null")));
            } else if (self) {
                UserSession::rememberApiUser(ordered_json(*returnedId),
                                             UserSession::firstLawFirm({firm, m_profile.lawFirm, pageFirm}));
                FirmProfile p = m_profile;
                // Only non-blank values replace a field, and they are trimmed, so a blank server
                // field keeps the saved value.
                auto apply = [](QString &field, const QString &value) {
                    if (!value.trimmed().isEmpty())
                        field = value.trimmed();
                };
                apply(p.userName, userName);
                apply(p.email, email);
                p.applyFirmValues([&reply](const char *key) { return memberText(*reply, key); });
                apply(p.lawFirm, firm);
                p.userId = QString::number(*id);
                _setProfile(p);
                debug_log::line(QStringLiteral("USER DETAILS LOADED SUCCESSFULLY"));
                debug_log::line(QStringLiteral("User ID: %1, Username: %2, Email: %3").arg(*id).arg(userName, email));
                if (Preferences *out = UserSession::preferences()) {
                    // Each write sits before && ok, so it runs even after an earlier failure, and
                    // ok ends false if any write failed. Username and email are written only when
                    // the reply had them; firm values are always written.
                    bool ok = out->setInt(QStringLiteral("userId"), *id);
                    if (!userName.isEmpty())
                        ok = out->setString(QStringLiteral("username"), userName) && ok;
                    for (const auto &[key, value] : p.firmValues())
                        ok = out->setString(key, value) && ok;
                    if (!email.isEmpty())
                        ok = out->setString(QStringLiteral("email"), email) && ok;
                    if (ok) {
                        debug_log::line(QStringLiteral("Preferences updated successfully."));
                    } else {
                        debug_log::line(QStringLiteral("Preferences could not be saved: the preferences file could "
                                                       "not be written"));
                        debug_log::line(QStringLiteral("Continuing without saved preferences."));
                    }
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The exception is handled after the try block: a std::exception is logged with its text and
    // type name, and anything else as unknown. Nothing escapes, so the caller that launched the
    // fetch never sees a failure.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            debug_log::line(QStringLiteral("FETCH USER DETAILS ERROR: ") + failures::displayText(e));
            debug_log::line(QStringLiteral("STACK TRACE: ") + QString::fromLatin1(typeid(e).name()));
        } catch (...) {
            debug_log::line(QStringLiteral("FETCH USER DETAILS ERROR: unknown failure"));
        }
    }
}
